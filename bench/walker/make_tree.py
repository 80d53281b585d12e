#!/usr/bin/env python3
"""Builds the walker benchmark tree: 20,000 folders holding 200,000 files.

100 top folders each hold 10 files and 199 sub-folders of 10 files each.
The extensions are a camera-card mix, so about a third of the files are JPEG.
"""
import os
import sys

EXTS = ["JPG", "jpg", "jpeg", "png", "txt", "mp3", "NEF", "JPG", "mov", "xmp"]


def fill(folder, serial):
    for i in range(10):
        name = os.path.join(folder, "IMG_%06d.%s" % (serial + i, EXTS[(serial + i) % len(EXTS)]))
        os.close(os.open(name, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644))
    return serial + 10


def main():
    root = sys.argv[1]
    os.makedirs(root, exist_ok=True)
    serial = 0
    for top in range(100):
        top_dir = os.path.join(root, "Album %03d" % top)
        os.mkdir(top_dir)
        serial = fill(top_dir, serial)
        for sub in range(199):
            sub_dir = os.path.join(top_dir, "%04d-%02d-%02d" % (2000 + sub // 12, sub % 12 + 1, top % 28 + 1))
            os.mkdir(sub_dir)
            serial = fill(sub_dir, serial)
    print("%d files" % serial)


if __name__ == "__main__":
    main()
