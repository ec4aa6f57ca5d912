#!/usr/bin/env bash
# Makes the archives of the extraction tests with the 7zz command (Debian's 7zip
# package) into the folder given: the same files for the native and the Windows build,
# whose tests under Wine cannot run a Linux command themselves.
#
#   tree.zip, tree.7z      a few files in subfolders, a read-only file with a fixed time
#   encrypted.zip/.7z      one file under a password (the file names left readable)
#   link.zip               a symbolic link stored as a link
#   stored.zip             one file stored without compression (the tests damage it)
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.zip "$out"/*.7z

tree="$work/tree"
mkdir -p "$tree/sub/deeper" "$tree/empty folder"
printf 'top file\n' >"$tree/top.txt"
printf 'in a subfolder\n' >"$tree/sub/middle.txt"
head -c 70000 /dev/zero | tr '\0' 'z' >"$tree/sub/deeper/bottom.bin"
printf 'name with spaces\n' >"$tree/sub/with space.txt"
printf 'read only\n' >"$tree/read only.txt"
touch -d '2020-01-02 03:04:05 UTC' "$tree/read only.txt" "$tree/top.txt"
chmod 444 "$tree/read only.txt"
(cd "$tree" && 7zz a -bd -bso0 "$out/tree.zip" . && 7zz a -bd -bso0 "$out/tree.7z" .)

printf 'secret data\n' >"$work/secret.txt"
(cd "$work" && 7zz a -bd -bso0 -pPassword1 "$out/encrypted.zip" secret.txt &&
  7zz a -bd -bso0 -pPassword1 "$out/encrypted.7z" secret.txt)

mkdir -p "$work/links"
printf 'link target\n' >"$work/links/target.txt"
ln -s target.txt "$work/links/link.txt"
(cd "$work/links" && 7zz a -bd -bso0 -snl "$out/link.zip" target.txt link.txt)

head -c 4096 /dev/zero | tr '\0' 'd' >"$work/stored.txt"
(cd "$work" && 7zz a -bd -bso0 -mx0 "$out/stored.zip" stored.txt)
