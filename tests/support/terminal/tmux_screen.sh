# Shell functions for tests that run a program in a real terminal: tmux runs it in a
# pane of a private server, the test types keys and reads the screen back. Sourced;
# the test sets `work` (its folder) first and calls tmux_start to run its command.
#
#   wait_for REGEX    polls the screen until it shows REGEX (20 s at most)
#   wait_gone REGEX   polls until it no longer does
#   expect REGEX      the screen shown now must match
#   keys KEY...       tmux send-keys names (Enter, Escape, F11, KP*, C-y, text)
#   keep NAME         keeps the last screen as $work/NAME.txt
#
# A failure prints the screen, and the program's error output if it wrote any to
# $stderr_file (default $work/stderr). The program's exit status is expected in
# $exit_file (default $work/exit) once it ends.

tmux_socket="tarvine-terminal-$$"
screen="$work/screen.txt"
: "${exit_file:=$work/exit}" "${stderr_file:=$work/stderr}"

t() { tmux -L "$tmux_socket" -f /dev/null "$@"; }
tmux_stop() { t kill-server >/dev/null 2>&1 || true; }

# tmux_start WIDTH HEIGHT COMMAND: a detached session named "host" running COMMAND.
tmux_start() { t new-session -d -s host -x "$1" -y "$2" "$3"; }

capture() { t capture-pane -p -t host >"$screen" 2>/dev/null || : >"$screen"; }
fail() {
  echo "FAILED: $*"
  echo "--- the screen:"
  cat "$screen"
  if [[ -s $stderr_file ]]; then echo "--- the program's error output:"; cat "$stderr_file"; fi
  exit 1
}
wait_for() {
  local deadline=$((SECONDS + ${wait_seconds:-20}))
  while ((SECONDS < deadline)); do
    [[ -s $exit_file ]] && fail "the program ended (status $(cat "$exit_file"))"
    capture
    if grep -qE -- "$1" "$screen"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed: $1"
}
wait_gone() {
  local deadline=$((SECONDS + ${wait_seconds:-20}))
  while ((SECONDS < deadline)); do
    capture
    if ! grep -qE -- "$1" "$screen"; then return 0; fi
    sleep 0.1
  done
  fail "the screen kept showing: $1"
}
expect() { grep -qE -- "$1" "$screen" || fail "the screen does not show: $1"; }
keys() { t send-keys -t host "$@"; }
keep() { cp "$screen" "$work/$1.txt"; }
# wait_exit: waits (20 s at most) for the program's exit status and prints it.
wait_exit() {
  local deadline=$((SECONDS + ${wait_seconds:-20}))
  while [[ ! -s $exit_file ]] && ((SECONDS < deadline)); do sleep 0.1; done
  [[ -s $exit_file ]] || fail "the program did not end"
  cat "$exit_file"
}
