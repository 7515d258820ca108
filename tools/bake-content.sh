#!/usr/bin/env bash
# Bakes the content sources in Assets/Art into what the game loads from Assets/Resources:
# every Assets/Art/Icons/<Name>.svg becomes Assets/Resources/Sprites/Icons/<Name>.png, and every
# Assets/Art/Skin/<Name>.svg (the interface skin) Assets/Resources/Sprites/Skin/<Name>.png at the
# size its drawing declares, so that the nine-slice borders in UiSkin.json stay in its pixels.
# (The object kinds' icons are rendered from their meshes instead: `quarvel-icons bake`.)
# The baked files are committed; the build never runs this. Needs rsvg-convert (librsvg2-bin,
# installed by tools/setup-deps.sh).
#
#   tools/bake-content.sh            bake every icon and skin sprite
#   tools/bake-content.sh --check    fail if a baked file is missing or older than its source
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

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

stale=0
count=0
# bake <source folder> <output folder> [rsvg-convert size arguments...]
bake() {
  local src="$1" out="$2"
  shift 2
  mkdir -p "$out"
  for svg in "$src"/*.svg; do
    local name png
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
    rsvg-convert "$@" --format png --output "$png" "$svg"
    count=$((count + 1))
  done
}

bake "$root/Assets/Art/Icons" "$root/Assets/Resources/Sprites/Icons" --width 256 --height 256 --keep-aspect-ratio
bake "$root/Assets/Art/Skin" "$root/Assets/Resources/Sprites/Skin"

if [ "$check" -eq 1 ]; then
  exit "$stale"
fi
echo "baked $count sprites into Assets/Resources/Sprites"
