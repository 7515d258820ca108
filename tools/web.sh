#!/usr/bin/env bash
# Builds the web version (the game in WebAssembly with WebGL2, in a page) into build-web/site/ and
# serves it on 127.0.0.1 with the cross-origin isolation headers its threads need, printing the
# address to open. --build-only builds and exits; --port N serves on another port (default 8060).
# Installs what it needs first; safe to run again (builds are incremental).
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
port=8060
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    *) echo "web.sh: unknown option $1 (options: --build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done

bash tools/setup-deps.sh
bash tools/setup-web-deps.sh
export NODE_PATH=/usr/share/nodejs
jobs="${QUARVEL_JOBS:-$(nproc)}"

bash tools/web-deps.sh build-web/prefix
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARVEL_WERROR=ON \
  -DQUARVEL_WEB_PREFIX="$PWD/build-web/prefix" "${launcher[@]}" >build-web/configure.log 2>&1 ||
  { cat build-web/configure.log; exit 1; }
cmake --build build-web -j"$jobs" --target quarvel
echo "Web version: build-web/site/ ($(du -sh build-web/site | cut -f1))"

[ "$build_only" -eq 1 ] && exit 0
exec node tests/web/serve.mjs build-web/site "$port"
