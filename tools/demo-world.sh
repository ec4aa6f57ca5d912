#!/usr/bin/env bash
# Lays out the demonstration's world from a native build (`ninja -C BUILD demo`):
#
#   demo-world.sh [--keep] BUILD WORLD PORT
#
#   WORLD/host/tarvine-host                   the stand-in host
#   WORLD/host/Plugins/Tarvine/               Tarvine.so, its .lng files, update.sh and a
#                                             Tarvine.xml naming Tea Timer's download page
#   WORLD/host/Plugins/WordCount/             Word Count 1.0
#   WORLD/host/Plugins/ColourPicker/          Colour Picker 1.0
#   WORLD/host/Plugins/TeaTimer/              Tea Timer 1.0
#   WORLD/profile/                            the host's profile (settings database)
#   WORLD/archives/                           the newer versions, as the demo server offers
#                                             them: WordCount-1.1.zip (module at the top),
#                                             ColourPicker-1.1.7z (module in a subfolder),
#                                             TeaTimer-2.0.zip
#
# PORT is the demo server's (demo/demo_server.cpp): the local catalogue file points at
# it. With --keep an existing world keeps its host, plug-ins and profile as the last
# run left them (updates installed stay installed); the archives and Tarvine.xml are
# made anew either way.
set -euo pipefail

keep=0
if [[ ${1:-} == --keep ]]; then
  keep=1
  shift
fi
if (($# != 3)); then
  echo "usage: $0 [--keep] BUILD WORLD PORT" >&2
  exit 2
fi
build=$(realpath "$1")
world=$2
port=$3
suffix=.so
plugins="$world/host/Plugins"

# Tea Timer's GUID, as demo/demo_plugins.h gives it.
tea_timer_guid='{DE300003-7A72-4C1E-8A11-000000000003}'

built() {  # built MODULE VERSION: the module of one version of a demo plug-in
  printf '%s\n' "$build/demo-plugins/$1-$2/$1$suffix"
}

needed=("$build/plugin/Tarvine$suffix" "$build/host/tarvine-host")
for version in WordCount:1.0 WordCount:1.1 ColourPicker:1.0 ColourPicker:1.1 TeaTimer:1.0 TeaTimer:2.0; do
  needed+=("$(built "${version%:*}" "${version#*:}")")
done
for file in "${needed[@]}"; do
  [[ -f $file ]] || { echo "$0: $file is missing (ninja -C $build demo)" >&2; exit 1; }
done

if ((keep == 0)) || [[ ! -d $plugins ]]; then
  rm -rf "$world"
  mkdir -p "$plugins/Tarvine" "$world/profile"
  cp "$build/host/tarvine-host" "$world/host/"
  cp "$build/plugin/Tarvine$suffix" "$build/plugin/"*.lng "$build/plugin/update.sh" "$plugins/Tarvine/"
  for module in WordCount ColourPicker TeaTimer; do
    mkdir -p "$plugins/$module"
    cp "$(built $module 1.0)" "$plugins/$module/"
  done
fi

# The newer versions, in the layouts the installer finds the module in.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
archives="$world/archives"
rm -rf "$archives"
mkdir -p "$archives"
archives=$(realpath "$archives")

mkdir -p "$work/wc"
cp "$(built WordCount 1.1)" "$work/wc/"
printf 'Word Count 1.1: counts words in selections too.\n' >"$work/wc/readme.txt"
(cd "$work/wc" && 7zz a -bd -bso0 -bsp0 "$archives/WordCount-1.1.zip" .)

mkdir -p "$work/cp/ColourPicker/lang"
cp "$(built ColourPicker 1.1)" "$work/cp/ColourPicker/"
printf 'Colour Picker 1.1: a darker palette.\n' >"$work/cp/ColourPicker/readme.txt"
printf 'English\n' >"$work/cp/ColourPicker/lang/en.txt"
(cd "$work/cp" && 7zz a -bd -bso0 -bsp0 "$archives/ColourPicker-1.1.7z" .)

mkdir -p "$work/tt"
cp "$(built TeaTimer 2.0)" "$work/tt/"
printf 'Tea Timer 2.0: green tea and black tea.\n' >"$work/tt/readme.txt"
(cd "$work/tt" && 7zz a -bd -bso0 -bsp0 "$archives/TeaTimer-2.0.zip" .)

# Tea Timer is not in the catalogue: its own page is scanned, and its archive pinned.
tea_hash=$(sha256sum "$archives/TeaTimer-2.0.zip" | cut -d' ' -f1)
site="http://127.0.0.1:$port"
cat >"$plugins/Tarvine/Tarvine.xml" <<XML
<?xml version="1.0"?>
<catalogue>
  <pd>
    <mod guid="$tea_timer_guid">
      <homepage>$site/teatimer/</homepage>
      <dlpage64>$site/teatimer/</dlpage64>
      <dlrgex64>TeaTimer-(\d+)\.(\d+)\.zip</dlrgex64>
      <sha256 version="2.0">$tea_hash</sha256>
    </mod>
  </pd>
</catalogue>
XML
