#!/usr/bin/env bash
# Times `lumora-batch find` for the JPEG kind against find(1) with the same
# masks on a tree of 200,000 files in 20,000 folders, warm cache, and reports
# the ratio of the mean times and both peak resident sizes; then how long a
# stop takes.
#
#   bench/walker/run.sh [BUILD_DIR] [TREE_DIR]
#
# BUILD_DIR defaults to build/walker-rel (configure it with
# -DCMAKE_BUILD_TYPE=Release -DLUMORA_BUILD_TESTS=OFF); TREE_DIR to
# /tmp/lumora-walker-bench, made once and kept for later runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/walker-rel}
tree=${2:-/tmp/lumora-walker-bench}
batch=$build/src/batch/lumora-batch
[ -x "$batch" ] || { echo "no $batch: build the Release tree first" >&2; exit 1; }

if [ ! -d "$tree" ]; then
    echo "making $tree ..."
    python3 "$here/make_tree.py" "$tree"
fi
echo "tree: $(find "$tree" -type d | wc -l) folders, $(find "$tree" -type f | wc -l) files"

# The JPEG kind's wildcard list, "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2".
lumora_cmd="$batch find --kind 0 --start $tree"
find_cmd="find $tree ( -iname *.jpg -o -iname *.jpe -o -iname *.jpeg -o -iname *.j2k -o -iname *.jp2 )"

# Same files, whatever the order.
if ! cmp -s <($lumora_cmd | sort) <(set -f; $find_cmd | sort); then
    echo "lumora-batch and find disagree on the files found" >&2
    exit 1
fi
echo "both list $($lumora_cmd | wc -l) files"

json=$(mktemp)
trap 'rm -f "$json"' EXIT
if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 3 --runs 20 --export-json "$json" \
        -n lumora-batch "$lumora_cmd" -n find "$find_cmd" >/dev/null
    read -r t_lumora t_find < <(python3 -c '
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
print(r["lumora-batch"]["mean"], r["find"]["mean"])' "$json")
else
    timeit() { # mean seconds over 20 runs after 3 warm-ups
        local i s e total=0
        for i in 1 2 3; do "$@" >/dev/null; done
        for i in $(seq 20); do
            s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N)
            total=$((total + e - s))
        done
        python3 -c "print($total / 20 / 1e9)"
    }
    t_lumora=$(timeit $lumora_cmd)
    t_find=$(set -f; timeit $find_cmd)
fi

rss() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }
rss_lumora=$(rss $lumora_cmd)
rss_find=$(set -f; rss $find_cmd)

# Stop: SIGINT sets the walk's stop flag; time from the signal to the end of
# the process (output flushed), at several points of a walk of the tree.
worst_stop_us=0
for delay in 0.10 0.15 0.20 0.25 0.30 0.35 0.40 0.45; do
    "$batch" find --kind 37 --start "$tree" >/dev/null &
    pid=$!
    sleep "$delay"
    s=$(date +%s%N)
    kill -INT "$pid" 2>/dev/null || true
    wait "$pid" || true
    e=$(date +%s%N)
    us=$(((e - s) / 1000))
    [ "$us" -gt "$worst_stop_us" ] && worst_stop_us=$us
done

python3 - "$t_lumora" "$t_find" "$rss_lumora" "$rss_find" "$worst_stop_us" <<'PY'
import sys
tl, tf, rl, rf = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
print(f"lumora-batch find: {tl*1000:7.1f} ms   peak RSS {rl/1024:6.1f} MB")
print(f"find             : {tf*1000:7.1f} ms   peak RSS {rf/1024:6.1f} MB")
print(f"ratio (lumora-batch / find): {tl/tf:.2f}   target <= 1.00; RSS target < 50 MB")
print(f"stop: worst {int(sys.argv[5])/1000:.1f} ms from SIGINT to exit over 8 points of a walk   target < 100 ms")
PY
