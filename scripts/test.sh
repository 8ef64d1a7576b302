#!/usr/bin/env bash
# Installs what is needed, builds Velundra and the test suite once with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer (the readers' libraries also with the
# fuzzer's coverage), runs every test in that build, then each fuzz target of the same build
# briefly. One build serves all three: the engine is compiled once and every test runs
# sanitized. Before that, GCC's front end checks the default build's files that use packed
# structs.
# scripts/run.sh builds the plain program with the default compiler.
#
# Usage: scripts/test.sh
# Each part's time is printed as it ends ("### set-up: 61 s"); scripts/measure_test_time.sh
# collects them.
set -euo pipefail
cd "$(dirname "$0")/.."

for option in "$@"; do
    echo "test.sh: unknown option $option" >&2
    exit 2
done

started=$SECONDS
part() {
    echo "### $1: $((SECONDS - started)) s"
    started=$SECONDS
}

scripts/setup.sh
# The source folders keep to their floors before anything is compiled.
scripts/check_layers.py
part set-up

# The default build's compiler, GCC, takes the files that use packed structs without a
# warning: its front end alone, seconds (scripts/gcc_syntax_check.py).
scripts/gcc_syntax_check.py
part gcc

jobs=$(nproc)
dir=build/test
CC=clang-16 CXX=clang++-16 cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DVELUNDRA_WERROR=ON -DVELUNDRA_SANITIZE=ON -DVELUNDRA_FUZZ=ON \
    -DVELUNDRA_UNITY_ENGINE=8
cmake --build "$dir" -j "$jobs"
part build

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300)
unset ASAN_OPTIONS UBSAN_OPTIONS
part tests

# Every reader of outside files against arbitrary bytes for a few seconds, seeded with the
# fixtures' files; any crash, leak, time-out or runaway memory fails the run.
VELUNDRA_DISCS="$PWD/$dir/tests/discs" VELUNDRA_MEDIA="$PWD/$dir/tests/media" \
    fuzz/run_fuzz.sh 10 "$dir"
part fuzz
