#!/usr/bin/env bash
# Builds the Debian package of the e-book with the standard tooling (debhelper, dpkg-buildpackage)
# from a clean copy of the repository's files, so the working tree gets no build litter and the
# sample media are made fresh. Installs the build dependencies first. The last line printed is the
# path of the .deb. Usage: scripts/build-deb.sh [OUTPUT_DIR] (default build/deb).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-build/deb}" && cd "${1:-build/deb}" && pwd)

tools=(dpkg-dev debhelper fakeroot)
build_deps=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed '1s/^Build-Depends://; $d' |
             tr ',' '\n' | sed 's/(.*)//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^debhelper-compat' | grep .)
missing=()
for p in "${tools[@]}" $build_deps; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# dpkg-buildpackage writes the package beside the source folder: the copy lives in the output folder.
name=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
src="$out/$name-$version"
rm -rf "$src"
mkdir -p "$src"
git ls-files -z --cached | while IFS= read -r -d '' f; do
  [[ -e "$f" ]] && cp -a --parents "$f" "$src/"
done
(cd "$src" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$out/build.log" 2>&1 ||
  { tail -n 40 "$out/build.log"; echo "the package build failed; the whole log is $out/build.log" >&2; exit 1; }
rm -rf "$src"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
echo "$out/${name}_${version}_${arch}.deb"
