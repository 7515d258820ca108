#!/usr/bin/env bash
# Installs what the web build and its browser tests need from Debian: emscripten (with node-acorn,
# which its JavaScript optimiser loads), dpkg-dev and a deb-src entry for `apt-get source` (the
# libraries are built from the desktop's own source packages), and Chromium for the tests.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

packages=(emscripten node-acorn dpkg-dev chromium xz-utils)
sources=/etc/apt/sources.list.d/quarvel-web-src.sources

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

update=0
if [ ! -f "$sources" ]; then
  # The same suites as the binary packages, so the sources are the versions the desktop links.
  . /etc/os-release
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$VERSION_CODENAME" "$VERSION_CODENAME" | "${sudo_cmd[@]}" tee "$sources" >/dev/null
  update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$update" -eq 1 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
