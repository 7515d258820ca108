#!/usr/bin/env bash
# Renders the game's sounds from their recipes (App/SoundRecipes.cpp, through quarvel-sounds) and
# encodes them as Ogg Vorbis into Assets/Resources/Audio/<name>.ogg. The encoded files are
# committed; the build never runs this. Needs oggenc (vorbis-tools), which it installs when it
# is missing.
#
#   tools/bake-sounds.sh [BUILD_DIR]   build quarvel-sounds in BUILD_DIR (default: build) and bake
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"

if ! command -v oggenc >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends vorbis-tools
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target quarvel-sounds -j3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/App/quarvel-sounds" bake "$work"

out="$root/Assets/Resources/Audio"
mkdir -p "$out"
count=0
for wav in "$work"/*.wav; do
  name="$(basename "$wav" .wav)"
  # Quality 1 (about 45 kbit/s for 22 kHz mono) is plenty for synthesised tones; a fixed serial
  # number keeps a re-bake of unchanged sounds byte for byte the same.
  oggenc --quiet --quality 1 --serial 1 --discard-comments -o "$out/$name.ogg" "$wav"
  count=$((count + 1))
done
echo "baked $count sounds into Assets/Resources/Audio"
