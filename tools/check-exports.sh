#!/usr/bin/env bash
# The DLL must export exactly the host's seven entry points, undecorated, and import
# nothing but Windows' own DLLs.
set -eu
dll=$1
exports=$(x86_64-w64-mingw32-objdump -p "$dll" |
  sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[/ && NR > 1 {print $NF}' | sort | tr '\n' ' ')
expected="ConfigureW ExitFARW GetGlobalInfoW GetPluginInfoW OpenW ProcessSynchroEventW SetStartupInfoW "
if [ "$exports" != "$expected" ]; then
  echo "exports of $dll: '$exports', expected '$expected'" >&2
  exit 1
fi
imports=$(x86_64-w64-mingw32-objdump -p "$dll" | awk '/DLL Name:/ {print $3}' | tr 'A-Z' 'a-z' | sort -u)
for dll_name in $imports; do
  case "$dll_name" in
    kernel32.dll|user32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|winhttp.dll|crypt32.dll|\
    psapi.dll|shlwapi.dll|msvcrt.dll|gdi32.dll|bcrypt.dll|ws2_32.dll) ;;
    *) echo "$dll imports $dll_name, which Windows does not ship" >&2; exit 1 ;;
  esac
done
echo "exports ok: $exports"
