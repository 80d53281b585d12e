#!/usr/bin/env bash
# Drawing and turning on large photos:
#  - stroke_bench: each move of a 40-pixel brush on a 24 MP picture, painted
#    and repainted in the view (target < 16 ms a move), fitted and at 100 %;
#  - a lossless quarter turn of a 24 MP JPEG by `lumora-batch apply` against
#    `jpegtran -rotate 90 -trim -copy all` on the same file, whole processes
#    (hyperfine, warm page cache); ratio Lumora / jpegtran (target <= 1.2).
#
# BUILD_DIR needs stroke_bench and lumora-batch from an optimised build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DLUMORA_BUILD_BENCH=ON -DLUMORA_BUILD_TESTS=OFF
#   cmake --build build/release --target stroke_bench lumora-batch
set -euo pipefail
build=${1:?build folder}
runs=${RUNS:-10}
data=${BENCH_DATA:-$build/bench-data}/drawing
mkdir -p "$data"

"$build/bench/stroke_bench" --benchmark_counters_tabular=true

photo=$data/photo24.jpg
if [ ! -f "$photo" ]; then
  gm convert -size 6000x4000 plasma:fractal -quality 90 "$photo"
fi
rm -rf "$data/out" && mkdir -p "$data/out"
hyperfine --warmup 2 --runs "$runs" --export-json "$data/turn.json" \
  -n lumora "rm -f $data/out/photo24.jpg; $build/src/batch/lumora-batch apply --op turn:90 --to jpg --dest $data/out $photo" \
  -n jpegtran "jpegtran -rotate 90 -trim -copy all -outfile $data/out/peer.jpg $photo" >/dev/null
python3 - "$data/turn.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
ours, peer = r["lumora"], r["jpegtran"]
print(f"lossless turn of a 24 MP JPEG: lumora-batch {ours*1000:.0f} ms, jpegtran {peer*1000:.0f} ms, ratio {ours/peer:.2f} (target <= 1.20)")
PY
