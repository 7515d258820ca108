#!/usr/bin/env bash
# Bakes the content sources in Assets/Art into what the game loads from Assets/Resources:
# every Assets/Art/Icons/<Name>.svg becomes Assets/Resources/Sprites/Icons/<Name>.png.
# The baked files are committed; the build never runs this. Needs rsvg-convert (librsvg2-bin,
# installed by tools/setup-deps.sh).
#
#   tools/bake-content.sh            bake every icon
#   tools/bake-content.sh --check    fail if a baked icon is missing or older than its source
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/Assets/Art/Icons"
out="$root/Assets/Resources/Sprites/Icons"
size=256

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

if [ "$check" -eq 0 ] && ! command -v rsvg-convert >/dev/null; then
  echo "rsvg-convert not found: run tools/setup-deps.sh (package librsvg2-bin)" >&2
  exit 1
fi

mkdir -p "$out"
stale=0
count=0
for svg in "$src"/*.svg; do
  name="$(basename "$svg" .svg)"
  png="$out/$name.png"
  if [ "$check" -eq 1 ]; then
    if [ ! -f "$png" ] || [ "$svg" -nt "$png" ]; then
      echo "stale: $png" >&2
      stale=1
    fi
    continue
  fi
  # The background stays transparent; rsvg-convert keeps the alpha of the drawing.
  rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio --format png --output "$png" "$svg"
  count=$((count + 1))
done

if [ "$check" -eq 1 ]; then
  exit "$stale"
fi
echo "baked $count icons into ${out#"$root"/}"
