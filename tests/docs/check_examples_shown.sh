#!/usr/bin/env bash
# Usage: check_examples_shown.sh QUERIES_MD EXAMPLES_DIR [RESULT_TEXTS_CPP]
# Every file the reference shows after a marker line
#   <!-- example: <folder>/<file> -->
# must be, in the fenced block that follows the marker, exactly that file of
# EXAMPLES_DIR (without its CRs); every example folder's query file must be
# shown; and every entry of the result code table (RESULT_TEXTS_CPP) must
# have its row.
set -u
doc=$1
examples=$2
texts=${3:-}
fail=0
shown=()
while IFS= read -r rel; do
  shown+=("$rel")
  file=$examples/$rel
  if [ ! -f "$file" ]; then
    echo "FAIL the reference shows $rel, which is not in $examples"
    fail=1
    continue
  fi
  # The fenced block after the marker, without its fence lines.
  block=$(awk -v m="<!-- example: $rel -->" '
    $0 == m { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$doc")
  if [ "$block" != "$(tr -d '\r' <"$file")" ]; then
    echo "FAIL the reference's $rel differs from $file:"
    diff <(printf '%s\n' "$block") <(tr -d '\r' <"$file") | head -10
    fail=1
  fi
done < <(sed -n 's/^<!-- example: \(.*\) -->$/\1/p' "$doc")
for dir in "$examples"/*/; do
  name=$(basename "$dir")
  for q in query.ini query.xml; do
    [ -f "$dir/$q" ] || continue
    if [[ ! " ${shown[*]:-} " == *" $name/$q "* ]]; then
      echo "FAIL the reference does not show $name/$q"
      fail=1
    fi
  done
done
# Every entry of the result code table has its row in the reference:
# "| code | <function> | text |".
if [ -n "$texts" ]; then
  while IFS='|' read -r code text; do
    if ! grep -qF "| $code | " "$doc" || ! grep -F "| $code | " "$doc" | grep -qF "| $text |"; then
      echo "FAIL the reference has no row for code $code: $text"
      fail=1
    fi
  done < <(sed -n 's/^ *{\([0-9]*\), [^,]*, "\(.*\)"},$/\1|\2/p' "$texts" | sed 's/\\"/"/g')
fi
[ ${#shown[@]} -gt 0 ] || { echo "FAIL the reference shows no example"; fail=1; }
exit $fail
