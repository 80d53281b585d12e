#!/usr/bin/env python3
"""Writes a log-like text file of about SIZE_MB megabytes (default 200).

    make_log.py FILE [SIZE_MB]

Lines look like a service log: a time stamp, a level, a worker, a few words
and a serial "id=N" that is unique, so a search can aim at the last line.
The same file comes out each time (fixed seed). Prints the last id.
"""
import random
import sys

LEVELS = ["INFO", "DEBUG", "WARN", "ERROR"]
WORDS = ("request served cache miss user login timeout retry connection opened "
         "closed worker started finished queue depth").split()


def main():
    path = sys.argv[1]
    limit = int(sys.argv[2] if len(sys.argv) > 2 else 200) * 1024 * 1024
    rnd = random.Random(1)
    size = serial = 0
    with open(path, "w", encoding="ascii", newline="\n") as out:
        block = []
        while size < limit:
            words = " ".join(rnd.choice(WORDS) for _ in range(rnd.randint(3, 12)))
            line = "2026-12-16 %02d:%02d:%02d.%03d %-5s [worker-%d] %s id=%d\n" % (
                serial // 3600000 % 24, serial // 60000 % 60, serial // 1000 % 60, serial % 1000,
                LEVELS[serial % 4], serial % 8, words, serial)
            block.append(line)
            size += len(line)
            serial += 1
            if len(block) == 10000:
                out.write("".join(block))
                block = []
        out.write("".join(block))
    print(serial - 1)


if __name__ == "__main__":
    main()
