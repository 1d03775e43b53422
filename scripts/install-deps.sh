#!/usr/bin/env bash
# Installs the Debian packages the e-book needs to build, test and run, when any is missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libyaml-dev libsdl2-dev libcairo2-dev libpixman-1-dev libpango1.0-dev libfontconfig-dev libmpg123-dev libsoxr-dev libjpeg62-turbo-dev librsvg2-dev
          libx11-dev libxext-dev libx11-xcb-dev libxcb-shm0-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-sil-andika fonts-dejavu-core
          espeak-ng lame sox twolame xvfb xdotool x11-apps imagemagick openbox help2man librsvg2-bin strace
          desktop-file-utils appstream clang libclang-rt-dev libxtst-dev libxdamage-dev libxfixes-dev
          emscripten node-acorn python3-fonttools chromium)
if [[ "${1:-}" == "--run-only" ]]; then
  packages=(cmake ninja-build g++ pkg-config libyaml-dev libsdl2-dev libcairo2-dev libpixman-1-dev libpango1.0-dev libfontconfig-dev libmpg123-dev libsoxr-dev libjpeg62-turbo-dev librsvg2-dev
            libx11-dev libxext-dev libx11-xcb-dev libxcb-shm0-dev
            fonts-sil-andika fonts-dejavu-core espeak-ng lame sox)
fi
# The web page's build: the desktop's tools pack the book and make its media, Emscripten the rest.
if [[ "${1:-}" == "--web" ]]; then
  packages=(cmake ninja-build g++ pkg-config libyaml-dev libsdl2-dev libcairo2-dev libpixman-1-dev libpango1.0-dev libfontconfig-dev libmpg123-dev libsoxr-dev libjpeg62-turbo-dev librsvg2-dev
            libx11-dev libxext-dev libx11-xcb-dev libxcb-shm0-dev
            fonts-sil-andika espeak-ng lame sox twolame emscripten node-acorn python3-fonttools)
fi

# Node and npm may come from elsewhere than Debian (a node build bundles its npm): any on PATH will do.
if [[ "${1:-}" != "--run-only" && "${1:-}" != "--web" ]]; then
  command -v node > /dev/null || packages+=(nodejs)
  command -v npm > /dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
