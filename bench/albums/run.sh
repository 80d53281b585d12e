#!/usr/bin/env bash
# The album store of 100 lists with 20,000 files: the store read, the album
# editor's load (read + tree, target < 300 ms) and save (tree walk + the
# atomic pair written, target < 200 ms).
#
# BUILD_DIR needs album_store_bench from an optimised build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DLUMORA_BUILD_BENCH=ON -DLUMORA_BUILD_TESTS=OFF
#   cmake --build build/release --target album_store_bench
set -euo pipefail
build=${1:?build folder}
"$build/bench/album_store_bench" --benchmark_counters_tabular=true
