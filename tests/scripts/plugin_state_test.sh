#!/usr/bin/env bash
# Every global of the plug-in has its row in the state table, so that the one reset reaches
# it: lists the data the plug-in's object files define in namespace voxa and looks each name
# up in the table of src/plugin/plugin_state.cpp.
#   plugin_state_test.sh NM LIBRARY SOURCE_DIR
set -euo pipefail
nm=$1 lib=$2 src=$3
table=$(sed -n '/kPieces\[\] = {/,/^};/p' "$src/src/plugin/plugin_state.cpp" | grep -o '{"[^"]*"' | tr -d '{"' | tr ' ' '\n')
globals=$("$nm" -C "$lib" | awk '$2 ~ /^[BbDd]$/ && $3 ~ /^voxa::/ {print $NF}' | sed 's/.*:://' | sort -u)
[ -n "$globals" ] || { echo "plugin state: found no globals in $lib" >&2; exit 1; }
status=0
for name in $globals; do
  grep -qx "$name" <<<"$table" ||
    { echo "plugin state: $name is a global of the plug-in without a row in src/plugin/plugin_state.cpp" >&2; status=1; }
done
[ "$status" = 0 ] && echo "plugin state: each of the plug-in's $(wc -w <<<"$globals") globals has its row"
exit $status
