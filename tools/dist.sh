#!/usr/bin/env bash
# The Windows package: builds the plug-in in BUILD_DIR (default build/windows,
# configured for mingw-w64 if it is not yet) and makes build/dist/Tarvine/ and
# build/dist/Tarvine-<version>.zip from it (tools/make-package.sh).
# Usage: bash tools/dist.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build/windows}
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" "${launcher[@]}" >/dev/null
fi
ninja -C "$build" -j"$(nproc)" Tarvine
dll=$build/plugin/Tarvine.dll
if [ ! -f "$dll" ]; then
  echo "$dll not built: $build is not a Windows build" >&2
  exit 1
fi
bash tools/make-package.sh "$dll" build/dist
