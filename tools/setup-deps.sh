#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the headless renderer need.
# Safe to run again: it only calls apt-get when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev ccache
  libsdl2-dev libbullet-dev libfreetype-dev libharfbuzz-dev libepoxy-dev libstb-dev
  nlohmann-json3-dev libfmt-dev libutf8proc-dev libglm-dev libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev
  openjdk-17-jdk-headless
  fonts-dejavu-core xvfb xauth libgl1 libgl1-mesa-dri libegl1 libegl-mesa0 librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
