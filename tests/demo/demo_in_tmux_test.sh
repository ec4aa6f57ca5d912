#!/usr/bin/env bash
# The demonstration as a person runs it: tmux runs tools/demo.sh in a real terminal, the
# test types what the README says to press and reads the screen back. It checks the
# list before the check, the one failing source's warning, the marks after the check,
# the summary of the install, the new versions in the panel and in a plug-in's own box,
# and that quitting leaves nothing running.
#
# usage: demo_in_tmux_test.sh BUILD_DIR WORK_FOLDER
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1") work=$(realpath -m "$2")

rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
source "$repo/tests/support/terminal/tmux_screen.sh"
trap tmux_stop EXIT

# No background check while the test works, and no desktop bus to show balloons on.
tmux_start 100 30 "cd '$repo' && env HOME='$work/home' XDG_RUNTIME_DIR='$work/runtime' \
DBUS_SESSION_BUS_ADDRESS=unix:path='$work/runtime/no-bus' LANG=C.UTF-8 LC_ALL=C.UTF-8 \
TARVINE_NOTIFIER_DELAY_MS=600000 bash tools/demo.sh --no-deps --build-dir '$build' --demo-dir '$work/demo' \
2>'$stderr_file'; echo \$? >'$exit_file'"

# The panel: Tarvine and the three demo plug-ins at 1.0.
wait_seconds=120 wait_for '║ Tea Timer +│ 1\.0\.0\.0 '
expect '║ Word Count +│ 1\.0\.0\.0 '
expect '║ Colour Picker +│ 1\.0\.0\.0 '
keep panel-before

# F11, Tarvine (loaded first): every line marked, none with a newer version yet.
keys F11
wait_for 'Plugin commands'
keys Home Enter
wait_for '\{ Check \}'
for line in 'Far Manager +3\.0\.0\.6326' 'Colour Picker +1\.0' 'Tarvine +[0-9.]+' 'Tea Timer +1\.0' 'Word Count +1\.0'; do
  expect "√$line +→ n/a"
done
keep list-before

# Enter checks: the stand-in catalogue fails Tarvine's own request, one warning says so.
keys Enter
wait_seconds=60 wait_for 'A check for updates failed\.'
keep warning
keys Enter
wait_gone 'A check for updates failed\.'
wait_for '\{ Install \}'
expect '√Colour Picker +1\.0 +→ 1\.1'
expect '√Tea Timer +1\.0 +→ 2\.0'
expect '√Word Count +1\.0 +→ 1\.1'
expect ' Far Manager +3\.0\.0\.6326 +→ 3\.0\.0\.6326'
expect ' Tarvine +[0-9.]+ +→ n/a'
keep list-after

# Enter installs the three: a summary counts them.
keys Enter
wait_seconds=120 wait_for 'Installed 3 of 3 updates\.'
keep summary
keys Enter
wait_gone 'Installed 3 of 3 updates\.'

# The panel lists the new versions, and Tea Timer's own box says 2.0.
wait_for '║ Tea Timer +│ 2\.0\.0\.0 '
expect '║ Word Count +│ 1\.1\.0\.0 '
expect '║ Colour Picker +│ 1\.1\.0\.0 '
keep panel-after
keys F11
wait_for 'Plugin commands'
keys End Enter
wait_for 'Version 2\.0'
keys Enter
wait_gone 'Version 2\.0'

# F10 quits: the demo ends with status 0 and its server with it.
keys F10
status=$(wait_exit)
[[ $status == 0 ]] || fail "the demo ended with status $status"
if pgrep -f -- "$work/demo" >/dev/null; then fail "a process of the demo is still running: $(pgrep -af -- "$work/demo")"; fi

for name in list-before warning list-after summary panel-after; do
  echo "--- $name"
  sed -e 's/[[:space:]]*$//' "$work/$name.txt" | grep -v '^$'
done
echo "demo in a terminal: all checks passed"
