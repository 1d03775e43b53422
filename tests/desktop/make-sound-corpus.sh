#!/usr/bin/env bash
# Makes the sound test corpus in DIR with the encoders on the machine: files as studios, editors and
# batch tools make them, and files that are not MPEG audio at all.
# Usage: make-sound-corpus.sh DIR
set -euo pipefail
dir=${1:?output folder}
mkdir -p "$dir"
cd "$dir"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tone() {  # tone RATE CHANNELS SECONDS FREQUENCY VOLUME OUT.wav
  sox -n -r "$1" -c "$2" -b 16 "$6" synth "$3" sine "$4" vol "$5"
}

# Two parts joined by an editor, each with its own Info header: 2.02 s of 440 Hz, then of 660 Hz.
tone 44100 2 2.02 440 0.5 "$tmp/a.wav"
tone 44100 2 2.02 660 0.5 "$tmp/b.wav"
lame --quiet "$tmp/a.wav" "$tmp/a.mp3"
lame --quiet "$tmp/b.wav" "$tmp/b.mp3"
cat "$tmp/a.mp3" "$tmp/b.mp3" > joined.mp3

# Short sounds that end at full level, where a lost tail is a click: the sample media's own recipe
# (22.05 kHz mono, 48 kb/s), a 32 kHz file and a 50 ms blip.
tone 22050 1 0.6 440 0.5 "$tmp/m22.wav"
lame --quiet -m m -b 48 "$tmp/m22.wav" mono22k.mp3
tone 32000 1 0.6 440 0.5 "$tmp/m32.wav"
lame --quiet -m m -b 64 "$tmp/m32.wav" mono32k.mp3
tone 22050 1 0.05 440 0.5 "$tmp/blip.wav"
lame --quiet -m m -b 48 "$tmp/blip.wav" blip50ms.mp3

# Sines of 1 kHz for the resampler, near full scale, encoded as cleanly as the encoder allows.
tone 44100 1 3 1000 0.9 "$tmp/s44.wav"
lame --quiet -m m -b 320 -q 0 "$tmp/s44.wav" sine1k_44k.mp3
tone 22050 1 3 1000 0.9 "$tmp/s22.wav"
lame --quiet -m m -V 0 "$tmp/s22.wav" sine1k_22k.mp3

# A loud sound, for the mixer under load and for a single sound that must pass unchanged.
tone 44100 2 1 440 0.99 "$tmp/loud.wav"
lame --quiet -b 192 "$tmp/loud.wav" loud.mp3

# An hour of 44.1 kHz audio: one minute without an Info header, sixty times over (a stream dump, so
# every copy plays).
tone 44100 1 60 1000 0.5 "$tmp/minute.wav"
lame --quiet -t -m m -b 64 "$tmp/minute.wav" minute.mp3
for _ in $(seq 60); do cat minute.mp3; done > hour.mp3

# A 2.5 MB ID3v2.3 tag (a picture) before a short tone.
syncsafe() {  # the four bytes of a 28-bit syncsafe integer, as printf escapes
  printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(( ($1 >> 21) & 127 )) $(( ($1 >> 14) & 127 )) $(( ($1 >> 7) & 127 )) $(( $1 & 127 ))
}
be32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(( ($1 >> 24) & 255 )) $(( ($1 >> 16) & 255 )) $(( ($1 >> 8) & 255 )) $(( $1 & 255 )); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(( $1 & 255 )) $(( ($1 >> 8) & 255 )) $(( ($1 >> 16) & 255 )) $(( ($1 >> 24) & 255 )); }
picture=$((2500 * 1024))
head -c "$picture" /dev/urandom > "$tmp/picture"
{
  printf "ID3\\x03\\x00\\x00$(syncsafe $((picture + 10)))"
  printf "APIC$(be32 "$picture")\\x00\\x00"
  cat "$tmp/picture"
  cat "$tmp/a.mp3"
} > bigtag.mp3

# An MPEG layer II file, and MP3 data inside a RIFF (WAVE) wrapper: both MPEG audio.
twolame --quiet "$tmp/a.wav" layer2.mp3
data=$(stat -c %s "$tmp/a.mp3")
{
  printf "RIFF$(le32 $((data + 38)))WAVEfmt $(le32 18)"
  printf "\\x55\\x00\\x02\\x00$(le32 44100)$(le32 16000)\\x01\\x00\\x00\\x00\\x00\\x00"
  printf "data$(le32 "$data")"
  cat "$tmp/a.mp3"
} > riff.mp3

# Not MPEG audio, though named .mp3.
cp "$tmp/m22.wav" wav.mp3
sox "$tmp/m22.wav" "$tmp/v.ogg" && mv "$tmp/v.ogg" ogg.mp3
sox "$tmp/m22.wav" "$tmp/v.flac" && mv "$tmp/v.flac" flac.mp3
: > empty.mp3
head -c 8192 /dev/urandom > noise.mp3
