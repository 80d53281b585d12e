#!/bin/sh
# Takes the screenshots of the help pages: starts a built Lumora on an X
# display with a scratch home and generated pictures, drives it with xdotool
# to each window the pages show, and writes cropped, colour-reduced PNG files
# into data/Help/images/. Builds nothing itself.
#
#   scripts/help-screenshots.sh [path/to/lumora] [output folder]
#
# The defaults are build/asan/lumora and data/Help/images. Without a DISPLAY
# an Xvfb of 1280x800 is started on a free display number for the run. Needs Xvfb, xdotool and
# ImageMagick (import and convert).
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
lumora=${1:-"$repo/build/asan/lumora"}
out=${2:-"$repo/data/Help/images"}
limit=153600 # bytes a picture may take at most

[ -x "$lumora" ] || { echo "no Lumora at $lumora: build it first" >&2; exit 1; }
for tool in xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
# ImageMagick's own convert; a stand-in of that name may come first on PATH.
magick=$(command -v convert-im6.q16 || command -v convert)

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A display of our own: Xvfb picks a free number (another run may hold :99)
# and writes it once it accepts clients.
if [ -z "${DISPLAY:-}" ]; then
    Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 40); do
        [ -s "$work/display" ] && break
        sleep 0.25
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
fi

# A scratch application folder holding the pages and button pictures of this
# tree (they come before the copies beside the executable), and a scratch
# thumbnail cache.
home="$work/home"
pics="$work/Holiday Pictures"
mkdir -p "$home" "$pics" "$work/cache"
cp -r "$repo/data/Help" "$repo/data/Bmps" "$home/"
export LUMORA_HOME="$home" XDG_CACHE_HOME="$work/cache"
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb

# Pictures with large plain areas, so the screenshots stay small.
"$magick" -size 640x480 gradient:'#87ceeb-#1e3a6e' -fill '#f4d35e' -draw 'circle 470,120 520,120' \
    -fill '#2e6b30' -draw 'polygon 0,480 0,330 160,260 330,340 470,280 640,350 640,480' "$pics/Beach.jpg"
"$magick" -size 640x480 gradient:'#fde2b3-#e07a5f' -fill '#3d405b' \
    -draw 'polygon 0,480 120,220 240,360 380,160 520,330 640,250 640,480' "$pics/Mountains.jpg"
"$magick" -size 480x640 xc:'#f2efe9' -fill '#81b29a' -draw 'roundrectangle 60,80 420,560 30,30' \
    -fill '#f2cc8f' -draw 'circle 240,320 240,200' "$pics/Flower.png"
"$magick" -size 640x480 pattern:checkerboard -fill '#e63946' -draw 'rectangle 200,150 440,330' "$pics/Tiles.png"
"$magick" -size 640x480 gradient:'#264653-#2a9d8f' -fill white -pointsize 64 -gravity center \
    -annotate 0 'Lumora' "$pics/Title.jpg"
"$magick" -size 640x480 radial-gradient:'#ffd166-#ef476f' "$pics/Sunset.jpg"

# Options.INI, one value a line: the pictures folder on show with the picture
# filter, the main window at the top left, the help window beside it, the
# program's default options otherwise. The last argument is "Show Picture
# Windows Maximized".
write_options() {
    {
        printf '%s\n' "$pics" "" 0 0 660 1000 31 2.5 2.5 24 330 60 700 930 9 -600 10 8388608 ""
        for _ in 1 2 3 4 5 6 7 8 9 10; do echo; done
        printf '%s\n' Arial FALSE FALSE FALSE "$1" FALSE TRUE FALSE FALSE
    } >"$home/Options.INI"
}

start() {
    "$lumora" "$@" >>"$work/lumora.log" 2>&1 &
    app_pid=$!
    main=$(wait_window '^Lumora 7')
    sleep 3 # the folder list, the thumbnails and the picture settle
}

stop() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

# The id of the first visible window whose title matches, waiting for it.
wait_window() {
    for _ in $(seq 1 60); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.5
    done
    echo "no window named $1 appeared; see $work/lumora.log" >&2
    cat "$work/lumora.log" >&2
    exit 1
}

# Keys go to the window that has the focus; there is no window manager.
keys() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    shift
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.4
    done
}

# Saves the window's area of the screen as name.png, with fewer colours (and
# a smaller size as the last resort) until it is under the limit.
shot() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    raw="$work/$2-raw.png"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$raw"
    for colours in 256 128 64 32; do
        "$magick" "$raw" +dither -colors "$colours" -strip "PNG8:$out/$2.png"
        [ "$(wc -c <"$out/$2.png")" -le "$limit" ] && break
    done
    if [ "$(wc -c <"$out/$2.png")" -gt "$limit" ]; then
        "$magick" "$raw" -resize 75% +dither -colors 64 -strip "PNG8:$out/$2.png"
    fi
    echo "$out/$2.png: ${WIDTH}x${HEIGHT}, $(wc -c <"$out/$2.png") bytes"
}

mkdir -p "$out"

# The main window on the pictures folder, then the thumbnails of that folder
# (View > View Thumb Nails), the options (Utilities > Set Application
# Options), the find dialog (File > Find Files by Type) and the help window
# with its index (Help > Help Index).
write_options FALSE
start
shot "$main" main-window

keys "$main" alt+v Return
sleep 4
shot "$main" thumbnails

keys "$main" alt+u Down Return
dialog=$(wait_window '^Set Lumora Program Colors and Options')
sleep 1
shot "$dialog" options-dialog
keys "$dialog" Escape

keys "$main" alt+f Down Down Down Down Down Return
dialog=$(wait_window '^Find Files or File Types')
sleep 1
shot "$dialog" find-dialog
keys "$dialog" Escape

keys "$main" alt+h Down Return
help=$(wait_window '^Help with ')
sleep 2
shot "$help" help-window
stop

# A picture window, maximized inside the main window.
write_options TRUE
start "$pics/Beach.jpg"
shot "$main" picture-window
stop
