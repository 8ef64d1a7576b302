#!/usr/bin/env bash
# Installs what is needed, builds Velundra and runs the whole test suite twice: a plain
# build, then one with AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz
# targets briefly.
#
# Usage: scripts/test.sh [--full]
# The tests that take a disc through the stand-ins of the outside programs (ctest label
# "long") spend their time in those stand-ins, not in our code: the sanitizer pass leaves
# them out but for one whole job (label "also_sanitized"). --full runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."

full=0
for option in "$@"; do
    case "$option" in
        --full) full=1 ;;
        *) echo "test.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

scripts/setup.sh
# The source folders keep to their floors before anything is compiled.
scripts/check_layers.py
jobs=$(nproc)

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}
run_tests() {
    local dir=$1
    shift
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300 "$@")
}

build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_tests build/test

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [[ $full -eq 1 ]]; then
    build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVELUNDRA_SANITIZE=ON -DVELUNDRA_LONG_TESTS=ON
    run_tests build/sanitize
else
    build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVELUNDRA_SANITIZE=ON -DVELUNDRA_LONG_TESTS=OFF
    run_tests build/sanitize -LE long
    run_tests build/sanitize -L also_sanitized
fi
unset ASAN_OPTIONS UBSAN_OPTIONS

# Every reader of outside files against arbitrary bytes for a few seconds, seeded with the
# fixtures' files; any crash, leak, time-out or runaway memory fails the run.
VELUNDRA_DISCS="$PWD/build/test/tests/discs" VELUNDRA_MEDIA="$PWD/build/test/tests/media" \
    fuzz/run_fuzz.sh 10 build/fuzz
