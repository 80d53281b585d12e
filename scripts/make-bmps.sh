#!/bin/sh
# Remakes the button pictures in data/Bmps from the full-colour icons of the
# GNOME Adwaita icon theme (Debian package adwaita-icon-theme, version 43;
# CC-BY-SA-3.0 or LGPL-3, see data/Bmps/README). Needs GraphicsMagick (gm).
# The pictures are 24 x 24, 24 bits, on a grey the program makes transparent
# (the colour of each picture's lower left pixel). The output is committed;
# the build does not run this.
set -eu
icons=${ADWAITA:-/usr/share/icons/Adwaita}/24x24
out=$(dirname "$0")/../data/Bmps
key='#C0C0C0'

# name in Bmps/ and the icon it is drawn from; "+" puts the add emblem in the corner
while read -r name icon emblem; do
    src="$icons/$icon.png"
    [ -f "$src" ] || { echo "missing $src" >&2; exit 1; }
    if [ "$emblem" = "+" ]; then
        tmp=$(mktemp --suffix=.png)
        gm composite -gravity SouthEast -geometry 13x13+0+0 "$icons/legacy/list-add.png" "$src" "$tmp"
        src=$tmp
    fi
    gm convert "$src" -background "$key" -flatten -type TrueColor "BMP3:$out/$name"
    if [ "$emblem" = "+" ]; then rm -f "$src"; fi
done <<'LIST'
AddMusic.Bmp mimetypes/audio-x-generic +
AddSound.Bmp legacy/audio-volume-medium +
BulbOff.Bmp legacy/non-starred
BulbOn.Bmp legacy/starred
ETIRER.Bmp legacy/zoom-fit-best
Picture2.Bmp legacy/zoom-original
search16_h.bmp legacy/edit-find
Sound.Bmp legacy/audio-volume-high
Stop.bmp legacy/process-stop
Undo.bmp legacy/edit-undo
Undo3.Bmp legacy/media-playlist-repeat
Video.BMP legacy/view-fullscreen
LIST
