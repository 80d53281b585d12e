#!/usr/bin/env bash
# The show player's next slide, made ahead: a 24 MP JPEG decoded reduced to
# a 1920 x 1080 screen and composed with the show's look while a 1-second
# transition is drawn at 60 frames a second, as the player does. Target: the
# slide is ready before the next transition, 2 s later at the quickest pace
# (five runs; a figure of about 1000 ms means it was ready when the
# transition ended).
#
# BUILD_DIR needs slide_ahead_bench from an optimised build (see
# bench/media/run.sh for the configure line).
set -euo pipefail
build=${1:?build folder}
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
out=$(QT_QPA_PLATFORM=offscreen "$build/bench/slide_ahead_bench")
get() { awk -v k="$1" '$1 == k { print $2 }' <<<"$out"; }
echo "slide ahead, 24 MP JPEG to a 1920 x 1080 slide: ready after $(get slide_ready_median_ms) ms" \
  "(worst $(get slide_ready_worst_ms) ms) of the 2000 ms pace (target < 2000 ms);" \
  "the slide alone takes $(get slide_alone_ms) ms"
