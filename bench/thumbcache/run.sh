#!/usr/bin/env bash
# A folder opened a second time, its thumbnails in the shared cache, against
# the peer viewers that use the same cache:
#  - Lumora's thumbnail window over 200 12 MP photos (SMALL) and over 1000
#    (LARGE), timed inside the program (viewer_bench thumbs): first screenful
#    painted, and every thumbnail in the grid;
#  - Lumora, geeqie and gthumb timed the same way from outside
#    (watch_cache.py): each program is started on the folder under one Xvfb
#    (-noreset), and the time runs from its first listing of the folder to
#    the moment it has read the cache entry of every photo. Their first open
#    (which fills each program's own scratch cache) is not timed.
# Medians of RUNS runs, taken in turns so a change of load hits all alike.
#
# BUILD_DIR needs viewer_bench and codec_bench from an optimised build (see
# bench/viewer/run.sh). Usage: bench/thumbcache/run.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")" && pwd)
bench=$build/bench/viewer_bench
small=${SMALL:-200}
large=${LARGE:-1000}
runs=${RUNS:-5}
data=${BENCH_DATA:-$build/bench-data}
mkdir -p "$data"
data=$(cd "$data" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null || true' EXIT
source "$here/../common.sh"

# The peers are Debian packages; installed here when missing.
for peer in geeqie gthumb; do
  if ! command -v "$peer" >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y "$peer"; else sudo apt-get install -y "$peer"; fi
  fi
done

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for n in "$small" "$large"; do
  "$build/bench/codecs/codec_bench" photos "$n" 4000x3000 "$data/photos-$n"
done

start_xvfb
export NO_AT_BRIDGE=1


# Each program gets a home of its own (settings, caches), so none finds
# another's thumbnails or its usual settings.
home_for() { # program
  local h=$work/home-$1
  mkdir -p "$h"
  echo "$h"
}
in_home() { # program command...: runs command with the program's home
  local h
  h=$(home_for "$1")
  shift
  HOME=$h XDG_CACHE_HOME=$h/.cache XDG_CONFIG_HOME=$h/.config XDG_DATA_HOME=$h/.local/share "$@"
}
command_for() { # program folder
  case $1 in
  lumora) echo "$bench thumbs $2" ;;
  geeqie) echo "geeqie $2" ;;
  gthumb) echo "dbus-run-session -- gthumb $2" ;;
  esac
}

# geeqie starts with a plain file list: its own settings file is made by a
# first start, then set to the icon view with thumbnails.
in_home geeqie sh -c 'geeqie --blank >/dev/null 2>&1 & sleep 5; geeqie --remote --quit >/dev/null 2>&1; sleep 2' || true
rc=$(home_for geeqie)/.config/geeqie/geeqierc.xml
sed -i 's/show_thumbnails = "false"/show_thumbnails = "true"/; s/file_view_type = "0"/file_view_type = "1"/' "$rc"

watch() { # mode program folder count
  local h
  h=$(home_for "$2")
  # shellcheck disable=SC2046
  in_home "$2" python3 "$here/watch_cache.py" "$1" "$h/.cache/thumbnails" "$4" 600 \
    $([ "$1" = read ] && echo "$3") -- $(command_for "$2" "$3") 2>/dev/null
}

# --- Lumora inside the program -----------------------------------------------------
for n in "$small" "$large"; do
  folder=$data/photos-$n
  cache=$work/lumora-cache-$n
  XDG_CACHE_HOME=$cache "$bench" thumbs "$folder" >"$work/lumora-first-$n" 2>>"$work/log"
  for i in $(seq "$runs"); do
    XDG_CACHE_HOME=$cache "$bench" thumbs "$folder" >"$work/lumora-$n-$i" 2>>"$work/log"
  done
  echo "thumbnail cache, $n photos, first open: first screen $(value first_screen_ms "$work/lumora-first-$n") ms," \
    "all $(value whole_ms "$work/lumora-first-$n") ms"
  echo "thumbnail cache, $n photos, second open: first screen" \
    "$(value first_screen_ms "$work"/lumora-"$n"-* | median) ms ($(value screenful "$work/lumora-$n-1") thumbnails)," \
    "all $(value whole_ms "$work"/lumora-"$n"-* | median) ms; each run:" \
    "$(value whole_ms "$work"/lumora-"$n"-* | tr '\n' ' ')ms"
done
first_large=$(value first_screen_ms "$work"/lumora-"$large"-* | median)
whole_large=$(value whole_ms "$work"/lumora-"$large"-* | median)
echo "thumbnail cache, $large photos seen before: first screen $first_large ms (target < 150 ms)," \
  "all $whole_large ms (target < 1000 ms)"

# --- the same folder from outside, every program alike ---------------------------
folder=$data/photos-$small
for p in lumora geeqie gthumb; do
  watch fill "$p" "$folder" "$small" >"$work/fill-$p" || echo "$p: the first open did not fill the cache" \
    "($(value entries "$work/fill-$p") of $small entries)"
done
for i in $(seq "$runs"); do
  for p in lumora geeqie gthumb; do
    watch read "$p" "$folder" "$small" >"$work/read-$p-$i" || true
  done
done
for p in lumora geeqie gthumb; do
  echo "second open of $small photos, $p: folder listed to every entry read" \
    "$(value all_read_ms "$work"/read-"$p"-* | median) ms (each run: $(value all_read_ms "$work"/read-"$p"-* |
      tr '\n' ' ')ms; entries read $(value entries_read "$work/read-$p-1"))"
done
lumora=$(value all_read_ms "$work"/read-lumora-* | median)
geeqie=$(value all_read_ms "$work"/read-geeqie-* | median)
gthumb=$(value all_read_ms "$work"/read-gthumb-* | median)
inside=$(value whole_ms "$work"/lumora-"$small"-* | median)
echo "second open of $small photos: lumora/geeqie $(ratio "$lumora" "$geeqie") (target <= 0.50)," \
  "lumora/gthumb $(ratio "$lumora" "$gthumb"); inside the program lumora takes $inside ms," \
  "$(ratio "$inside" "$geeqie") of geeqie's outside figure"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
