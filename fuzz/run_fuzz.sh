#!/usr/bin/env bash
# Builds the IFO reader's libFuzzer target with clang in a build folder of its own and runs
# it for a while, starting from the IFO files of the test discs and the hand-made ones
# beside them. Fails when the fuzzer finds a crash, a leak, a time-out or an input that
# takes more memory than its size justifies (kept in ARTIFACTS).
#
# Usage: fuzz/run_fuzz.sh [SECONDS] [BUILD_FOLDER]     (defaults: 60, build/fuzz)
# VELUNDRA_DISCS may name a folder of test discs already made; otherwise they are made in
# the build folder (tests/fixtures/make_discs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
dir=${2:-build/fuzz}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

CC=clang-16 CXX=clang++-16 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELUNDRA_TESTS=OFF -DVELUNDRA_BENCH=OFF -DVELUNDRA_FUZZ=ON >/dev/null
cmake --build "$dir" --target velundra_ifo_fuzz -j "$(nproc)"

discs=${VELUNDRA_DISCS:-}
if [[ -z "$discs" || ! -d "$discs" ]]; then
    discs=$dir/discs
    if [[ ! -f "$discs/made" ]]; then
        bash tests/fixtures/make_discs.sh "$discs" >/dev/null
        bash tests/fixtures/make_crafted_ifos.sh "$discs/crafted"
        touch "$discs/made"
    fi
fi
seeds=$dir/seeds
corpus=$dir/corpus
artifacts=$dir/artifacts
mkdir -p "$seeds" "$corpus" "$artifacts"
find "$discs" -path '*/VIDEO_TS/*.IFO' -print0 | while IFS= read -r -d '' ifo; do
    cp "$ifo" "$seeds/$(basename "$(dirname "$(dirname "$ifo")")")_$(basename "$ifo")"
done
if [[ -d "$discs/crafted" ]]; then
    cp "$discs/crafted/"*.IFO "$seeds/"
fi
if [[ -z "$(ls -A "$seeds")" ]]; then
    echo "$0: no IFO files found in $discs" >&2
    exit 1
fi

# The IFOs of the test discs are 12 to 18 KB; room to grow past them.
ASAN_OPTIONS=detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$dir/fuzz/velundra_ifo_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds"
