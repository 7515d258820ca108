#!/usr/bin/env bash
# Builds and runs the whole suite: every test under AddressSanitizer and UndefinedBehaviorSanitizer,
# the threaded suites under ThreadSanitizer, the benchmarks built (not run), each fuzzer for a
# bounded time, then the web version built and its browser tests run in Chromium. Safe to run
# again; builds are incremental.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-deps.sh

echo "== Formatting"
bash tools/check-format.sh

jobs=$(nproc)
export SDL_VIDEODRIVER=offscreen      # rendering tests use Mesa's software rasterizer, no display
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== ASan + UBSan build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DQUARVEL_SANITIZE=ON -DQUARVEL_WERROR=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan -j"$jobs" --output-on-failure --no-tests=error | tee build-asan/ctest.log

echo "== ThreadSanitizer build (threaded suites)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DQUARVEL_TSAN=ON -DQUARVEL_WERROR=ON -DQUARVEL_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target thread_tests
ctest --test-dir build-tsan -j"$jobs" --output-on-failure -L threads --no-tests=ignore | tee build-tsan/ctest.log

echo "== Fuzzers"
bash tools/run-fuzzers.sh "${QUARVEL_FUZZ_SECONDS:-20}"

echo "== Web version (WebAssembly build, browser tests in Chromium)"
web_start=$SECONDS
QUARVEL_JOBS="$jobs" bash tools/web.sh --build-only
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error && npm test) | tee build-web/browser-tests.log
echo "web version: built and tested in $((SECONDS - web_start)) s"

# One closing line for the whole run (every step above stops the script on a failure). The ASan
# run holds every test; the TSan run repeats the threaded ones, so they are counted once; the
# browser tests are the web version's.
count() { local n; n=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$1" | tail -n 1); echo "${n:-0}"; }
browser=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' build-web/browser-tests.log | tail -n 1)
echo "suite: $(( $(count build-asan/ctest.log) + ${browser:-0} )) passed, 0 failed ($(count build-tsan/ctest.log) threaded of them also under TSan, ${browser:-0} in the browser)"
