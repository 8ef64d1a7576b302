#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers with clang in a build folder of their own and
# runs each for a while, starting from its seeds: files made by the test fixtures (the test
# discs' IFOs, the media's AC3 and MPEG-2 streams, the small Windows executables) and the
# corpus kept in fuzz/corpus/TARGET (the stand-ins' outputs, and the regression files of
# earlier findings). Fails when a target finds a crash, a leak, a hang or an input that takes
# more memory than its size justifies (kept in BUILD_FOLDER/artifacts); the other targets
# still run. The targets run side by side, one a core. An input is a hang when it outlasts
# 30 seconds in the run and again on its own: the readers take milliseconds, but a machine
# busy with other builds stretches the wall clock.
#
# Usage: fuzz/run_fuzz.sh [SECONDS] [BUILD_FOLDER] [TARGET...]   (defaults: 10, build/fuzz,
#        every target; TARGET as in fuzz/CMakeLists.txt, such as ifo_reader)
# A long run of one target: fuzz/run_fuzz.sh 1800 build/fuzz ifo_patch
# VELUNDRA_DISCS and VELUNDRA_MEDIA may name folders of test discs and media already made;
# otherwise they are made in the build folder (tests/fixtures). VELUNDRA_JOBS limits the
# build's parallel jobs and the targets run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

