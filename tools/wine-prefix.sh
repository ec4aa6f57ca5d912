#!/usr/bin/env bash
# Creates (once) and starts the Wine prefix the Windows tests run in, with the traps
# measured on this machine avoided: no crash debugger (a crash must fail the test, not
# exit 0), services started with detached stdio, a persistent wineserver, and the null
# display driver: with no X display and no driver set, Wine creates no window at all
# (CreateWindowExW fails with error 0), so the notifier's hidden window would never exist.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/../build/wineprefix} WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/.tarvine-ready-2" ]; then
  wineserver -k </dev/null >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  timeout 300 wineboot -i </dev/null >/dev/null 2>&1
  timeout 120 wineserver -w
  timeout 60 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /d '' /f </dev/null >/dev/null 2>&1
  timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
  timeout 120 wineserver -w
  touch "$WINEPREFIX/.tarvine-ready-2"
fi
# A persistent server makes each test run cost ~0.1 s; services start detached.
wineserver -p </dev/null >/dev/null 2>&1 || true
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
