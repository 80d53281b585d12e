#!/usr/bin/env bash
# The slide-show video export against ffmpeg: a 20-picture show of 60 s at
# 1920 x 1080 and 30 frames per second (1800 frames, H.264 through libx264,
# preset veryfast, CRF 20, yuv420p) by show_export_bench, and ffmpeg encoding
# 1800 raw 32-bit frames of the same size with the same settings. Target:
# the export takes at most ffmpeg's time plus the pictures' decode time.
#
# BUILD_DIR needs show_export_bench and the module lumora-show-export from an
# optimised build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DLUMORA_BUILD_BENCH=ON -DLUMORA_BUILD_TESTS=OFF
#   cmake --build build/release --target show_export_bench lumora-show-export
set -euo pipefail
build=${1:?build folder}
data=${BENCH_DATA:-$build/bench-data}/show-export
mkdir -p "$data"

ours=$("$build/bench/show_export_bench" "$data")
read -r _ export _ _ decode _ <<<"$ours"
# Two inputs bound the show's content: one raw photo frame repeated (a
# show's stills) and a moving test picture (harder than any transition).
ffmpeg -v error -y -i "$data/show00.jpg" -vf scale=1920:1080 -pix_fmt bgra -f rawvideo "$data/frame.raw"
encode() {
  local start
  start=$(date +%s.%N)
  ffmpeg -v error -y "$@" -frames:v 1800 -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p \
    -movflags +faststart "$data/peer.mp4"
  echo "$(date +%s.%N) - $start" | bc
}
still=$(encode -stream_loop -1 -f rawvideo -pix_fmt bgra -s 1920x1080 -r 30 -i "$data/frame.raw")
moving=$(encode -f lavfi -i "testsrc2=size=1920x1080:rate=30,format=bgra")
python3 - "$export" "$decode" "$still" "$moving" <<'PY'
import sys
export, decode, still, moving = map(float, sys.argv[1:])
print(f"20-picture 60 s 1080p30 show: export {export:.1f} s, decoding its pictures {decode:.1f} s")
for name, peer in (("still raw frames", still), ("moving raw frames", moving)):
    print(f"  ffmpeg on 1800 {name}: {peer:.1f} s; ratio export / (ffmpeg + decode) "
          f"{export / (peer + decode):.2f} (target <= 1.00)")
PY
