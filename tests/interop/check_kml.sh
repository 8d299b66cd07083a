#!/usr/bin/env bash
# Reads a KML document with real readers: check_kml.sh COUNT FILE.
# xmllint must find it well-formed, and ogrinfo (GDAL) must open it and list
# COUNT placemarks in all its layers together.
set -eu
want=$1 file=$2
xmllint --noout "$file"
info=$(ogrinfo -ro -al -so "$file")
got=$(printf '%s\n' "$info" | awk -F': ' '/^Feature Count:/ { n += $2 } END { print n + 0 }')
if [ "$got" != "$want" ]; then
  printf '%s\n' "$info"
  echo "check_kml: $got placemarks, expected $want"
  exit 1
fi
echo "$file: well-formed, $got placemarks"
