#!/usr/bin/env bash
# Kills a whole job at every start of every outside program in turn, not only at the
# first start of each stage's programs per title set as the test suite does, and checks
# that each job resumed from its recovery log ends with the disc the uninterrupted job
# makes.
# Usage: scripts/restart_matrix.sh [BUILD_DIR] (default build/plain, a build without the
# sanitizers). Takes hours, not minutes: one interrupted and one resumed job per start.
# VELUNDRA_RESTART_MATRIX=stages interrupts only at the first start of each stage's
# programs per title set. VELUNDRA_RESTART_MATRIX_BY=stop stops the job there instead of
# killing it (SIGTERM and the window's Stop button in turn), on both authoring roads
# (Scenarist after PgcDemux, Muxman after DVD Decrypter), and checks as well that the stop
# added no line to the recovery log. Then the reverse road's write-back is killed at every
# one of its steps, not only at the few the test suite picks.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build/plain}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$dir" -j "$(nproc)" --target pipeline_tests velundra_job_runner
cd "$dir"
VELUNDRA_RESTART_MATRIX=${VELUNDRA_RESTART_MATRIX:-full} ctest -R 'RestartMatrixBlock' --timeout 0 --output-on-failure
VELUNDRA_REVERSE_KILLS=every ctest -R 'ReverseWriteBackKilled' --timeout 0 --output-on-failure
