#!/usr/bin/env bash
# Installs what the builds and tests need from Debian's packages. Idempotent.
#
#   --native   only what the native build needs (the demonstration): no cross
#              compiler, Wine, fuzzing compiler or test proxies, and none of the
#              sources the Windows build compiles
set -euo pipefail
native_only=0
[[ ${1:-} == --native ]] && native_only=1
pkgs=(cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev
      libsqlite3-dev libtinyxml-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
      openssl curl p7zip-full 7zip make
      libdbus-1-dev dbus-daemon libncurses-dev tmux)
if ((!native_only)); then
  pkgs+=(tinyproxy squid
         g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev
         clang libclang-rt-14-dev xz-utils)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=300 update -qq
  # Packaged services (squid's) must not start: the tests run their own proxies on free
  # ports. Where the machine has no policy of its own, one that refuses every start
  # stands in for the installation.
  policy=/usr/sbin/policy-rc.d
  own_policy=0
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\nexit 101\n' >"$policy"
    chmod 755 "$policy"
    own_policy=1
  fi
  status=0
  apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" || status=$?
  if ((own_policy)); then rm -f "$policy"; fi
  ((status == 0)) || exit "$status"
fi

# Boost.Regex headers for both builds (unpacked into a cache, not installed).
"$(dirname "$0")/fetch-boost-headers.sh"
((native_only)) && exit 0

# Sources the Windows build compiles itself (kept in the same cache).
"$(dirname "$0")/fetch-windows-sources.sh"

# The 7-Zip library for Windows, cross-built from the p7zip source fetched above (cached).
"$(dirname "$0")/build-7z-dll.sh"
