#!/usr/bin/env bash
# Cross-builds the 7-Zip library for Windows (7z.dll) from Debian's p7zip source, which
# tools/fetch-windows-sources.sh unpacked into the cache. The Windows build's extraction
# tests load it under Wine; it is never committed.
#
# Only the Zip and 7z handlers (and their codecs) are built: they are what the tests
# archive with, and the build takes about 165 s instead of about 430 s for every
# handler. Debian's source has no RAR handler in either build.
#
# Cached by source version: <cache>/7z-dll-<version>/7z.dll, and <cache>/7z-dll -> it.
#
#   TARVINE_DEPS_CACHE   cache folder (default /var/cache/tarvine-deps)
set -euo pipefail
cache=${TARVINE_DEPS_CACHE:-/var/cache/tarvine-deps}
source_dir=$(readlink -f "$cache/p7zip")
version=${source_dir##*/p7zip-}
out="$cache/7z-dll-$version"
if [[ -f "$out/7z.dll" ]]; then
  ln -sfn "7z-dll-$version" "$cache/7z-dll"
  exit 0
fi

echo "build-7z-dll: building 7z.dll from p7zip $version (a few minutes)"
work=$(mktemp -d "$cache/.build-7z-dll.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -a "$source_dir/C" "$source_dir/CPP" "$work/"
(
  cd "$work/CPP/7zip/Bundles/Format7zF"
  make -s -j"$(nproc)" -f makefile.gcc IS_MINGW=1 MSYSTEM=MINGW64 \
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    RC=x86_64-w64-mingw32-windres DISABLE_RAR_COMPRESS=1 \
    O=_small DISABLE_RAR=1 'AR_OBJS=$O/DeflateProps.o' CAB_OBJS= CHM_OBJS= ISO_OBJS= \
    NSIS_OBJS= TAR_OBJS= UDF_OBJS= WIM_OBJS= >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log" >&2; exit 1; }
)
built=$(find "$work/CPP/7zip/Bundles/Format7zF/_small" -name '7z.dll' | head -n1)
[[ -n $built ]] || { echo "build-7z-dll: no 7z.dll built" >&2; exit 1; }
mkdir -p "$out.tmp"
x86_64-w64-mingw32-strip -o "$out.tmp/7z.dll" "$built"
rm -rf "$out" && mv "$out.tmp" "$out"
ln -sfn "7z-dll-$version" "$cache/7z-dll"
echo "build-7z-dll: $out/7z.dll"
