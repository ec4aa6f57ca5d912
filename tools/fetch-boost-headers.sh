#!/usr/bin/env bash
# Unpacks the headers of Debian's libboost1.81-dev into a cache outside the repository.
# Boost.Regex 1.81 is header-only, so both builds (native and mingw-w64) compile the same
# engine from these headers. The package is downloaded, not installed: installing it
# would remove the 1.74 development packages other software on the machine may need.
# Idempotent: nothing is fetched when the cached version is already unpacked.
#
#   TARVINE_DEPS_CACHE   cache folder (default /var/cache/tarvine-deps)
#
# The cache holds boost-<version>/include/boost and boost1.81 -> boost-<version>.
set -euo pipefail
cache=${TARVINE_DEPS_CACHE:-/var/cache/tarvine-deps}
package=libboost1.81-dev
link="$cache/boost1.81"
mkdir -p "$cache"

version=$(apt-cache policy "$package" | sed -n 's/^ *Candidate: *//p')
if [[ -z $version || $version == "(none)" ]]; then
  apt-get -o DPkg::Lock::Timeout=300 update -qq
  version=$(apt-cache policy "$package" | sed -n 's/^ *Candidate: *//p')
fi
if [[ -z $version || $version == "(none)" ]]; then
  echo "fetch-boost-headers: $package is not in the package lists" >&2
  exit 1
fi

wanted="boost-$version"
marker="include/boost/regex.hpp"
if [[ -f "$cache/$wanted/$marker" ]]; then
  ln -sfn "$wanted" "$link"
  exit 0
fi

work=$(mktemp -d "$cache/.fetch-boost.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# apt downloads as its own unprivileged user when it may write there
if id _apt >/dev/null 2>&1; then chown _apt "$work"; fi
(cd "$work" && apt-get -o DPkg::Lock::Timeout=300 download -qq "$package=$version" >/dev/null)
deb=$(find "$work" -maxdepth 1 -name '*.deb' | head -n1)
if [[ -z $deb ]]; then
  echo "fetch-boost-headers: download of $package=$version failed" >&2
  exit 1
fi
dpkg-deb -x "$deb" "$work/root"
if [[ ! -f "$work/root/usr/$marker" ]]; then
  echo "fetch-boost-headers: no $marker in $package" >&2
  exit 1
fi
mkdir -p "$work/out"
mv "$work/root/usr/include" "$work/out/include"
rm -rf "${cache:?}/$wanted"
mv "$work/out" "$cache/$wanted"
ln -sfn "$wanted" "$link"
