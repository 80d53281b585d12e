#!/usr/bin/env bash
# The imaging operations against libvips and GraphicsMagick on the same
# 6000 x 4000 RGB picture. Lumora's figures are in-process (imaging_bench,
# Google Benchmark, mean wall time); the peers run as whole processes
# (hyperfine), so each peer is also shown less the time of the same program
# only copying the picture (`vips copy`, `gm convert`), its reading and
# writing. Ratios are Lumora / peer: at most 1 is as fast or faster.
#
# BUILD_DIR needs imaging_bench from an optimised build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DLUMORA_BUILD_BENCH=ON -DLUMORA_BUILD_TESTS=OFF
#   cmake --build build/release --target imaging_bench
set -euo pipefail
build=${1:-build/bench}
bench=$build/bench/imaging/imaging_bench
data=${BENCH_DATA:-$build/bench-data/imaging}
runs=${RUNS:-3}
filter=${FILTER:-.} # a regular expression: only the cases whose name matches
mkdir -p "$data"

# Each case: benchmark name | vips arguments | gm convert options, with IN and
# OUT standing for the files; an empty field has no peer.
filter_cases=(
  "median/5x5|rank IN OUT 5 5 12|-median 2"
  "unsharp/100,2|sharpen IN OUT --sigma 2|-unsharp 0x2+1+0"
  "blur/5|gaussblur IN OUT 5|-blur 0x5"
  "soft-shadow|gaussblur IN OUT 5|"
  "motion-blur/30,20||-motion-blur 0x20+30"
  "filter/1|conv IN OUT $data/k1.mat --precision integer|-convolve 1,1,1,1,1,1,1,1,1"
  "filter/2|conv IN OUT $data/k2.mat --precision integer|-convolve 1,1,1,1,-8,1,1,1,1"
  "filter/3|conv IN OUT $data/k3.mat --precision integer|-convolve -1,0,1,-1,1,1,-1,0,1"
  "filter/4|conv IN OUT $data/k4.mat --precision integer|-convolve 0,-1,0,-1,5,-1,0,-1,0"
  "filter/5|conv IN OUT $data/k5.mat --precision integer|-convolve -1,-1,-1,-1,9,-1,-1,-1,-1"
  "filter/6|conv IN OUT $data/k6.mat --precision integer|-convolve 1,-2,1,-2,5,-2,1,-2,1"
  "filter/7|conv IN OUT $data/k7.mat --precision integer|-convolve 1,1,1,1,1,1,1,1,1"
  "filter/8|conv IN OUT $data/k8.mat --precision integer|-convolve 1,2,1,2,4,2,1,2,1"
)

# Per-pixel and geometric operations (DistortBench.cpp), same format.
distort_cases=(
  "rotate/30|rotate IN OUT 30|-rotate -30"
  "gray|colourspace IN OUT b-w|-colorspace gray"
  "negative|invert IN OUT|-negate"
  "equalize|hist_equal IN OUT|-equalize"
  "contrast/50||"
  "hsl/30,10,0||"
)

# The 3x3 presets as vips matrices: width height scale offset, then the rows.
kernels=("1 1 1 1 1 1 1 1 1|9" "1 1 1 1 -8 1 1 1 1|1" "-1 0 1 -1 1 1 -1 0 1|1" "0 -1 0 -1 5 -1 0 -1 0|1"
  "-1 -1 -1 -1 9 -1 -1 -1 -1|1" "1 -2 1 -2 5 -2 1 -2 1|1" "1 1 1 1 1 1 1 1 1|10" "1 2 1 2 4 2 1 2 1|16")
for i in "${!kernels[@]}"; do
  read -ra k <<< "${kernels[$i]%|*}"
  printf '3 3 %s 0\n%s %s %s\n%s %s %s\n%s %s %s\n' "${kernels[$i]#*|}" "${k[@]}" > "$data/k$((i + 1)).mat"
done

"$bench" --write-picture="$data/picture.ppm"
vips copy "$data/picture.ppm" "$data/picture.v" # vips's own format: mapped, not decoded

cases=("${filter_cases[@]}" "${distort_cases[@]}")
names=()
for c in "${cases[@]}"; do
  name=${c%%|*}
  [[ $name =~ $filter ]] && names+=("$name")
done
regex="^($(printf '%s|' "${names[@]}" | sed 's/[.+]/\\&/g; s/|$//'))(/real_time)?\$"
"$bench" --benchmark_filter="$regex" --benchmark_format=json --benchmark_out="$data/lumora.json" \
  --benchmark_out_format=json > /dev/null

seconds() { # json name: mean seconds of hyperfine's or Google Benchmark's entry called name
  python3 - "$1" "$2" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
if 'results' in d:
    print(next(r['mean'] for r in d['results'] if r['command'] == sys.argv[2]))
else:
    b = next(b for b in d['benchmarks'] if b['name'] in (sys.argv[2], sys.argv[2] + '/real_time'))
    print(b['real_time'] / {'ms': 1e3, 'us': 1e6, 'ns': 1e9, 's': 1}[b['time_unit']])
PY
}
hf() { hyperfine --style basic --runs "$runs" --warmup 1 --export-json "$@" > /dev/null; }

hf "$data/copy.json" -n vips "vips copy $data/picture.v $data/out.v" \
  -n gm "gm convert $data/picture.ppm $data/out.ppm"
vips_io=$(seconds "$data/copy.json" vips)
gm_io=$(seconds "$data/copy.json" gm)
printf 'reading and writing the picture: vips %.3f s, gm %.3f s\n' "$vips_io" "$gm_io"

report() { # name lumora peer-name peer-seconds peer-io-seconds
  python3 -c "import sys
n, l, p, t, io = sys.argv[1], *map(float, sys.argv[2:3]), sys.argv[3], *map(float, sys.argv[4:6])
print(f'{n}: lumora {l:.3f} s; {p} {t:.3f} s whole, ratio {l/t:.2f}; {p} less I/O {t-io:.3f} s, ratio {l/max(t-io,1e-3):.2f}')" \
    "$@"
}

for c in "${cases[@]}"; do
  IFS='|' read -r name vips_args gm_args <<< "$c"
  [[ $name =~ $filter ]] || continue
  ours=$(seconds "$data/lumora.json" "$name")
  peers=()
  [ -n "$vips_args" ] && peers+=(-n vips "vips ${vips_args//IN/$data/picture.v}")
  [ -n "$gm_args" ] && peers+=(-n gm "gm convert $data/picture.ppm $gm_args $data/out.ppm")
  if [ ${#peers[@]} -eq 0 ]; then
    printf '%s: lumora %.3f s\n' "$name" "$ours"
    continue
  fi
  peers=("${peers[@]//OUT/$data/out.v}")
  hf "$data/peer.json" "${peers[@]}"
  [ -n "$vips_args" ] && report "$name" "$ours" vips "$(seconds "$data/peer.json" vips)" "$vips_io"
  [ -n "$gm_args" ] && report "$name" "$ours" gm "$(seconds "$data/peer.json" gm)" "$gm_io"
done
