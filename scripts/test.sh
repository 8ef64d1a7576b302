#!/usr/bin/env bash
# Installs what is needed, builds Velundra and runs the whole test suite twice: a plain
# build, then one with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# The source folders keep to their floors before anything is compiled.
scripts/check_layers.py
jobs=$(nproc)

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300)
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVELUNDRA_SANITIZE=ON

# The IFO reader against arbitrary bytes for about a minute, seeded with the test discs'
# IFOs; any crash, leak, time-out or runaway memory fails the run.
VELUNDRA_DISCS="$PWD/build/test/tests/discs" fuzz/run_fuzz.sh 60 build/fuzz
