#!/usr/bin/env bash
# Start-up time: process start to the main window shown, under Xvfb, median of
# several runs, next to a minimal Qt Widgets program measured the same way.
# Usage: bench/startup/run.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder}
runs=${RUNS:-15}
home=$(mktemp -d)
trap 'rm -rf "$home"; [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true' EXIT

if [ -z "${DISPLAY:-}" ]; then
  display=:97
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xpid=$!
  export DISPLAY=$display
  sleep 1
fi

median_ms() { # command...
  local times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

# A first run creates the application folder; later runs are ordinary starts.
LUMORA_HOME=$home LUMORA_EXIT_AFTER_SHOW=1 "$build/lumora" >/dev/null 2>&1 || true
lumora=$(median_ms env LUMORA_HOME="$home" LUMORA_EXIT_AFTER_SHOW=1 "$build/lumora")
floor=$(median_ms "$build/bench/qt_minimal_window")
ratio=$(awk -v a="$lumora" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
echo "startup: lumora ${lumora} ms, minimal Qt window ${floor} ms, ratio ${ratio} (target <= 2.00)"
