#!/usr/bin/env bash
# Installs what is needed, builds Velundra and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --run
# An optimised build with the default compiler; the tests build their own (scripts/test.sh).
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELUNDRA_TESTS=OFF
cmake --build build/release -j "$(nproc)"
exec build/release/src/velundra "$@"
