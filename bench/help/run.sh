#!/usr/bin/env bash
# Help page time: the mean over every shipped page, the window already open.
# Target: under 100 ms a page. BUILD_DIR needs help_bench from an optimised build.
set -euo pipefail
build=${1:-build/bench}
"$build/bench/help/help_bench" --benchmark_counters_tabular=true
