#!/usr/bin/env bash
# Measures the test command as a new machine runs it: a fresh clone of HEAD, no compiler
# cache, two cores. Prints each part's time and the whole.
#
# Usage: scripts/measure_test_time.sh [FOLDER]
#   FOLDER   where the clone is made (default: a new folder under $TMPDIR); it must not exist
#   CORES    the cores to run on (default: 0,1)
set -euo pipefail
cd "$(dirname "$0")/.."

cores=${CORES:-0,1}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velundra-measure.XXXXXX")
# The clone, its builds and the cache take about 15 GB: kept only when FOLDER was named.
if [[ $# -eq 0 ]]; then
    trap 'rm -rf "$scratch"' EXIT
else
    trap 'rm -rf "$scratch/ccache"' EXIT
fi
folder=${1:-$scratch/velundra}
git clone --quiet --no-hardlinks . "$folder"
log=$scratch/test.log
[[ $# -eq 0 ]] || log=$folder.log
echo "Measuring $(git rev-parse --short HEAD) in $folder on cores $cores (log: $log)"

start=$SECONDS
status=0
# An empty cache of its own, so that nothing an earlier build left is reused.
CCACHE_DIR=$scratch/ccache taskset -c "$cores" "$folder/scripts/test.sh" >"$log" 2>&1 || status=$?
whole=$((SECONDS - start))

grep '^### ' "$log" || true
[[ $status -eq 0 ]] || tail -n 40 "$log"
echo "### whole: $whole s ($((whole / 60)) min $((whole % 60)) s), exit status $status"
exit $status
