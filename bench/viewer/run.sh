#!/usr/bin/env bash
# The picture windows against peer tools, ratios from one run:
#  - a 24 MP JPEG opened in a picture window, window created to the first
#    frame showing the picture (fitted, and at 100 %), against the whole
#    `djpeg -outfile /dev/null` process (medians of RUNS runs);
#  - a thumbnail window over PHOTOS (1000) 12 MP photos: the first screenful
#    painted, the whole folder against vipsthumbnail making the same 88 px
#    thumbnails, and the longest the UI thread left a 10 ms timer waiting;
#  - peak resident memory with ten 24 MP picture windows open;
#  - next/previous between 24 MP JPEGs in one window: Right to the first frame
#    of the next picture, read cold and decoded ahead, against the cold open;
#  - whole programs against qimgv: process start to the first frame on the X
#    screen showing the picture (screen_wait watches for the marker block the
#    test picture carries), every program timed the same way under one Xvfb
#    started with -noreset. Peers missing are installed through apt.
# The windows are timed inside a program already running (see
# ViewerBench.cpp), under Xvfb unless DISPLAY or QT_QPA_PLATFORM is set.
#
# BUILD_DIR needs viewer_bench and codec_bench from an optimised build:
#   cmake -S . -B build/viewer-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DLUMORA_BUILD_BENCH=ON -DLUMORA_BUILD_TESTS=OFF
#   cmake --build build/viewer-bench --target viewer_bench codec_bench
# BUILD_DIR also needs screen_wait and lumora for the whole-program part.
# Usage: bench/viewer/run.sh BUILD_DIR [open] [thumbs] [memory] [next] [peers]
# (all when none is named)
set -euo pipefail
build=${1:?build folder}
shift
parts=${*:-open thumbs memory next peers}
wants() { [[ " $parts " == *" $1 "* ]]; }
bench=$build/bench/viewer_bench
photos=${PHOTOS:-1000}
runs=${RUNS:-7}
thumb_runs=${THUMB_RUNS:-3}
data=${BENCH_DATA:-$build/bench-data}
mkdir -p "$data"
data=$(cd "$data" && pwd) # vipsthumbnail takes -o relative to each input file
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true' EXIT
source "$(dirname "$0")/../common.sh"

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# The photos are made once and kept; 12 MP photos of this kind take about
# 4.5 MB each, so fewer are made when the disk cannot hold them all.
if wants thumbs; then
  folder=$data/photos-$photos
  have=$(find "$folder" -name '*.jpg' 2>/dev/null | wc -l)
  if [ "$have" -lt "$photos" ]; then
    free_kb=$(df -Pk "$data" | awk 'NR == 2 { print $4 }')
    need_kb=$(((photos - have) * 4600 + 1024 * 1024))
    if [ "$free_kb" -lt "$need_kb" ]; then
      fits=$(((free_kb - 1024 * 1024) / 4600))
      echo "only room for $fits of $photos photos; using $fits"
      photos=$fits
      folder=$data/photos-$photos
      mkdir -p "$folder"
    fi
    "$build/bench/codecs/codec_bench" photos "$photos" 4000x3000 "$folder"
  fi
fi
"$build/bench/codecs/codec_bench" photos 1 6000x4000 "$data/big"
big=$data/big/photo0000.jpg

if wants next || wants peers; then
  mkdir -p "$data/series"
  if [ "$(find "$data/series" -name '*.jpg' | wc -l)" -lt 5 ]; then
    "$build/bench/codecs/codec_bench" photos 5 6000x4000 "$data/series"
  fi
  marked=$data/marked-24mp.jpg
  [ -s "$marked" ] || QT_QPA_PLATFORM=offscreen "$bench" marked "$big" "$marked"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  start_xvfb
  platform="Xvfb $DISPLAY"
else
  platform=${QT_QPA_PLATFORM:-display $DISPLAY}
fi
echo "windows on: $platform"

maximum() { sort -n | tail -1; }
hf_median_ms() { # json: median of the only command, in ms
  python3 -c "import json,sys; print(round(json.load(open(sys.argv[1]))['results'][0]['median']*1000, 1))" "$1"
}

# --- opening a 24 MP picture ---------------------------------------------------
if wants open; then
  for mode in actual fitted; do
    for i in $(seq "$runs"); do
      "$bench" open "$big" "$mode" >"$work/open-$mode-$i" 2>>"$work/log"
    done
  done
  actual=$(value frame_ms "$work"/open-actual-* | median)
  fitted=$(value frame_ms "$work"/open-fitted-* | median)
  hyperfine -N --style none --runs "$runs" --warmup 1 --export-json "$work/djpeg.json" \
    "djpeg -outfile /dev/null $big" >/dev/null
  djpeg=$(hf_median_ms "$work/djpeg.json")
  echo "viewer open: $fitted ms fitted first frame ($actual ms at 100 %), djpeg $djpeg ms," \
    "ratio $(ratio "$fitted" "$djpeg") (at 100 %: $(ratio "$actual" "$djpeg")) (target <= 1.50)"
