#!/usr/bin/env bash
# Builds the libraries the web build links (Bullet's three core libraries, FreeType, HarfBuzz,
# utf8proc, fmt) for WebAssembly from their Debian source packages, into a prefix that the web
# build's CMake configure points at (header-only libraries come from the host's packages, see
# cmake/QuarvelWebDependencies.cmake).
#
# Usage: bash tools/web-deps.sh PREFIX
# Safe to run again: a prefix whose stamp matches this script is left as it is. QUARVEL_WEB_CACHE
# (default ~/.cache/quarvel) keeps a finished prefix outside the clone as an optimisation only;
# without it everything is built from source.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(realpath -m "${1:?usage: web-deps.sh PREFIX}")
stamp_value=$(sha256sum tools/web-deps.sh | cut -c1-16)
cache="${QUARVEL_WEB_CACHE:-$HOME/.cache/quarvel}/wasm-prefix-$stamp_value"

if [ "$(cat "$prefix/.stamp" 2>/dev/null)" = "$stamp_value" ]; then exit 0; fi
if [ "$(cat "$cache/.stamp" 2>/dev/null)" = "$stamp_value" ]; then
  echo "Web libraries: from the cache $cache"
  rm -rf "$prefix" && mkdir -p "$(dirname "$prefix")" && cp -a "$cache" "$prefix"
  exit 0
fi

export NODE_PATH=/usr/share/nodejs
jobs="${QUARVEL_JOBS:-$(nproc)}"
work="$prefix.src"
rm -rf "$prefix" "$work"
mkdir -p "$prefix/include" "$work"

# The sources of the packages the desktop build links, at the versions it links.
(cd "$work" && apt-get source -qq --download-only bullet freetype harfbuzz utf8proc fmtlib >/dev/null 2>&1 ||
  apt-get source -qq --download-only bullet freetype harfbuzz utf8proc fmtlib)
for dsc in "$work"/*.dsc; do (cd "$work" && dpkg-source -x --no-check "$(basename "$dsc")" >/dev/null); done
src() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1; }

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS="-O2 -pthread" -DCMAKE_CXX_FLAGS="-O2 -pthread")
configure() {
  local name=$1 dir=$2
  shift 2
  echo "Web libraries: $name"
  emcmake cmake -S "$dir" -B "$work/build-$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; exit 1; }
}
compile() {
  local name=$1
  shift
  cmake --build "$work/build-$name" -j"$jobs" "$@" >>"$work/$name.log" 2>&1 || { tail -n 50 "$work/$name.log"; exit 1; }
}
build() {
  configure "$@"
  compile "$1"
  cmake --install "$work/build-$1" >>"$work/$1.log" 2>&1
}

# Bullet: only the three libraries the game links (no soft bodies, inverse dynamics or Bullet 3),
# with the headers of those three, as Debian installs them.
bullet=$(src bullet)
configure bullet "$bullet" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF
compile bullet --target LinearMath BulletCollision BulletDynamics
mkdir -p "$prefix/lib" "$prefix/include/bullet"
find "$work/build-bullet" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
(cd "$bullet/src" && cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$prefix/include/bullet/" &&
  find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
build freetype "$(src freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build harfbuzz "$(src harfbuzz)" -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
  -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF
build utf8proc "$(src utf8proc)" -DUTF8PROC_ENABLE_TESTING=OFF
build fmt "$(src fmtlib)" -DFMT_DOC=OFF -DFMT_TEST=OFF

echo "$stamp_value" >"$prefix/.stamp"
rm -rf "$work"
if mkdir -p "$(dirname "$cache")" 2>/dev/null; then
  rm -rf "$cache.tmp" && cp -a "$prefix" "$cache.tmp" && rm -rf "$cache" && mv "$cache.tmp" "$cache"
fi
