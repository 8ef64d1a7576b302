# The build folder for the scripts that run what the test command built (demo.sh,
# screenshots.sh). Sourced, with the caller's build-folder argument (empty when none);
# expects root (the project). Sets build: the folder named, else the first of the test
# command's build folders that holds the program. Ends the caller with a message when there
# is none. The test command's build runs under the sanitizers: the programs started from it
# leave out the leaks of system libraries that the tests leave out.
# Usage: source "$root/scripts/test_build.sh" "${1:-}"

# The build folders scripts/test.sh makes, in the order they are tried.
test_builds=(build/test)
if [[ -n ${1:-} ]]; then
    build=$(cd "$1" && pwd)
else
    build=
    for folder in "${test_builds[@]}"; do
        if [[ -x $root/$folder/src/velundra ]]; then
            build=$root/$folder
            break
        fi
    done
    if [[ -z $build ]]; then
        echo "$0: no build with the program in ${test_builds[*]} (run scripts/test.sh first, or name a build folder)" >&2
        exit 1
    fi
fi
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitizers/lsan_suppressions.txt}
