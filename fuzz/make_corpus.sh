#!/usr/bin/env bash
# Builds the seed corpus of every fuzz target from the golden cases:
#   fuzz/make_corpus.sh OUT_DIR
# makes OUT_DIR/<target>/ (target as in fuzz_<target>):
#   reader     every DV file of the cases, inputs and expected outputs, and of tests/data
#   exporters  the same DV files
#   xml_query  every query.xml
#   ini_query  every query.ini
#   profile    every query.ini
#   selection  for every selvalues INI case: its selection strings (one line,
#              ";" between variables), once alone and once followed by its table
#   table_edits  an argument line (positions, decimals, option digits, names)
#              followed by each table of tests/data/edits
# Links to shared fixtures are followed. Files are named <function>_<case>...
set -eu
out=${1:?usage: make_corpus.sh OUT_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
cases=$root/tests/cases

mkdir -p "$out"/{reader,exporters,xml_query,ini_query,profile,selection,table_edits}

# The selection strings of an INI query: the Value keys of [Var1] ... in
# order, joined with ","; ELIM entries add nothing; variables joined with ";".
selection_line() {
  awk -F= '
    { sub(/\r$/, "") }
    /^\[/ { section = tolower($0); gsub(/[][ ]/, "", section); next }
    section ~ /^var[0-9]+$/ && tolower($1) ~ /^value[0-9]+$/ {
      n = substr(section, 4) + 0
      if (n > last) last = n
      if (toupper($2) != "ELIM") s[n] = (s[n] == "" ? "" : s[n] ",") $2
    }
    END { for (i = 1; i <= last; i++) printf "%s%s", (i > 1 ? ";" : ""), s[i] }' "$1"
}

for dv in "$root"/tests/data/*.dv "$root"/tests/data/export/*.dv; do
  cp -L "$dv" "$out/reader/data_$(basename "$dv")"
done

for dir in "$cases"/*/*/; do
  dir=${dir%/}
  name=$(basename "$(dirname "$dir")")_$(basename "$dir")
  while IFS= read -r -d '' dv; do
    rel=${dv#"$dir"/}
    cp -L "$dv" "$out/reader/${name}_${rel//\//_}"
  done < <(find "$dir" -iname '*.dv' -print0)

  [ -f "$dir/query.xml" ] && cp "$dir/query.xml" "$out/xml_query/$name.xml"
  [ -f "$dir/query.ini" ] || continue
  cp "$dir/query.ini" "$out/ini_query/$name.ini"
  cp "$dir/query.ini" "$out/profile/$name.ini"

  grep -qix 'function=selvalues' <(tr -d '\r' <"$dir/query.ini") || continue
  line=$(selection_line "$dir/query.ini")
  printf '%s' "$line" >"$out/selection/$name"
  infile=$(tr -d '\r' <"$dir/query.ini" | sed -n 's/^infile=//Ip' | head -1)
  if [ -n "$infile" ] && [ -f "$dir/$infile" ]; then
    { printf '%s\n' "$line"; cat "$dir/$infile"; } >"$out/selection/${name}_table"
  fi
done

cp "$out"/reader/. "$out"/exporters/ -r
for dv in "$root"/tests/data/edits/*.dv; do
  for arg in 1,2 3 20 "area;sex;year"; do
    { printf '%s\n' "$arg"; cat "$dv"; } >"$out/table_edits/$(basename "$dv" .dv)_${arg//[^0-9a-z]/_}"
  done
done

for target in "$out"/*/; do
  echo "$(basename "$target"): $(find "$target" -type f | wc -l) seeds"
done
