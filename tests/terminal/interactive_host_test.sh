#!/usr/bin/env bash
# `tarvine-host --interactive` in a real terminal: tmux runs it with two sample plug-ins
# and Tarvine, the test types keys and reads the screen back. It checks the panel and
# the plug-ins menu, opens Tarvine's update dialog (the '*' keys, a terminal too small
# for it), sets a proxy that never answers and cancels the check that waits on it with
# Esc (which only the plug-in's own console polling can see), and quits with F10.
#
# usage: interactive_host_test.sh HOST TARVINE ALPHA ZETA SILENT_LISTENER WORK_FOLDER
set -euo pipefail
host=$(realpath "$1") tarvine=$(realpath "$2") alpha=$(realpath "$3") zeta=$(realpath "$4")
listener=$(realpath "$5") work=$(realpath -m "$6")

rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
exit_file=$work/exit-main stderr_file=$work/stderr-main
source "$(dirname "$0")/../support/terminal/tmux_screen.sh"
listener_pid=
cleanup() {
  tmux_stop
  if [[ -n $listener_pid ]]; then
    kill "$listener_pid" 2>/dev/null || true
    wait "$listener_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

"$listener" 200 >"$work/port" &
listener_pid=$!
for _ in $(seq 200); do [[ -s $work/port ]] && break; sleep 0.1; done
port=$(cat "$work/port")
[[ -n $port ]] || fail "the silent listener gave no port"

# The pane's command: the host (its process id written down first), then what the
# terminal and the pane's session look like once it has ended, then its exit status.
# A private home, configuration and runtime folder; no background check for a while.
pane_command() {  # NAME PROFILE PLUGIN...
  local name=$1 profile=$2
  shift 2
  local modules=
  for module in "$@"; do modules+=" '$module'"; done
  echo "cd '$work' && sh -c 'echo \$\$ >\"$work/pid-$name\"; exec env HOME=\"$work/home\" \
XDG_CONFIG_HOME=\"$work/config\" XDG_RUNTIME_DIR=\"$work/runtime\" \
DBUS_SESSION_BUS_ADDRESS=unix:path=\"$work/runtime/no-bus\" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
TARVINE_NOTIFIER_DELAY_MS=600000 \"$host\" --interactive --profile \"$profile\" \"\$@\" \
2>\"$work/stderr-$name\"' host $modules; status=\$?; stty -a >'$work/stty-$name'; \
ps -o pid= -s \$\$ >'$work/session-$name'; echo \$\$ >'$work/shell-$name'; echo \$status >'$work/exit-$name'"
}
t new-session -d -s host -x 100 -y 30 "$(pane_command main "$work/profile" "$alpha" "$zeta" "$tarvine")"

# The panel: each plug-in with its version and file; the key bar.
wait_for 'Plug-ins'
wait_for '║ Tarvine +│ [0-9]+\.[0-9]+\.[0-9]+\.[0-9]+ +│ Tarvine\.'
expect '║ Alpha +│ 1\.4\.5\.600 +│ sample_alpha\.'
expect '║ zeta +│ 2\.4\.5\.600 +│ sample_zeta\.'
expect '^1Help .*9Conf +10Quit +11Plugins'
keep panel

# F11: the plug-ins menu lists every plug-in's entry; Esc closes it.
keys F11
wait_for 'Plugin commands'
expect '║ Alpha +║'
expect '║ zeta +║'
expect '║ Tarvine +║'
keep menu
keys Escape
wait_gone 'Plugin commands'

# F11, Down, Down, Enter: Tarvine's update dialog, its list led by the host's line.
keys F11
wait_for 'Plugin commands'
keys Down Down Enter
wait_for '>√Far Manager +3\.0\.0\.[0-9]+'
expect '√Alpha +1\.4\.5\.600'
expect '\{ Check \}'
keep dialog

# The numeric keypad's '*' (its application-keypad sequence) and the plain '*' byte
# both toggle every mark.
keys KP*
wait_gone '√'
keys '*'
wait_for '>√Far Manager'

# Too small for the dialog: said so, and the dialog is back once there is room.
t resize-window -t host -x 50 -y 20
wait_for 'Window too small: 50x20, the dialog needs [0-9]+x[0-9]+'
keep too-small
t resize-window -t host -x 100 -y 30
wait_for '>√Far Manager'

keys Escape
wait_gone '\{ Check \}'
wait_for 'Plug-ins'

# F9: the configuration menu; Tarvine's settings get a proxy that never answers.
keys F9
wait_for 'Plugins configuration'
keys Enter
wait_for 'Use a proxy'
keys BTab Space Tab Tab C-y "127.0.0.1:$port"
wait_for "\[x\] Use a proxy"
wait_for "127\.0\.0\.1:$port"
keys Enter
wait_gone 'Use a proxy'

# A check that waits on the proxy until Esc: only the plug-in reads that Esc (the host
# reads no input while the plug-in works). The proxy's silence would keep the check
# waiting much longer than the 20 s the screen is given.
keys F11
wait_for 'Plugin commands'
keys End Enter
wait_for '\{ Check \}'
keys Enter
wait_for 'Checking for updates'
keep checking
started=$SECONDS
keys Escape
wait_gone 'Checking for updates'
wait_for '\{ Check \}'
echo "the check ended $((SECONDS - started)) s after Esc"
keys Escape
wait_gone '\{ Check \}'

wait_file() {
  local deadline=$((SECONDS + 20))
  while [[ ! -s $1 ]] && ((SECONDS < deadline)); do sleep 0.1; done
  [[ -s $1 ]] || fail "no $1"
}
# The terminal is given back as it was (line editing and echo on again), and nothing
# the host started is left in the pane's session.
restored() {
  local name=$1
  if grep -qE -- '(^| )-(icanon|echo)( |$)' "$work/stty-$name"; then
    fail "the terminal was left in the host's mode: $(cat "$work/stty-$name")"
  fi
  local shell
  shell=$(cat "$work/shell-$name")
  # Left: the pane's shell and the ps that listed the session.
  if (($(wc -l <"$work/session-$name") > 2)) || kill -0 "$(cat "$work/pid-$name")" 2>/dev/null; then
    fail "processes left in the pane's session (shell $shell): $(tr '\n' ' ' <"$work/session-$name")"
  fi
}

# F10 quits with exit status 0.
keys F10
wait_file "$work/exit-main"
[[ $(cat "$work/exit-main") == 0 ]] || fail "the host ended with status $(cat "$work/exit-main")"
restored main

# SIGTERM while the panel shows: the terminal is restored too.
t new-session -d -s term -x 100 -y 30 "$(pane_command term "$work/profile-term" "$alpha")"
deadline=$((SECONDS + 20))
while ! t capture-pane -p -t term 2>/dev/null | grep -q 'Alpha'; do
  ((SECONDS < deadline)) || fail "the second host never showed its panel"
  sleep 0.1
done
kill -TERM "$(cat "$work/pid-term")"
wait_file "$work/exit-term"
[[ $(cat "$work/exit-term") == 143 ]] || fail "SIGTERM ended the host with status $(cat "$work/exit-term")"
restored term

for name in panel dialog checking; do
  echo "--- $name"
  cat "$work/$name.txt"
done
echo "interactive host: all checks passed"
