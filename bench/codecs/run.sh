#!/usr/bin/env bash
# The codec engine against peer programs, whole processes, ratios from one
# run: thumbnails of PHOTOS (200) 12 MP photos against vipsthumbnail, full
# decode of a 24 MP JPEG against djpeg, JPEG quality 90 encode against
# cjpeg, PNG encode against `vips copy`, peak memory of the thumbnail run,
# then a short libFuzzer run of every decoder path when build/fuzz exists.
#
# BUILD_DIR needs codec_bench from an optimised build:
#   cmake -S . -B build/codecs-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DLUMORA_BUILD_BENCH=ON -DLUMORA_BUILD_TESTS=OFF
#   cmake --build build/codecs-bench --target codec_bench
set -euo pipefail
build=${1:-build/bench}
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=$build/bench/codecs/codec_bench
data=${BENCH_DATA:-$build/bench-data/codecs}
photos=${PHOTOS:-200}
runs=${RUNS:-3}
mkdir -p "$data"
data=$(cd "$data" && pwd) # vipsthumbnail takes -o relative to each input file

"$bench" photos "$photos" 4000x3000 "$data/photos"
"$bench" photos 1 6000x4000 "$data/big"
big=$data/big/photo0000.jpg
[ -f "$data/big.ppm" ] || djpeg -outfile "$data/big.ppm" "$big"

timing() { # name json: mean seconds of the command named name
  python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(next(r['mean'] for r in d['results'] if r['command']==sys.argv[2]))" "$2" "$1"
}
compare() { # title peer ours limit json
  local peer ours
  peer=$(timing "$2" "$5"); ours=$(timing "$3" "$5")
  python3 -c "import sys; p,o,l=map(float,sys.argv[1:4]); print(f'{sys.argv[4]}: peer {p:.3f} s, lumora {o:.3f} s, ratio {o/p:.2f} (limit {l})')" \
    "$peer" "$ours" "$4" "$1"
}
hf() { hyperfine --style basic --runs "$runs" --warmup 1 --export-json "$@" > /dev/null; }

hf "$data/thumbs.json" \
  -n vipsthumbnail "rm -rf $data/out-v && mkdir -p $data/out-v && vipsthumbnail -s 88 -o $data/out-v/%s.jpg $data/photos/*.jpg" \
  -n lumora "rm -rf $data/out-l && $bench thumbs 88x88 $data/photos $data/out-l"
compare "thumbnails of $photos photos" vipsthumbnail lumora 0.6 "$data/thumbs.json"

hf "$data/decode.json" -n djpeg "djpeg -outfile /dev/null $big" -n lumora "$bench decode $big"
compare "24 MP JPEG decode" djpeg lumora 1.1 "$data/decode.json"

hf "$data/jpeg.json" -n cjpeg "cjpeg -quality 90 -outfile $data/c.jpg $data/big.ppm" \
  -n lumora "$bench convert $data/big.ppm $data/l.jpg"
compare "24 MP JPEG encode from PPM" cjpeg lumora 1.1 "$data/jpeg.json"

hf "$data/png.json" -n vips "vips copy $big $data/v.png" -n lumora "$bench convert $big $data/l.png"
compare "24 MP PNG encode from JPEG" vips lumora 1.0 "$data/png.json"
python3 -c "import os,sys; v,l=(os.path.getsize(p) for p in sys.argv[1:3]); print(f'PNG size: vips {v} B, lumora {l} B, ratio {l/v:.3f} (limit 1.10)')" \
  "$data/v.png" "$data/l.png"

rss=$( { /usr/bin/time -f '%M' "$bench" thumbs 88x88 "$data/photos" "$data/out-l" ; } 2>&1 | tail -1)
echo "peak resident memory of the thumbnail run: $((rss / 1024)) MB (limit 300)"

fuzzer=$root/build/fuzz/codec_fuzzer
if [ -x "$fuzzer" ]; then
  seconds=${FUZZ_SECONDS:-10}
  for dir in "$root"/tests/fuzz/corpus/*/; do
    name=$(basename "$dir")
    # libjxr and libheif run in a child process that is expected to crash or
    # run out of memory on damage; libFuzzer would report the child's death
    # as ours. The replay in the test run covers them.
    case $name in jxr | heif) continue ;; esac
    work=$(mktemp -d)
    # New crashes land beside the seeds so the test run replays them for ever.
    if ! LUMORA_FUZZ_TARGET=$name "$fuzzer" -max_total_time="$seconds" -artifact_prefix="$dir/crash-" \
        "$work" "$dir" > "$work.log" 2>&1; then
      if grep -q "set LUMORA_FUZZ_TARGET" "$work.log"; then
        echo "fuzz $name: not a target of this fuzz build (older than the corpus: rebuild build/fuzz)"
      else
        echo "fuzz $name: FOUND A CRASH (see $work.log, input saved under $dir)"
      fi
    else
      echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "$work.log" || echo ran) in ${seconds} s"
    fi
    rm -rf "$work"
  done
else
  echo "fuzzing skipped: configure tests/fuzz/standalone in build/fuzz with clang (see its CMakeLists.txt)"
fi
