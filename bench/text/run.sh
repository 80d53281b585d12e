#!/usr/bin/env bash
# The plain-text view against less on a 200 MB log, whole processes, warm
# page cache, medians of RUNS (5) runs taken in turns:
#  - first screen: openFile to the first screen painted (target < 500 ms);
#  - to the end: text_open_bench (start, show the view, open, index to the
#    end, exit) against `less +Gq` (start, jump to the end, quit), ratio of
#    the whole processes (target <= 1.50);
#  - peak resident memory of text_open_bench against the file's size
#    (target < 2.00).
#
# Making less really go to the end: with its output not a terminal less only
# copies the file, so it runs on a pseudo-terminal made by script(1). On a
# terminal, +G jumps to the end and, as less numbers lines unless told -n,
# reads the whole file to count them ("Calculating line numbers" in its
# output); the q after it quits as soon as the last screen is drawn. The run
# checks that the screen less drew holds the file's last line. LESS and
# LESSOPEN are cleared so no user option or input filter changes the work.
#
# BUILD_DIR needs text_open_bench from an optimised build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DLUMORA_BUILD_BENCH=ON -DLUMORA_BUILD_TESTS=OFF
#   cmake --build build/release --target text_open_bench
# Usage: bench/text/run.sh BUILD_DIR   (SIZE_MB=200 RUNS=5 BENCH_DATA=...)
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
bench=$build/bench/text_open_bench
runs=${RUNS:-5}
size_mb=${SIZE_MB:-200}
data=${BENCH_DATA:-$build/bench-data}/text
mkdir -p "$data"
log=$data/log-${size_mb}mb.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ ! -s "$log" ] || [ ! -s "$log.last" ]; then
  python3 "$here/make_log.py" "$log" "$size_mb" >"$log.last"
fi
last_id=$(cat "$log.last")
bytes=$(stat -c %s "$log")
cat "$log" >/dev/null # in the page cache for both

source "$here/../common.sh"
wall_ms() { # command...: its wall time in ms
  local t0 t1
  t0=$(date +%s%N)
  "$@"
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
run_less() {
  env -u LESSOPEN -u LESSCLOSE LESS= LESSHISTFILE=- TERM=xterm \
    script -qc "less +Gq '$log'" /dev/null </dev/null >"$work/less-screen"
}
run_lumora() {
  QT_QPA_PLATFORM=offscreen "$bench" "$log" "id=$last_id" >"$work/lumora-$i"
}

for i in $(seq "$runs"); do
  wall_ms run_less >>"$work/less"
  grep -aq "id=$last_id" "$work/less-screen" || { echo "less did not show the last line" >&2; exit 1; }
  wall_ms run_lumora >>"$work/lumora"
done
grep -aq "Calculating line numbers" "$work/less-screen" || echo "note: less did not say it counted lines"
[ "$(value found "$work"/lumora-1)" -ge 0 ] || { echo "the view did not find the last line" >&2; exit 1; }

less_ms=$(median <"$work/less")
lumora_ms=$(median <"$work/lumora")
first=$(value first_paint_ms "$work"/lumora-* | median)
index=$(value index_ms "$work"/lumora-* | median)
start=$(value start_ms "$work"/lumora-* | median)
find_ms=$(value find_ms "$work"/lumora-* | median)
hwm=$(value hwm_kb "$work"/lumora-* | sort -n | tail -1)
echo "text file: $((bytes / 1048576)) MiB, $(value lines "$work"/lumora-1) lines"
echo "text first screen: $first ms from openFile to the first screen painted (target < 500 ms)"
echo "text to the end: lumora $lumora_ms ms whole process (index complete $index ms after openFile," \
  "process start to shown view $start ms), less +G $less_ms ms, ratio $(ratio "$lumora_ms" "$less_ms") (target <= 1.50)"
echo "  each run: lumora $(tr '\n' ' ' <"$work/lumora")ms; less $(tr '\n' ' ' <"$work/less")ms"
echo "text search for the last line's id from the start: $find_ms ms"
echo "text memory: peak resident $((hwm / 1024)) MiB for the $((bytes / 1048576)) MiB file," \
  "ratio $(ratio "$((hwm * 1024))" "$bytes") (target < 2.00)"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
