#!/usr/bin/env bash
# Loading an OrgnFile.Txt of 200,000 lines into the "Organize" page.
# Usage: bench/organizer/run.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder}
for _ in 1 2 3; do
  QT_QPA_PLATFORM=offscreen "$build/bench/organizer_load" 200000
done
