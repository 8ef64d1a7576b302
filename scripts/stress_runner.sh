#!/usr/bin/env bash
# Repeats the tests of everything that starts outside programs (the runner, the guard that
# ends them when their starter is killed, ShellAndWait, batch files, windows on the X
# display) many times in a row while every core is busy, in the plain build and in the
# AddressSanitizer/UndefinedBehaviorSanitizer build: a test that fails only on a busy
# machine shows here before it blocks a landing.
# Usage: scripts/stress_runner.sh [REPEATS] (default 50)
# The load (stress-ng, installed when missing) lasts only as long as the tests of one build
# and never more than ten minutes.
set -euo pipefail
cd "$(dirname "$0")/.."

repeats=${1:-50}
scripts/setup.sh --stress
cores=$(nproc)
pattern='ProcessRunner|ProgramGuard|ProcessTable|ShellAndWait|BatchFile|TopWindows'

stress_pid=
stop_load() {
    if [[ -n "$stress_pid" ]]; then
        kill "$stress_pid" 2>/dev/null || true
        wait "$stress_pid" 2>/dev/null || true
        stress_pid=
    fi
}
trap stop_load EXIT

under_load() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$cores"
    stress-ng --cpu "$cores" --timeout 600s --quiet &
    stress_pid=$!
    local status=0
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest -R "$pattern" --repeat "until-fail:$repeats" \
        -j $((2 * cores)) --timeout 300 --output-on-failure) || status=$?
    stop_load
    return "$status"
}

under_load build/plain -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The test command's own build (scripts/test.sh): clang with the sanitizers.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    CC=clang-16 CXX=clang++-16 under_load build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DVELUNDRA_WERROR=ON -DVELUNDRA_SANITIZE=ON -DVELUNDRA_FUZZ=ON
echo "The runner's tests passed $repeats times in a row under load in both builds."