fi

# --- next and previous in one window ------------------------------------------------
if wants next; then
  for i in $(seq "$runs"); do
    "$bench" next "$data/series" cold >"$work/next-cold-$i" 2>>"$work/log"
    "$bench" next "$data/series" ahead >"$work/next-ahead-$i" 2>>"$work/log"
  done
  cold=$(value next_ms "$work"/next-cold-* | median)
  ahead=$(value next_ms "$work"/next-ahead-* | median)
  # The cold open of the first picture in the same window, timed the same way.
  open_ms=$(value open_ms "$work"/next-cold-* | median)
  echo "viewer next: cold $cold ms, cold open $open_ms ms, ratio $(ratio "$cold" "$open_ms") (target < 1.20);" \
    "decoded ahead $ahead ms (target < 50 ms)"
fi

# --- whole programs against qimgv -------------------------------------------------
if wants peers; then
  command -v qimgv >/dev/null || install_packages qimgv
  home=$(mktemp -d)
  mkdir -p "$home/qimgv"
  lumora_first_home "$home"
  cat "$marked" >/dev/null # in the page cache for all
  qimgv_ms=$(screen_ms qimgv env HOME="$home/qimgv" qimgv "$marked")
  lumora_ms=$(screen_ms lumora env LUMORA_HOME="$home/lumora" "$build/lumora" "$marked")
  echo "viewer whole program, 24 MP JPEG to its first frame: lumora $lumora_ms ms, qimgv $qimgv_ms ms," \
    "ratio $(ratio "$lumora_ms" "$qimgv_ms") (target <= 0.70)"
  echo "  each run: lumora $(tr '\n' ' ' <"$work/screen-lumora")ms; qimgv $(tr '\n' ' ' <"$work/screen-qimgv")ms"
  rm -rf "$home"
fi

# --- thumbnail window over the folder --------------------------------------------
if wants thumbs; then
  vips_ms() { # one vipsthumbnail process over the folder, wall time in ms
    rm -rf "$work/out-v" && mkdir "$work/out-v"
    local t0 t1
    t0=$(date +%s%N)
    vipsthumbnail -s 88 -o "$work/out-v/%s.jpg" "$folder"/*.jpg
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000000))
  }
  vips_ms >/dev/null # brings the photos into the page cache for both
  # Taken in turns, so a change of load on the machine hits both alike.
  for i in $(seq "$thumb_runs"); do
    vips_ms >>"$work/vips"
    # An empty thumbnail cache each time: this is the folder's first open
    # (bench/thumbcache times the second).
    XDG_CACHE_HOME=$work/cache-$i "$bench" thumbs "$folder" >"$work/thumbs-$i" 2>>"$work/log"
  done
  vips=$(median <"$work/vips")
  first=$(value first_screen_ms "$work"/thumbs-* | median)
  first_paint=$(value first_paint_ms "$work"/thumbs-* | median)
  first_thumb=$(value first_thumb_ms "$work"/thumbs-* | median)
  screenful=$(value screenful "$work"/thumbs-1)
  whole=$(value whole_ms "$work"/thumbs-* | median)
  gap=$(value longest_gap_ms "$work"/thumbs-* | maximum)
  echo "viewer thumbnails first screenful: $first ms for $screenful thumbnails, grid's first frame" \
    "$first_paint ms, first thumbnail in $first_thumb ms (target <= 500 ms)"
  echo "viewer thumbnails whole folder: $whole ms for $photos photos, vipsthumbnail $vips ms," \
    "ratio $(ratio "$whole" "$vips") (target <= 0.80)"
  echo "  each run: lumora $(value whole_ms "$work"/thumbs-* | tr '\n' ' ')ms;" \
    "vipsthumbnail $(tr '\n' ' ' <"$work/vips")ms"
  echo "viewer thumbnails input answer: longest wait $(awk -v g="$gap" 'BEGIN { printf "%.1f", g - 10 }') ms" \
    "beyond the 10 ms timer while loading, worst of $thumb_runs runs (target <= 100 ms)"
fi

# --- ten open pictures -----------------------------------------------------------
if wants memory; then
  "$bench" memory "$big" 10 >"$work/memory" 2>>"$work/log"
  hwm=$(value hwm_kb "$work/memory")
  echo "viewer memory: $(value windows "$work/memory") windows of 24 MP, peak resident" \
    "$((hwm / 1024)) MiB (target < 1536 MiB)"
fi

echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
