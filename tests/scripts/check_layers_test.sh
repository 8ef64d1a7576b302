#!/usr/bin/env bash
# The floor check fails on an include from a floor above and on two folders of one floor
# that include each other, naming file and line, and passes a tree that only looks down.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{core,model,scenarist,muxman,pipeline/demux}
printf '#include "core/a.h"\n' > "$tree/model/m.cpp"
printf '#include "model/m.h"\n#include "core/a.h"\n' > "$tree/pipeline/demux/d.cpp"
printf '#include "scenarist/s.h"\n' > "$tree/muxman/x.cpp"
: > "$tree/core/a.h"
"$check" "$tree" || { echo "a tree that only looks down was refused"; exit 1; }

printf '// below\n#include "pipeline/demux/d.h"\n' > "$tree/core/b.cpp"
if out=$("$check" "$tree"); then echo "an upward include passed"; exit 1; fi
grep -q '^core/b.cpp:2: core includes "pipeline/demux/d.h"' <<<"$out" || { echo "$out"; exit 1; }
rm "$tree/core/b.cpp"

printf '#include "muxman/x.h"\n' > "$tree/scenarist/s.cpp"
if out=$("$check" "$tree"); then echo "two folders including each other passed"; exit 1; fi
grep -q 'muxman and scenarist include each other' <<<"$out" || { echo "$out"; exit 1; }
echo "floor check ok"
