#!/usr/bin/env bash
# Checks the game's window as a desktop player gets it: on a virtual 1920 × 1080 screen with a
# window manager (openbox) the default window fits the screen with its title bar and borders, and
# a close (Alt+F4) ends the process quickly. Prints both figures; exits 1 when the window does
# not fit or the close takes half a second or more.
#
#   tools/check-desktop-window.sh [GAME]     (default: build-release/App/quarvel)
#
# Installs Xvfb, openbox, xdotool and x11-utils when they are missing (needs root or sudo once).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build-release/App/quarvel}

missing=()
for p in xvfb openbox xdotool x11-utils bc; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
DISPLAY=$display openbox >"$work/openbox.log" 2>&1 &
wm=$!
sleep 1

(
  DISPLAY=$display "$game" --data-dir "$work/data" >"$work/game.log" 2>&1
  date +%s.%N >"$work/exit"
) &
window=""
for _ in $(seq 1 100); do
  window=$(DISPLAY=$display xdotool search --name Quarvel 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no game window appeared"; cat "$work/game.log"; exit 1; }
sleep 3  # the window manager's frame arrives after the window is shown

read -r left right top bottom < <(DISPLAY=$display xprop -id "$window" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
x=$(DISPLAY=$display xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
y=$(DISPLAY=$display xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
w=$(DISPLAY=$display xwininfo -id "$window" | awk '/Width:/ {print $2}')
h=$(DISPLAY=$display xwininfo -id "$window" | awk '/Height:/ {print $2}')
frameTop=$((y - top)) frameBottom=$((y + h + bottom)) frameLeft=$((x - left)) frameRight=$((x + w + right))
echo "window ${w}x${h}; with its frame from ($frameLeft, $frameTop) to ($frameRight, $frameBottom) on 1920x1080"
fits=1
[ "$frameTop" -ge 0 ] && [ "$frameLeft" -ge 0 ] && [ "$frameRight" -le 1920 ] && [ "$frameBottom" -le 1080 ] || fits=0

DISPLAY=$display xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
start=$(date +%s.%N)
DISPLAY=$display xdotool key alt+F4
for _ in $(seq 1 1000); do
  [ -s "$work/exit" ] && break
  sleep 0.01
done
[ -s "$work/exit" ] || { echo "the game did not end within 10 s of the close"; exit 1; }
close=$(echo "$(cat "$work/exit") - $start" | bc)
echo "close to process end: ${close} s"

[ "$fits" -eq 1 ] || { echo "FAIL: the window runs off the screen"; exit 1; }
[ "$(echo "$close < 0.5" | bc)" -eq 1 ] || { echo "FAIL: the close took half a second or more"; exit 1; }
echo "ok"
