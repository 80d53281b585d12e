#!/usr/bin/env bash
# The morph of two 1024 x 768 pictures with 10 line pairs: a 16-step
# sequence (target: under 2 s on two cores) and one warp, fast on all cores,
# fast on one, and by the plain definition (target: the fast warp at least
# 4 times the plain one). BUILD_DIR needs morph_bench from an optimised build.
set -euo pipefail
build=${1:-build/bench}
"$build/bench/morph/morph_bench" --benchmark_counters_tabular=true
