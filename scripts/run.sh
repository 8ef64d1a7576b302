#!/usr/bin/env bash
# Installs what is needed, builds Velundra and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELUNDRA_TESTS=OFF
cmake --build build/release -j "$(nproc)"
exec build/release/src/velundra "$@"
