#!/usr/bin/env bash
# Runs dvbatch on one golden case folder in a scratch copy and hands the
# output file to a real reader: run_export.sh DVBATCH CASE_DIR OUTPUT READER ARGS...
set -eu
dvbatch=$1 case_dir=$2 output=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -rL "$case_dir"/. "$work"/
rm -rf "$work/expected"
query=query.ini
[ -f "$work/query.xml" ] && query=query.xml
(cd "$work" && "$dvbatch" "$query")
"$@" "$work/$output"
