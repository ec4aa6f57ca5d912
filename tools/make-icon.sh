#!/usr/bin/env bash
# Turns a readable pixel map (src/resources/tray_icon.txt) into a Windows .ico with one
# 16 x 16 image of 24 bits per pixel: "# ..." comment lines, then "C RRGGBB" colour
# lines, then 16 rows of 16 colour characters. Pixels of colour "." are transparent.
# Usage: make-icon.sh MAP OUT.ico
set -euo pipefail
map=$1 out=$2
declare -A colour
rows=()
while IFS= read -r line; do
  [[ -z $line || $line == \#* ]] && continue
  if [[ $line =~ ^(.)\ ([0-9A-Fa-f]{6})$ ]]; then
    colour[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
  else
    rows+=("$line")
  fi
done < "$map"
((${#rows[@]} == 16)) || { echo "$map: 16 rows expected" >&2; exit 1; }

bytes=()
le16() { bytes+=($(($1 & 255)) $((($1 >> 8) & 255))); }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
# ICONDIR, one ICONDIRENTRY: 16 x 16, no palette, 1 plane, 24 bpp, 872 bytes at 22.
le16 0; le16 1; le16 1
bytes+=(16 16 0 0); le16 1; le16 24; le32 872; le32 22
# BITMAPINFOHEADER: height doubled for the colour and mask bitmaps.
le32 40; le32 16; le32 32; le16 1; le16 24; le32 0; le32 832; le32 0; le32 0; le32 0; le32 0
# Colour bitmap, bottom row first, blue-green-red.
for ((y = 15; y >= 0; y--)); do
  row=${rows[y]}
  ((${#row} == 16)) || { echo "$map: row $((16 - y)) is not 16 pixels" >&2; exit 1; }
  for ((x = 0; x < 16; x++)); do
    rgb=${colour[${row:x:1}]:?unknown colour ${row:x:1}}
    bytes+=($((16#${rgb:4:2})) $((16#${rgb:2:2})) $((16#${rgb:0:2})))
  done
done
# Mask bitmap, 1 bit per pixel (1 = transparent), rows padded to 4 bytes.
for ((y = 15; y >= 0; y--)); do
  row=${rows[y]} bits=0
  for ((x = 0; x < 16; x++)); do
    [[ ${row:x:1} == . ]] && bits=$((bits | (1 << (15 - x))))
  done
  bytes+=($((bits >> 8)) $((bits & 255)) 0 0)
done
printf "$(printf '\\x%02x' "${bytes[@]}")" > "$out"
