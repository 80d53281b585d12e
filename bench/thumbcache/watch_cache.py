#!/usr/bin/env python3
"""Times a program opening a folder of pictures by what it does in the shared
thumbnail cache, so that programs we cannot instrument are timed the same way
as our own.

  watch_cache.py fill CACHE N TIMEOUT -- COMMAND...
      starts COMMAND and ends it once CACHE holds N entries (in any size
      class) and no new one came for a second: the first open.
  watch_cache.py read CACHE N TIMEOUT FOLDER -- COMMAND...
      starts COMMAND and reports when the first and the N-th distinct entry
      had been read (closed after reading), then ends it: the second open,
      every thumbnail taken from the cache. The times are in ms from the
      moment the program first opened FOLDER to list it (the folder's open
      begins there; start-up costs that differ from program to program,
      such as a session bus or a warm-up window, come before it), and from
      the start of the program.

Output lines are "name value".
"""
import ctypes
import ctypes.util
import os
import select
import signal
import struct
import subprocess
import sys
import time

IN_CLOSE_NOWRITE = 0x10
IN_OPEN = 0x20
IN_ISDIR = 0x40000000
IN_MOVED_TO = 0x80
IN_CREATE = 0x100
IN_NONBLOCK = 0o4000
CLASSES = ("normal", "large", "x-large", "xx-large")

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)


def watch(cache, mask):
    fd = libc.inotify_init1(IN_NONBLOCK)
    if fd < 0:
        sys.exit("inotify_init1 failed")
    names = {}
    for c in CLASSES:
        folder = os.path.join(cache, c)
        os.makedirs(folder, mode=0o700, exist_ok=True)
        wd = libc.inotify_add_watch(fd, folder.encode(), mask)
        if wd < 0:
            sys.exit("inotify_add_watch failed on " + folder)
        names[wd] = c
    return fd, names


def events(fd):
    """(wd, mask, name) of the events waiting on fd."""
    try:
        data = os.read(fd, 1 << 20)
    except BlockingIOError:
        return
    at = 0
    while at + 16 <= len(data):
        wd, mask, _cookie, length = struct.unpack_from("iIII", data, at)
        name = data[at + 16 : at + 16 + length].rstrip(b"\0").decode(errors="replace")
        at += 16 + length
        yield wd, mask, name


def start(command):
    return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)


def stop(proc):
    if proc.poll() is None:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def entries(cache):
    return sum(
        1
        for c in CLASSES
        if os.path.isdir(os.path.join(cache, c))
        for n in os.listdir(os.path.join(cache, c))
        if n.endswith(".png")
    )


def main():
    mode, cache, count, timeout = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
    command = sys.argv[sys.argv.index("--") + 1 :]
    if mode == "fill":
        t0 = time.monotonic()
        proc = start(command)
        last_count, last_change = -1, t0
        while time.monotonic() - t0 < timeout:
            time.sleep(0.1)
            n = entries(cache)
            if n != last_count:
                last_count, last_change = n, time.monotonic()
            if n >= count and time.monotonic() - last_change > 1.0:
                break
            if proc.poll() is not None and time.monotonic() - last_change > 1.0:
                break
        stop(proc)
        print("entries", entries(cache))
        return 0 if entries(cache) >= count else 1
    folder = sys.argv[5]
    verbose = bool(os.environ.get("WATCH_CACHE_VERBOSE"))
    fd, _names = watch(cache, IN_CLOSE_NOWRITE)
    folder_wd = libc.inotify_add_watch(fd, folder.encode(), IN_OPEN | IN_ISDIR)
    seen = set()
    first = last = opened = None
    t0 = time.monotonic()
    proc = start(command)
    poller = select.poll()
    poller.register(fd, select.POLLIN)
    while len(seen) < count and time.monotonic() - t0 < timeout:
        if not poller.poll(100):
            if proc.poll() is not None:
                break
            continue
        now = time.monotonic()
        for wd, mask, name in events(fd):
            if verbose:
                print("%.1f %s %x %s" % ((now - t0) * 1000, _names.get(wd, "folder"), mask, name), file=sys.stderr)
            if wd == folder_wd:
                if not name and opened is None:
                    opened = now
                continue
            if name.endswith(".png") and (wd, name) not in seen:
                seen.add((wd, name))
                first = first if first is not None else now
                last = now
    stop(proc)
    os.close(fd)
    print("entries_read", len(seen))
    if first is not None:
        print("launch_to_all_ms %.1f" % ((last - t0) * 1000))
    if first is not None and opened is not None:
        print("first_read_ms %.1f" % ((first - opened) * 1000))
        print("all_read_ms %.1f" % ((last - opened) * 1000))
    return 0 if len(seen) >= count else 1


if __name__ == "__main__":
    sys.exit(main())
