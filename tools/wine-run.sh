#!/usr/bin/env bash
# Runs one Windows test program under Wine for CTest, with the traps avoided: output
# goes to a file, never through a pipe that Wine's services could inherit and hold
# open; a timeout bounds every run; the exit code is the program's own.
set -u
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:=$here/../build/wineprefix}"
export WINEPREFIX WINEDEBUG=-all
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
out=$(mktemp)
timeout --kill-after=10 "${WINE_TEST_TIMEOUT:-600}" wine "$@" >"$out" 2>&1 </dev/null
rc=$?
# Wine's own chatter about missing 32-bit support is noise.
grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' -e 'apt-get install wine32' "$out"
rm -f "$out"
exit $rc
