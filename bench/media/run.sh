#!/usr/bin/env bash
# The player and the slide-show video export, against peer tools:
#  - show: a 20-picture show of 60 s at 1920 x 1080 and 30 frames per second
#    (1800 frames, H.264 through libx264, preset veryfast, CRF 20, yuv420p)
#    by show_export_bench, and ffmpeg encoding 1800 raw 32-bit frames of the
#    same size with the same settings: the show's own frames (written to a
#    15 GB raw file first, read from the page cache), and two bounds, one
#    photo repeated and a moving test picture. The encoder's work depends
#    on what the frames show, so the show's own frames are the fair peer.
#    Target: the export takes at most ffmpeg's time plus the pictures'
#    decode time.
#  - frames: a 1080p30 H.264 file played in the play control for 20 s after
#    2 s of settling; the frames the stream should show, those decoded and
#    those painted. Target: no frame dropped in steady state.
#  - first: whole programs, process start to the video's first frame on the X
#    screen (screen_wait watches for the magenta block the test video
#    carries): Lumora opening the file into its player window against
#    ffplay -autoexit and gst-play-1.0 (installed through apt when missing),
#    medians of RUNS runs under one Xvfb started with -noreset.
#    Target: at most 1.5 times the faster peer.
#  - export: a 60 s selection of that file saved by stream copy, as the
#    player's Save Selection does, to AVI (what its dialog offers) and to MP4.
#    Target: under 1 s.
#
# BUILD_DIR needs show_export_bench, player_bench, screen_wait, lumora and the
# modules lumora-show-export and lumora-media-export from an optimised build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DLUMORA_BUILD_BENCH=ON -DLUMORA_BUILD_TESTS=OFF
#   cmake --build build/release
# Usage: bench/media/run.sh BUILD_DIR [show] [frames] [first] [export]
# (all when none is named)
set -euo pipefail
build=${1:?build folder}
shift
parts=${*:-show frames first export}
wants() { [[ " $parts " == *" $1 "* ]]; }
runs=${RUNS:-7}
data=${BENCH_DATA:-$build/bench-data}
mkdir -p "$data"
data=$(cd "$data" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true' EXIT
source "$(dirname "$0")/../common.sh"

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- the slide-show export -----------------------------------------------------
if wants show; then
  show=$data/show-export
  mkdir -p "$show"
  ours=$("$build/bench/show_export_bench" "$show")
  read -r _ export _ _ decode _ <<<"$ours"
  # Two inputs bound the show's content: one raw photo frame repeated (a
  # show's stills) and a moving test picture (harder than any transition).
  ffmpeg -v error -y -i "$show/show00.jpg" -vf scale=1920:1080 -pix_fmt bgra -f rawvideo "$work/frame.raw"
  encode() {
    local start
    start=$(date +%s.%N)
    ffmpeg -v error -y "$@" -frames:v 1800 -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p \
      -movflags +faststart "$work/peer.mp4"
    echo "$(date +%s.%N) - $start" | bc
  }
  still=$(encode -stream_loop -1 -f rawvideo -pix_fmt bgra -s 1920x1080 -r 30 -i "$work/frame.raw")
  moving=$(encode -f lavfi -i "testsrc2=size=1920x1080:rate=30,format=bgra")
  own=0
  free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
  if [ "$free_kb" -gt $((16 * 1024 * 1024)) ]; then
    "$build/bench/show_export_bench" "$show" --raw "$work/show.raw"
    cat "$work/show.raw" >/dev/null
    own=$(encode -f rawvideo -pix_fmt bgra -s 1920x1080 -r 30 -i "$work/show.raw")
    rm -f "$work/show.raw"
  else
    echo "  (no room for the show's 15 GB of raw frames in $work: that peer is left out)"
  fi
  python3 - "$export" "$decode" "$own" "$still" "$moving" <<'PY'
import sys
export, decode, own, still, moving = map(float, sys.argv[1:])
print(f"show export, 20 pictures, 60 s at 1080p30: export {export:.1f} s, decoding its pictures {decode:.1f} s")
for name, peer in (("the show's own raw frames", own), ("one photo's raw frame repeated", still),
                   ("moving raw test frames", moving)):
    if peer > 0:
        print(f"  ffmpeg on 1800 of {name}: {peer:.1f} s; ratio export / (ffmpeg + decode) "
              f"{export / (peer + decode):.2f} (target <= 1.00)")
PY
fi

# --- the player's test video -----------------------------------------------------
video=$data/player/player-1080p.mp4
if wants frames || wants first || wants export; then
  mkdir -p "$data/player"
  if [ ! -s "$video" ]; then
    # 90 s of 1080p30 H.264 (a key frame every 2 s) with AAC sound, and a
    # magenta block on every frame for screen_wait.
    ffmpeg -v error -y -f lavfi \
      -i "testsrc2=size=1920x1080:rate=30,drawbox=x=100:y=100:w=600:h=400:color=0xFF00FF:t=fill" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000" -t 90 -c:v libx264 -preset veryfast -crf 23 -g 60 \
      -pix_fmt yuv420p -c:a aac -b:a 128k -movflags +faststart "$video.part"
    mv "$video.part" "$video"
  fi
  cat "$video" >/dev/null # in the page cache for every program
fi

if wants frames || wants first; then
  [ -n "${DISPLAY:-}" ] || start_xvfb
  echo "windows on: display $DISPLAY"
fi

# --- frames decoded and presented --------------------------------------------------
if wants frames; then
  "$build/bench/player_bench" frames "$video" 20 >"$work/frames" 2>>"$work/log"
  expected=$(value expected "$work/frames")
  decoded=$(value decoded "$work/frames")
  presented=$(value presented "$work/frames")
  echo "player 1080p30 H.264, $(value seconds "$work/frames") s after 2 s of settling: $expected frames due," \
    "$decoded decoded, $presented presented, $((decoded - presented)) dropped (target 0)"
fi

# --- first frame, whole programs ----------------------------------------------------
if wants first; then
  # gst-play-1.0 and the X video sinks it needs come in two packages.
  if ! command -v gst-play-1.0 >/dev/null || ! gst-inspect-1.0 ximagesink >/dev/null 2>&1; then
    install_packages gstreamer1.0-plugins-base-apps gstreamer1.0-x
  fi
  home=$(mktemp -d)
  lumora_first_home "$home"
  # Without a sound device ffplay needs SDL's silent driver to play at all;
  # GStreamer (gst-play and Lumora's player alike) finds its own way.
  ffplay_ms=$(screen_ms ffplay env SDL_AUDIODRIVER=dummy ffplay -autoexit -loglevel quiet "$video")
  gst_ms=$(screen_ms gst-play gst-play-1.0 -q "$video")
  lumora_ms=$(screen_ms lumora env LUMORA_HOME="$home/lumora" "$build/lumora" "$video")
  faster=$(printf '%s\n%s\n' "$ffplay_ms" "$gst_ms" | grep . | sort -n | head -1)
  [ -n "$faster" ] && [ -n "$lumora_ms" ] || { echo "player first frame: a program never showed the video (see $work/log)"; cat "$work/log"; exit 1; }
  echo "player first frame of a 1080p H.264 file, whole program: lumora $lumora_ms ms, ffplay $ffplay_ms ms," \
    "gst-play-1.0 $gst_ms ms, ratio to the faster $(ratio "$lumora_ms" "$faster") (target <= 1.50)"
  for name in lumora ffplay gst-play; do
    echo "  each run, $name: $(tr '\n' ' ' <"$work/screen-$name")ms"
  done
  rm -rf "$home"
fi

# --- a 60 s selection by stream copy -------------------------------------------------
if wants export; then
  for kind in avi mp4; do
    for _ in $(seq "$runs"); do
      "$build/bench/player_bench" export "$video" 10000 70000 "$work/cut.$kind" >>"$work/export-$kind" 2>>"$work/log"
    done
    ms=$(value export_ms "$work/export-$kind" | median)
    length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/cut.$kind")
    codecs=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work/cut.$kind" | tr '\n' ' ')
    echo "player selection export to ${kind^^}, 60 s of 1080p30: $ms ms (target < 1000 ms);" \
      "the file: $length s, streams ${codecs% }"
  done
fi

echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
