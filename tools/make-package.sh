#!/usr/bin/env bash
# Makes the Windows package from a built Tarvine.dll: OUT_DIR/Tarvine/ (what goes into
# Far's Plugins folder) and OUT_DIR/Tarvine-<version>.zip holding that folder. The
# version is the plug-in's own (src/shell/plugin_identity.h). The same inputs give
# the same zip, byte for byte: fixed file order, times, modes and PE time stamp
# (SOURCE_DATE_EPOCH when set, else 2000-01-01 00:00 UTC).
# Usage: tools/make-package.sh TARVINE_DLL OUT_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 TARVINE_DLL OUT_DIR" >&2
  exit 2
fi
dll=$1
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
resources=$root/src/resources

# {major, minor, revision, build, stage} of plugin_version.
version=$(sed -n 's/.*plugin_version *= *{ *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\),.*/\1.\2.\3.\4/p' \
  "$root/src/shell/plugin_identity.h")
if [ -z "$version" ]; then
  echo "no plugin_version in src/shell/plugin_identity.h" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-946684800}

mkdir -p "$out"
out=$(cd "$out" && pwd)
folder=$out/Tarvine
zip=$out/Tarvine-$version.zip
rm -rf "$folder" "$out"/Tarvine-*.zip
mkdir "$folder"

# The module without its debug information and symbols; the exports stay. strip
# writes SOURCE_DATE_EPOCH as the PE time stamp.
x86_64-w64-mingw32-strip --strip-all -o "$folder/Tarvine.dll" "$dll"
cp "$resources/TarvineEng.lng" "$resources/TarvineRus.lng" "$resources/update.cmd" \
   "$resources/Tarvine.xml.sample" "$folder/"
# Notepad-friendly line ends, whatever the checkout has.
sed -e "s/@VERSION@/$version/" -e 's/\r*$/\r/' "$resources/README.txt" >"$folder/README.txt"

files=(README.txt Tarvine.dll Tarvine.xml.sample TarvineEng.lng TarvineRus.lng update.cmd)
for f in "${files[@]}"; do
  chmod 644 "$folder/$f"
  touch -d "@$SOURCE_DATE_EPOCH" "$folder/$f"
done
touch -d "@$SOURCE_DATE_EPOCH" "$folder"

# Zip times are local times: UTC keeps them the same on every machine.
(cd "$out" && TZ=UTC 7zz a -tzip -mx=9 -mmt=1 -mtc=off -bd -bso0 -bsp0 "$zip" "${files[@]/#/Tarvine/}")
echo "$zip"
