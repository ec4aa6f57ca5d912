#!/usr/bin/env bash
# The whole test run: installs what it needs, builds both builds, checks the DLL's
# exports, runs every test (natively under ASan+UBSan, the Windows build under Wine)
# and fuzzes each parser of outside input briefly (tools/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
started=$SECONDS

echo "== installing dependencies"
bash tools/install-deps.sh

echo "== native build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build/native -G Ninja -DTARVINE_SANITIZE=ON >/dev/null
ninja -C build/native -j"$jobs"

echo "== ThreadSanitizer build of the check engine's and the notifier's tests"
cmake -S . -B build/tsan -G Ninja -DTARVINE_TSAN=ON >/dev/null
ninja -C build/tsan -j"$jobs" tests_ui tests_notifier

echo "== Windows build (mingw-w64)"
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
ninja -C build/windows -j"$jobs"
bash tools/check-exports.sh build/windows/plugin/Tarvine.dll

echo "== Windows package (build/dist)"
bash tools/dist.sh build/windows

echo "== native tests"
ctest --test-dir build/native --output-on-failure -j"$jobs" --timeout 300 -LE '^tests_realfar$'

echo "== fuzzing the parsers of outside input (clang's libFuzzer, ASan+UBSan), 15 s per target"
bash tools/fuzz.sh 15

echo "== check engine and notifier tests under ThreadSanitizer"
TSAN_OPTIONS="suppressions=$root/tools/tsan.supp halt_on_error=1" \
  ctest --test-dir build/tsan --output-on-failure -j"$jobs" --timeout 300 -L '^tests_(ui|notifier)$'

echo "== Windows tests under Wine"
export WINEPREFIX="$root/build/wineprefix"
# The persistent Wine server must not outlive the run (it would hold CI's output open).
trap 'WINEPREFIX="$WINEPREFIX" wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
bash tools/wine-prefix.sh
ctest --test-dir build/windows --output-on-failure --timeout 900

# The Windows build's Tarvine.dll in the real Far Manager 3 (far-bin.tar.xz in
# $TARVINE_REALFAR_HOST, by default ../shared/realfar beside the project), driven headless
# in tmux; without the host the tests skip and say so.
echo "== Tarvine in the real host (Far Manager 3 under Wine)"
realfar_started=$SECONDS
ctest --test-dir build/native --output-on-failure --timeout 300 -L '^tests_realfar$'
echo "   real-host stage: $((SECONDS - realfar_started)) s"

echo "== all tests passed in $((SECONDS - started)) s"
