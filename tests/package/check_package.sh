#!/usr/bin/env bash
# The Windows package as a user gets it: the zip holds exactly the expected files in
# one Tarvine folder; unpacked into a Far folder's Plugins/, the plug-in loads from
# there in the stand-in host under Wine, passes every smoke check and picks its
# language file; the shipped texts have Windows line ends; making the package again
# from the same module gives the same zip, byte for byte.
# Usage: check_package.sh DIST_DIR TARVINE_HOST_EXE SOURCE_DIR TARVINE_DLL
set -euo pipefail
dist=$1
host_exe=$2
source=$3
dll=$4

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

zips=("$dist"/Tarvine-*.zip)
if [ ${#zips[@]} -ne 1 ] || [ ! -f "${zips[0]}" ]; then
  echo "FAILED: expected one Tarvine-<version>.zip in $dist, found: ${zips[*]}"
  exit 1
fi
zip=${zips[0]}
version=$(basename "$zip" .zip)
version=${version#Tarvine-}
echo "package: $zip"

# Exactly these entries, folders included.
expected="Tarvine/README.txt
Tarvine/Tarvine.dll
Tarvine/Tarvine.xml.sample
Tarvine/TarvineEng.lng
Tarvine/TarvineRus.lng
Tarvine/update.cmd"
listed=$(7zz l -slt -ba "$zip" | sed -n 's/^Path = //p' | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
  fail "the zip holds:"$'\n'"$listed"$'\n'"expected:"$'\n'"$expected"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
far=$work/Far
mkdir -p "$far/Plugins" "$work/profile"
7zz x -bd -bso0 -bsp0 -o"$far/Plugins" "$zip"
plugin=$far/Plugins/Tarvine

# Line ends: every line of these ends in CR LF.
for f in README.txt update.cmd TarvineEng.lng TarvineRus.lng; do
  [ -s "$plugin/$f" ] || { fail "$f missing or empty"; continue; }
  if grep -q -v $'\r$' "$plugin/$f"; then fail "$f has lines without CR LF"; fi
done
grep -q "^Tarvine $version"$'\r$' "$plugin/README.txt" || fail "README.txt does not name version $version"
cmp -s "$plugin/Tarvine.xml.sample" "$source/src/resources/Tarvine.xml.sample" ||
  fail "Tarvine.xml.sample differs from the sample the inventory tests read"
[ ! -e "$plugin/Tarvine.xml" ] || fail "the package must not hold a Tarvine.xml (it would replace the user's)"
if x86_64-w64-mingw32-objdump -h "$plugin/Tarvine.dll" | grep -q '\.debug'; then
  fail "Tarvine.dll holds debug information"
fi
bash "$source/tools/check-exports.sh" "$plugin/Tarvine.dll" >/dev/null || fail "the stripped module's exports or imports"

# The host sees Wine's drive Z: as the root of this file system.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
run_smoke() {
  local language=$1 out
  out=$("$(dirname "$0")/../../tools/wine-run.sh" "$host_exe" --smoke --profile "$(windows_path "$work/profile")" \
    --language "$language" "$(windows_path "$plugin/Tarvine.dll")") || true
  echo "$out"
  grep -q "^[1-9][0-9]* passed, 0 failed"$'\r*$' <<<"$out" || fail "smoke checks in $language"
  grep -q "^ok: load " <<<"$out" || fail "the plug-in did not load from Plugins\\Tarvine"
  grep -q "^version: $version," <<<"$out" || fail "the module's version is not the zip's ($version)"
  grep -q "^ok: language file $language, " <<<"$out" || fail "the $language language file was not picked"
  messages[$language]=$(sed -n "s/^ok: language file $language, \([0-9]*\) messages.*/\1/p" <<<"$out")
}
declare -A messages
run_smoke English
run_smoke Russian
# Every message the plug-in asks for is in both languages.
[ "${messages[English]}" = "${messages[Russian]}" ] ||
  fail "the English file holds ${messages[English]} messages, the Russian one ${messages[Russian]}"

# A second run a little later: nothing of the moment it runs may reach the zip.
sleep 1
bash "$source/tools/make-package.sh" "$dll" "$work/again" >/dev/null
cmp "$zip" "$work/again/$(basename "$zip")" || fail "a second package from the same module differs"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package ok"
