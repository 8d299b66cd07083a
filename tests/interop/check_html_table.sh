#!/usr/bin/env bash
# Checks an HTML export with real readers: check_html_table.sh [--fragment] ARGS... FILE
# HTML Tidy must report no errors (warnings about the page's old-style
# attributes are allowed), and headless Chromium must show the first table
# of the page as read_html_table.py ARGS expects. A fragment is first put
# into a minimal page.
set -eu
fragment=0
if [ "$1" = "--fragment" ]; then
  fragment=1
  shift
fi
file=${!#}
set -- "${@:1:$#-1}"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page=$work/page.html
if [ $fragment = 1 ]; then
  { printf '<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<title>fragment</title>\r\n</head>\r\n<body>\r\n'
    cat "$file"
    printf '</body>\r\n</html>\r\n'; } >"$page"
else
  cp "$file" "$page"
fi
# tidy: 0 clean, 1 warnings only, 2 errors.
status=0
tidy -errors -q "$page" 2>"$work/tidy.txt" || status=$?
if [ $status -ge 2 ] || grep -q 'Error:' "$work/tidy.txt"; then
  echo "tidy reports errors in $file:" >&2
  cat "$work/tidy.txt" >&2
  exit 1
fi
chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" --dump-dom "file://$page" \
  >"$work/dom.html" 2>"$work/chromium.txt" || { cat "$work/chromium.txt" >&2; exit 1; }
/usr/bin/python3 "$here/read_html_table.py" "$@" "$work/dom.html"
