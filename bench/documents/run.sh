#!/usr/bin/env bash
# Memory of three web pages open at once: the program with its browser
# processes (proportional set size, so the shared engine library is counted
# once), measured once the pages have settled. Target: under 700 MB.
set -euo pipefail
build=${1:-build/bench}
lumora="$build/lumora"
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/home" "$work/cache" "$work/pages"
for n in 1 2 3; do
  {
    echo "<html><head><title>Page $n</title></head><body><h1>Page $n</h1>"
    for p in $(seq 1 400); do
      echo "<p>Paragraph $p of page $n: <b>bold</b>, <i>italic</i>, <a href=\"#p$p\">a link</a>.</p>"
    done
    echo "<table border=1>"
    for r in $(seq 1 100); do echo "<tr><td>$r</td><td>cell</td><td>$((r * n))</td></tr>"; done
    echo "</table></body></html>"
  } >"$work/pages/page$n.html"
done

LUMORA_HOME="$work/home" XDG_CACHE_HOME="$work/cache" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$lumora" "$work/pages/page1.html" "$work/pages/page2.html" "$work/pages/page3.html" >"$work/log" 2>&1 &
pid=$!
sleep "${SETTLE_SECONDS:-12}"

# The program and every process below it.
tree() {
  echo "$1"
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do tree "$child"; done
}
total=0
count=0
for p in $(tree "$pid"); do
  kb=$(awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null || echo 0)
  total=$((total + ${kb:-0}))
  count=$((count + 1))
done
mb=$((total / 1024))
echo "three web pages: ${mb} MB in ${count} processes (target < 700 MB)"
