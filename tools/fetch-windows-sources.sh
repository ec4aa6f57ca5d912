#!/usr/bin/env bash
# Fetches the Debian source packages the Windows build compiles with mingw-w64 (the
# installed -dev packages are Linux-only) into a cache outside the repository.
# Idempotent: a source already unpacked for its version is not fetched again. Uses a
# private deb-src list, so the machine's own apt configuration stays untouched.
#
#   TARVINE_DEPS_CACHE   cache folder (default /var/cache/tarvine-deps)
#
# For each package the cache holds <package>-<version>/ (the unpacked source) and
# <package> -> <package>-<version> (the link the build points at).
set -euo pipefail
cache=${TARVINE_DEPS_CACHE:-/var/cache/tarvine-deps}
mkdir -p "$cache"

apt_state="$cache/apt"
apt_opts=(-o "Dir::Etc::sourcelist=$apt_state/src.sources" -o Dir::Etc::sourceparts=-
          -o "Dir::State::Lists=$apt_state/lists" -o DPkg::Lock::Timeout=300)
lists_ready=0

# apt downloads as its own unprivileged user when it may write where it downloads to.
give_to_apt() {
  if [[ $(id -u) == 0 ]] && id _apt >/dev/null 2>&1; then chown _apt "$@"; fi
}

prepare_lists() {
  ((lists_ready)) && return 0
  mkdir -p "$apt_state/lists/partial"
  give_to_apt "$apt_state/lists/partial"
  cat >"$apt_state/src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://security.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get "${apt_opts[@]}" update -qq
  lists_ready=1
}

# fetch_source SOURCE_PACKAGE MATCHING_BINARY_PACKAGE MARKER_FILE
# Takes the version of the installed binary package (so both builds compile the same
# code), or the newest source when that version is gone from the archive.
fetch_source() {
  local src=$1 bin=$2 marker=$3
  local version
  version=$(dpkg-query -W -f='${Version}' "$bin" 2>/dev/null || true)
  local wanted=${version:+$src-$version}
  if [[ -n $wanted && -f "$cache/$wanted/$marker" ]]; then
    ln -sfn "$wanted" "$cache/$src"
    return 0
  fi

  prepare_lists
  local work
  work=$(mktemp -d "$cache/.fetch-$src.XXXXXX")
  chmod 755 "$work"  # apt fetches as its own unprivileged user
  if ! unpack_source "$src" "$version" "$marker" "$work"; then
    rm -rf "$work"
    return 1
  fi
  wanted="$src-$(cat "$work/version")"
  rm -rf "${cache:?}/$wanted"
  mv "$work/source" "$cache/$wanted"
  rm -rf "$work"
  ln -sfn "$wanted" "$cache/$src"
}

# unpack_source SOURCE VERSION MARKER WORK: leaves WORK/source and WORK/version.
unpack_source() {
  local src=$1 version=$2 marker=$3 work=$4
  mkdir -p "$work/get"
  give_to_apt "$work/get"
  if [[ -z $version ]] || ! (cd "$work/get" && apt-get "${apt_opts[@]}" source -qq "$src=$version" >/dev/null); then
    rm -rf "$work/get" && mkdir -p "$work/get" && give_to_apt "$work/get"
    (cd "$work/get" && apt-get "${apt_opts[@]}" source -qq "$src" >/dev/null) || return 1
    version=$(cd "$work/get" && ls -- *.dsc | sed -n "s/^${src}_\(.*\)\.dsc$/\1/p" | head -n1)
  fi
  local unpacked
  unpacked=$(find "$work/get" -mindepth 1 -maxdepth 1 -type d | head -n1)
  if [[ -z $unpacked || ! -f "$unpacked/$marker" ]]; then
    echo "fetch-windows-sources: no $marker in the $src source" >&2
    return 1
  fi
  mv "$unpacked" "$work/source"
  printf '%s' "$version" >"$work/version"
}

# TinyXML: the four .cpp files are compiled into the Windows build (cmake/deps/tinyxml.cmake).
fetch_source tinyxml libtinyxml-dev tinyxml.cpp

# cpp-httplib in its upstream header-only form: the loopback catalogue service and pages
# of the Windows tests (cmake/deps/cpp_httplib_windows.cmake, tests/support/catalogue).
fetch_source cpp-httplib libcpp-httplib-dev httplib.h

# 7-Zip (Debian's p7zip source, without RAR): tools/build-7z-dll.sh cross-builds the
# 7z.dll the Windows extraction tests load.
fetch_source p7zip p7zip-full CPP/7zip/Bundles/Format7zF/makefile.gcc
