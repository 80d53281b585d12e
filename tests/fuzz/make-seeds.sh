#!/usr/bin/env bash
# Regenerates the generated seeds under tests/fuzz/corpus (crash files that
# were added by hand stay). Needs a configured build folder with
# codec_fuzz_seeds built, and vips for the formats we only read.
set -euo pipefail
build=${1:-build/codecs}
here=$(cd "$(dirname "$0")" && pwd)
corpus=$here/corpus
"$build/tests/fuzz/codec_fuzz_seeds" "$corpus"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
gm convert -size 23x17 gradient:orange-navy "$tmp/seed.png"
mkdir -p "$corpus/webp" "$corpus/heif" "$corpus/raw"
vips copy "$tmp/seed.png" "$corpus/webp/seed.webp"
vips copy "$tmp/seed.png" "$corpus/heif/seed.avif" || echo "no AVIF encoder: heif corpus has no generated seed"
# A DNG is TIFF-structured: a plain TIFF drives LibRaw's parser a long way.
cp "$corpus/tiff/seed-24bit" "$corpus/raw/seed-tiff"
