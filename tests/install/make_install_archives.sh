#!/usr/bin/env bash
# Makes the update archives of the installation tests with the 7zz command, from the
# freshly built newer module of the test plug-in "Updatable":
#
#   make_install_archives.sh OUT MODULE NAME      (NAME: the installed module's file name)
#
#   top.zip       the module as NAME at the top, readme.txt, docs/notes.txt
#   subfolder.7z  top.txt at the top; the module, extra.txt and lang/en.txt in plugin/bin
#   cased.zip     the module under NAME in upper case, readme.txt
#   no_module.zip readme.txt only
set -euo pipefail
out=$1
module=$2
name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.zip "$out"/*.7z

top="$work/top"
mkdir -p "$top/docs"
cp "$module" "$top/$name"
printf 'version 2\n' >"$top/readme.txt"
printf 'new notes\n' >"$top/docs/notes.txt"
(cd "$top" && 7zz a -bd -bso0 "$out/top.zip" .)

sub="$work/sub"
mkdir -p "$sub/plugin/bin/lang"
printf 'not installed\n' >"$sub/top.txt"
cp "$module" "$sub/plugin/bin/$name"
printf 'extra\n' >"$sub/plugin/bin/extra.txt"
printf 'language\n' >"$sub/plugin/bin/lang/en.txt"
(cd "$sub" && 7zz a -bd -bso0 "$out/subfolder.7z" .)

cased="$work/cased"
mkdir -p "$cased"
cp "$module" "$cased/${name^^}"
printf 'version 2\n' >"$cased/readme.txt"
(cd "$cased" && 7zz a -bd -bso0 "$out/cased.zip" .)

(cd "$top" && 7zz a -bd -bso0 "$out/no_module.zip" readme.txt docs)