seconds=${1:-10}
dir=${2:-build/fuzz}
shift $(($# < 2 ? $# : 2))
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    targets=($(sed -n 's/^velundra_fuzz_target(\([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt))
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# A folder already configured for fuzzing (the test command's build) is built as it is.
if ! grep -qs '^VELUNDRA_FUZZ:BOOL=ON$' "$dir/CMakeCache.txt"; then
    CC=clang-16 CXX=clang++-16 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELUNDRA_TESTS=OFF -DVELUNDRA_BENCH=OFF -DVELUNDRA_FUZZ=ON >/dev/null
fi
build_targets=()
for t in "${targets[@]}"; do
    build_targets+=("velundra_${t}_fuzz")
done
cmake --build "$dir" --target "${build_targets[@]}" -j "${VELUNDRA_JOBS:-$(nproc)}"

discs=${VELUNDRA_DISCS:-}
if [[ -z "$discs" || ! -d "$discs" ]]; then
    discs=$dir/discs
    if [[ ! -f "$discs/made" ]]; then
        bash tests/fixtures/make_discs.sh "$discs" >/dev/null
        touch "$discs/made"
    fi
fi
media=${VELUNDRA_MEDIA:-}
if [[ -z "$media" || ! -d "$media" ]]; then
    media=$dir/media
    if [[ ! -f "$media/made" ]]; then
        bash tests/fixtures/make_media.sh "$media" "$discs" >/dev/null
        touch "$media/made"
    fi
fi
if [[ ! -f "$dir/crafted/made" ]]; then
    bash tests/fixtures/make_crafted_ifos.sh "$dir/crafted" >/dev/null
    touch "$dir/crafted/made"
fi
if [[ ! -f "$dir/pe/made" ]]; then
    bash tests/fixtures/make_pe_fixtures.sh "$dir/pe" >/dev/null
    touch "$dir/pe/made"
fi

# The input of a target that reads two files: the first one's length in four bytes
# (big-endian), the first file, the second (fuzz/fuzz_frame.h, SplitPair).
pair() {
    local first=$1 second=$2 out=$3 n
    n=$(stat -c %s "$first")
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((n >> 24 & 255)) $((n >> 16 & 255)) \
        $((n >> 8 & 255)) $((n & 255)))" >"$out"
    cat "$first" "$second" >>"$out"
}

# The beginning of a stream: the headers the readers look at stand there.
head_of() {
    head -c 8192 "$1" >"$2"
}

# Seeds made from the fixtures, for the targets that read disc and media files.
make_seeds() {
    local target=$1 seeds=$2 d name
    case $target in
        ifo_reader)
            find "$discs" -path '*/VIDEO_TS/*.IFO' -print0 | while IFS= read -r -d '' f; do
                cp "$f" "$seeds/$(basename "$(dirname "$(dirname "$f")")")_$(basename "$f")"
            done
            cp "$dir/crafted/"*.IFO "$seeds/"
            ;;
        ifo_patch)
            for d in "$discs"/*/VIDEO_TS; do
                for f in "$d"/*.IFO; do
                    name=$(basename "$(dirname "$d")")_$(basename "$f")
                    pair "$f" "$f" "$seeds/$name"
                done
            done
            for name in VIDEO_TS.IFO VTS_01_0.IFO; do
                pair "$discs/ntsc/VIDEO_TS/$name" "$discs/authored/VIDEO_TS/$name" \
                    "$seeds/ntsc_authored_$name"
            done
            ;;
        sector_update)
            for d in "$discs"/*/VIDEO_TS; do
                if [[ -f "$d/VIDEO_TS.IFO" && -f "$d/VTS_01_0.IFO" ]]; then
                    pair "$d/VIDEO_TS.IFO" "$d/VTS_01_0.IFO" \
                        "$seeds/$(basename "$(dirname "$d")")"
                fi
            done
            ;;
        ac3_header)
            for f in "$media"/ac3/*.ac3; do head_of "$f" "$seeds/$(basename "$f")"; done
            ;;
        m2v_header)
            find "$media/video" -name '*.m2v' -print0 | while IFS= read -r -d '' f; do
                head_of "$f" "$seeds/$(basename "$(dirname "$f")")_$(basename "$f")"
            done
            ;;
        pe_version | locator_version)
            find "$dir/pe" -type f -iname '*.exe' -exec cp {} "$seeds/" \;
            ;;
        nav_pack)
            for d in menus_ntsc menus_pal; do
                for f in "$discs/$d"/VIDEO_TS/*_0.VOB "$discs/$d"/VIDEO_TS/VIDEO_TS.VOB; do
                    if [[ -f "$f" ]]; then
                        head -c 65536 "$f" >"$seeds/${d}_$(basename "$f")"
                    fi
                done
            done
            ;;
        muxman_splice)
            # A menu VOB as Muxman's output of one VOB id, with its source IFO.
            for d in menus_ntsc menus_pal; do
                head -c 65536 "$discs/$d/VIDEO_TS/VIDEO_TS.VOB" >"$seeds/vob"
                pair "$seeds/vob" "$discs/$d/VIDEO_TS/VIDEO_TS.IFO" "$seeds/$d"
                rm "$seeds/vob"
            done
            ;;
    esac
}

# How long an input may grow: room past the largest seed of each kind.
max_len() {
    case $1 in
        ifo_reader) echo 65536 ;;
        ifo_patch | sector_update) echo 131072 ;;
        pe_version | locator_version) echo 262144 ;;
        muxman_splice) echo 131072 ;;
        nav_pack) echo 65536 ;;
        *) echo 16384 ;;
    esac
}

# Stacks of findings with function names and lines.
ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
export ASAN_SYMBOLIZER_PATH

# Whether the input that timed out runs within the limit on its own (the fuzzer was starved).
timeout=30
not_a_hang() {
    local input
    input=$(ls "$2"/timeout-* 2>/dev/null | head -n 1)
    [[ -n "$input" ]] &&
        ASAN_OPTIONS=detect_leaks=1 "$dir/fuzz/velundra_${1}_fuzz" -timeout="$timeout" \
            "$input" >/dev/null 2>&1
}

# One target's run; its verdict goes to $dir/$t.verdict: "ok", or what failed.
run_target() {
    local t=$1 seeds corpus artifacts kept folders
    seeds=$dir/seeds/$t
    corpus=$dir/corpus/$t
    artifacts=$dir/artifacts/$t
    kept=$source/fuzz/corpus/$t
    rm -rf "$seeds"
    mkdir -p "$seeds" "$corpus" "$artifacts"
    make_seeds "$t" "$seeds"
    folders=("$corpus" "$seeds")
    if [[ -d "$kept" ]]; then
        folders+=("$kept")
    fi
    if [[ -z "$(ls -A "${folders[@]:1}")" ]]; then
        echo "no seeds" >"$dir/$t.verdict"
        return
    fi
    rm -f "$artifacts"/timeout-*
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$dir/fuzz/velundra_${t}_fuzz" -max_total_time="$seconds" -timeout="$timeout" \
        -rss_limit_mb=2048 -max_len="$(max_len "$t")" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "${folders[@]}" \
        >"$dir/$t.log" 2>&1; then
        echo ok >"$dir/$t.verdict"
    elif grep -q '^SUMMARY: libFuzzer: timeout' "$dir/$t.log" && not_a_hang "$t" "$artifacts"; then
        echo "busy" >"$dir/$t.verdict"
    else
        echo "finding" >"$dir/$t.verdict"
    fi
}

# The targets run side by side, one a core, each for its own SECONDS.
jobs=${VELUNDRA_JOBS:-$(nproc)}
running=0
for t in "${targets[@]}"; do
    rm -f "$dir/$t.verdict"
    if [[ $running -ge $jobs ]]; then
        wait -n || true
        running=$((running - 1))
    fi
    run_target "$t" &
    running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
    verdict=$(cat "$dir/$t.verdict" 2>/dev/null || echo "did not run")
    echo "== $t: $seconds s: $verdict"
    case $verdict in
        ok) grep -E '^stat::number_of_executed_units|^Done ' "$dir/$t.log" || true ;;
        busy) echo "$t: an input outlasted ${timeout} s only while the machine was busy" \
                   "(alone it takes less); not a hang" ;;
        "no seeds") echo "$0: no seeds for $t" >&2; failed+=("$t") ;;
        *) tail -n 60 "$dir/$t.log" >&2; failed+=("$t") ;;
    esac
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "$0: findings in: ${failed[*]} (inputs in $dir/artifacts)" >&2
    exit 1
fi
echo "$0: ${#targets[@]} targets ran without findings"
