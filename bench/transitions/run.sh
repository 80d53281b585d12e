#!/usr/bin/env bash
# The slide-show transitions at 1920 x 1080: every one of the 212 drawn frame
# by frame through its run, with the frames per second of the slowest ten
# (target >= 60 fps each).
#
# BUILD_DIR needs transition_bench from an optimised build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DLUMORA_BUILD_BENCH=ON -DLUMORA_BUILD_TESTS=OFF
#   cmake --build build/release --target transition_bench
set -euo pipefail
build=${1:?build folder}
"$build/bench/transition_bench" --benchmark_counters_tabular=true "${@:2}"
