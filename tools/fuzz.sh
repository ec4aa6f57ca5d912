#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang's libFuzzer with ASan+UBSan) and runs each for
# the given number of seconds (default 20), one after the other, starting from its seed
# corpus in fuzz/corpus/<target>/. New inputs collect in build/fuzz/corpus/<target>/.
# A crash, sanitizer report, time-out or failed expectation fails the run, and the
# input that caused it is printed and kept in build/fuzz/findings/.
#   bash tools/fuzz.sh          # 20 s per target
#   bash tools/fuzz.sh 600      # a longer hunt
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-20}
build=build/fuzz

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DTARVINE_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
ninja -C "$build" -j"$(nproc)" fuzz_targets

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=abort_on_error=1
failed=()
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  program="$build/fuzz/$target"
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$findings/log.txt"
  echo "-- $target: ${seconds} s"
  # The first folder receives what the run finds; the seeds stay untouched.
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | sed 's/^stat::number_of_executed_units: */   runs: /' || true
  else
    failed+=("$target")
    echo "!! $target failed:"
    grep -v -E '^#[0-9]+|^INFO:|^stat::' "$log" | sed '/^Shadow bytes around/,/Right alloca redzone/d' | tail -n 60
    for reproducer in "$findings"/crash-* "$findings"/timeout-* "$findings"/oom-* "$findings"/leak-*; do
      [[ -e "$reproducer" ]] || continue
      echo "!! reproducer $reproducer ($(stat -c %s "$reproducer") bytes), as hex:"
      od -A d -t x1 -v "$reproducer" | head -n 40
      echo "!! run it again: $program $reproducer"
    done
  fi
done

if ((${#failed[@]})); then
  echo "== fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "== fuzzing found nothing"
