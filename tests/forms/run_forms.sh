#!/usr/bin/env bash
# Runs one function of tests/forms/functions.txt on the same table written in
# several forms: usage run_forms.sh DVBATCH NAME.
#
# Good forms (exit status 0, and every file the run writes is the same):
#   plain  rows one to a line, a blank before each line end
#   bare   the same rows without the blank before the line end
#   keys   the KEYS form: rows led by their keys, the row of zeros left out
# A DV output of the KEYS form may keep that form; it is compared through the
# text of its cells (reltable) instead of its bytes. The statinfo documents
# name a variable's KEYS among its metadata: that line alone may differ.
#
# Faulty forms (the code as exit status, no output file, the input named on
# standard error, the result record in the error file):
#   short 195, long 196, token 197 (a token that is no number), keyrow 121
#   (a KEYS row whose key names no value)
set -u
dvbatch=$1
name=$2
here=$(cd "$(dirname "$0")" && pwd)
line=$(grep -P "^\Q$name\E\t" "$here/functions.txt")
[ -n "$line" ] || { echo "FAIL $name: not in functions.txt"; exit 1; }
output=$(cut -f2 <<<"$line")
keys=$(cut -f3 <<<"$line")
function=$(printf '%b' "$keys" | sed -n 's/^Function=//p')

keys_head=$(sed 's/^TIMEVAL/KEYS("region")=VALUES;\nTIMEVAL/' "$here/head.dv")
declare -A data=(
  [plain]=$'DATA=\n1.5 2 ".." 4 \n0 0 0 0 \n9 "-" 11.25 12;\n'
  [bare]=$'DATA=\n1.5 2 ".." 4\n0 0 0 0\n9 "-" 11.25 12;\n'
  [keys]=$'DATA=\n"North",1.5 2 ".." 4\n"East",9 "-" 11.25 12;\n'
  [short]=$'DATA=\n1.5 2 ".." 4\n0 0 0 0\n9 "-" 11.25;\n'
  [long]=$'DATA=\n1.5 2 ".." 4\n0 0 0 0\n9 "-" 11.25 12 13;\n'
  [token]=$'DATA=\n1.5 2 ".." 4\n0 0 0x 0\n9 "-" 11.25 12;\n'
  [keyrow]=$'DATA=\n"North",1.5 2 ".." 4\n"West",9 "-" 11.25 12;\n'
)
declare -A code=([short]=195 [long]=196 [token]=197 [keyrow]=121)

scratch=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$scratch"' EXIT; echo "$scratch" > /tmp/forms_last
fail=0

# Runs the function on form $1 in its own folder.
run_form() {
  local form=$1 dir=$scratch/$1
  mkdir -p "$dir"
  cp "$here/land.txt" "$here/area.agg" "$dir/"
  { if [ "$form" = keys ] || [ "$form" = keyrow ]; then printf '%s\n' "$keys_head"; else cat "$here/head.dv"; fi
    printf '%s' "${data[$form]}"; } | sed 's/$/\r/' >"$dir/in.dv"
  printf '[Files]\nInfile=in.dv\nOutfile=%s\nErrorfile=error.txt\n%b\n' "$output" "$keys" >"$dir/query.ini"
  (cd "$dir" && "$dvbatch" query.ini >.stdout 2>.stderr)
  echo $? >"$dir/.status"
  rm -f "$dir/in.dv" "$dir/query.ini" "$dir/land.txt" "$dir/area.agg"
}

# The cells of a DV output as text, through the reltable export.
cells_text() {
  local dir=$1 work
  work=$(mktemp -d -p "$scratch")
  cp "$dir/$output" "$work/t.dv"
  printf '[Files]\nInfile=t.dv\nOutfile=t.txt\n[Query]\nFunction=reltable\n' >"$work/q.ini"
  (cd "$work" && "$dvbatch" q.ini >/dev/null 2>&1 && cat t.txt)
}

for form in plain bare keys short long token keyrow; do run_form $form; done

for form in plain bare keys; do
  status=$(cat "$scratch/$form/.status")
  if [ "$status" != 0 ]; then
    echo "FAIL $name: the $form form ends with $status"; sed 's/^/  /' "$scratch/$form/.stderr"; fail=1
  fi
done
if ! diff -r "$scratch/plain" "$scratch/bare" >/dev/null; then
  echo "FAIL $name: rows without a trailing blank give other files"; diff -r "$scratch/plain" "$scratch/bare" | head -20; fail=1
fi
# The statinfo documents name the KEYS of a variable among its metadata: the
# only line in which the KEYS form may differ there.
for f in "$scratch"/keys/*.xml; do
  [ -e "$f" ] && sed -i '/^<keys valuesCodes="[a-z]*" \/>\r$/d' "$f"
done
if ! diff -r "$scratch/plain" "$scratch/keys" >/dev/null; then
  if [[ $output == *.dv ]] && diff -r -x "$output" "$scratch/plain" "$scratch/keys" >/dev/null &&
     [ "$(cells_text "$scratch/plain")" = "$(cells_text "$scratch/keys")" ]; then
    :  # the KEYS form kept, with the same cells
  else
    echo "FAIL $name: the KEYS form gives other files"; diff -r "$scratch/plain" "$scratch/keys" | head -20; fail=1
  fi
fi

for form in short long token keyrow; do
  dir=$scratch/$form
  want=${code[$form]}
  status=$(cat "$dir/.status")
  [ "$status" = "$want" ] || { echo "FAIL $name: the $form form ends with $status, not $want"; fail=1; }
  [ -e "$dir/$output" ] && { echo "FAIL $name: the $form form leaves $output"; fail=1; }
  grep -q 'in\.dv: line [0-9]*, byte [0-9]*: ' "$dir/.stderr" ||
    { echo "FAIL $name: the $form form does not name the input and the place:"; sed 's/^/  /' "$dir/.stderr"; fail=1; }
  record=$(cat "$dir/error.txt" 2>/dev/null)
  [ "$record" = "Error from $function: $want" ] || { echo "FAIL $name: the $form form records \"$record\""; fail=1; }
done

[ $fail = 0 ] && echo "ok   $name"
exit $fail
