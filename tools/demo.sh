#!/usr/bin/env bash
# The demonstration: Tarvine in the stand-in host, in this terminal, updating three
# small plug-ins from a loopback stand-in for the catalogue service and the download
# pages.
#
#   bash tools/demo.sh [--keep] [--no-deps] [--build-dir DIR] [--demo-dir DIR]
#
# Installs what the native build needs (tools/install-deps.sh --native, as root or
# through sudo), builds a release build in build/release, lays out a fresh world in
# build/demo/world (tools/demo-world.sh), starts the demo server (demo/demo_server.cpp)
# and runs tarvine-host --interactive on the world. When the host quits, or this
# script is ended by a signal, the server is stopped: nothing is left running.
#
#   --keep            keep the world of the last run as it was left (updates installed
#                     stay installed); a missing world is laid out anew
#   --no-deps         do not run tools/install-deps.sh
#   --build-dir DIR   use the native build in DIR (e.g. build/native) instead of
#                     build/release; its demo targets are brought up to date
#   --demo-dir DIR    lay out the world and keep the server's files in DIR instead of
#                     build/demo (tests use their own)
#
# The server's port is written to build/demo/server.port and its log (one line per
# request) to build/demo/server.log.
set -euo pipefail

usage() {
  sed -n '6p' "$0" | sed 's/^#  *//' >&2
  exit 2
}

keep=()
deps=1
build_dir=
demo_dir=
while (($#)); do
  case $1 in
    --keep) keep=(--keep) ;;
    --no-deps) deps=0 ;;
    --build-dir)
      (($# >= 2)) || usage
      build_dir=$2
      shift
      ;;
    --demo-dir)
      (($# >= 2)) || usage
      demo_dir=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done

# A build directory given is taken from where the script was started.
if [[ -n $build_dir ]]; then
  build_dir=$(realpath "$build_dir")
fi
if [[ -n $demo_dir ]]; then
  demo_dir=$(realpath -m "$demo_dir")
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

if ((deps)); then
  if ((EUID == 0)); then
    bash tools/install-deps.sh --native
  else
    sudo bash tools/install-deps.sh --native
  fi
fi

if [[ -z $build_dir ]]; then
  build_dir=build/release
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
fi
[[ -f $build_dir/build.ninja ]] || { echo "$0: $build_dir is not a configured build" >&2; exit 1; }
ninja -C "$build_dir" demo

demo_dir=${demo_dir:-build/demo}
world=$demo_dir/world
port_file=$demo_dir/server.port
mkdir -p "$demo_dir"
rm -f "$port_file"

server_pid=
host_pid=
stop_all() {
  trap '' INT TERM HUP
  if [[ -n $host_pid ]] && kill -0 "$host_pid" 2>/dev/null; then
    kill -TERM "$host_pid" 2>/dev/null || true
    wait "$host_pid" 2>/dev/null || true
  fi
  if [[ -n $server_pid ]]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_all EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server reads the archives only when asked for them, so it can start before the
# world is laid out: the world's catalogue file needs its port.
"$build_dir/demo/demo-server" "$world/archives" "$port_file" >"$demo_dir/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  [[ -s $port_file ]] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -s $port_file ]] || { echo "$0: the demo server did not start (see $demo_dir/server.log)" >&2; exit 1; }
port=$(<"$port_file")

bash tools/demo-world.sh "${keep[@]}" "$build_dir" "$world" "$port"

site=http://127.0.0.1:$port
plugins=("$world"/host/Plugins/{Tarvine/Tarvine,WordCount/WordCount,ColourPicker/ColourPicker,TeaTimer/TeaTimer}.so)
# In the background, so that a signal to this script reaches its trap at once; the
# terminal stays the host's input (the explicit redirection keeps it from /dev/null).
TARVINE_CATALOGUE_URL=$site TARVINE_HOST_PAGE_URL=$site/download.php?p=64 \
  "$world/host/tarvine-host" --interactive --profile "$world/profile" "${plugins[@]}" <&0 &
host_pid=$!
status=0
wait "$host_pid" || status=$?
host_pid=
exit "$status"
