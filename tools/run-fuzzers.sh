#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each for a bounded time.
#   tools/run-fuzzers.sh [SECONDS_PER_TARGET]   (default 20)
# Every executable named fuzz_* that tests/fuzz/CMakeLists.txt defines is run, seeded from
# tests/fuzz/corpus/<target>/ (read only); new inputs go to build-fuzz/corpus/<target>/ and
# crashing inputs to build-fuzz/artifacts/. Exits non-zero when any target reports anything: a
# crash, a failed check, or any sanitizer report (the build aborts on undefined behaviour; a
# report that still got through would fail the run too). Before the targets, a canary with a
# known signed overflow must fail even with UBSan told to go on, or the build is not stopping on
# undefined behaviour at all.
set -euo pipefail

seconds="${1:-20}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARVEL_FUZZ=ON -DQUARVEL_TESTS=OFF -DQUARVEL_BENCH=OFF >/dev/null
cmake --build "$build" --target quarvel_fuzzers -j"$(nproc)"

mkdir -p "$build/artifacts"
reported() { grep -aqE "runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|^SUMMARY: " "$1"; }

if UBSAN_OPTIONS=halt_on_error=0 "$build/tests/fuzz/ub_canary" "$root/tests/fuzz/canary/signed-overflow" >"$build/ub_canary.log" 2>&1 \
    || ! reported "$build/ub_canary.log"; then
  cat "$build/ub_canary.log"
  echo "the fuzz build does not stop on undefined behaviour (the canary ran clean)" >&2
  exit 1
fi

failed=()
for fuzzer in $(find "$build/tests/fuzz" -maxdepth 1 -type f -executable -name 'fuzz_*' | sort); do
  name="$(basename "$fuzzer")"
  work="$build/corpus/$name"
  seeds="$root/tests/fuzz/corpus/$name"
  mkdir -p "$work"
  dirs=("$work")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "== $name: ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$name-" "${dirs[@]}" 2>"$build/$name.log" || reported "$build/$name.log"; then
    failed+=("$name")
    tail -n 40 "$build/$name.log"
  else
    grep -aE "^stat::number_of_executed_units|^Done" "$build/$name.log" || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzers with findings: ${failed[*]} (inputs in $build/artifacts)" >&2
  exit 1
fi
echo "all fuzzers ran clean"
