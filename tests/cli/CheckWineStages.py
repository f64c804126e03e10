#!/usr/bin/env python3
"""The Windows `lumivane` under Wine beside native programs on one folder:
its stages are locked where a native program sees the lock (Wine maps
LockFileEx onto POSIX locks), it takes no live stage of a native save for
stale nor a file that only looks like a stage, and removes an unlocked one of
its own pattern; a replaced file keeps its hidden attribute.

  CheckWineStages.py WORKDIR SAMPLES LUMIVANE MODULE RUNNER [ARGS...]
"""

import fcntl
import os
import pathlib
import random
import runpy
import shutil
import subprocess
import sys
import time

make_png = runpy.run_path(
    str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "make-samples.py"))["png"]
work, samples = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
lumivane, module = sys.argv[3], sys.argv[4]
command = sys.argv[5:] + [lumivane, "--module", "Z:" + module]
failures = []
# The byte that every stage's lock covers, as the host locks it.
LOCKED_BYTE = 1 << 62


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def save(output, picture, *options, wait=True):
    process = subprocess.Popen(command + ["save", "Z:" + str(output), "Z:" + str(picture),
                                          *options], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if not wait:
        return process
    out, errors = process.communicate(timeout=120)
    return process.returncode, errors.decode("utf-8", "backslashreplace")


def locked_by_another(path):
    """Whether a process holds the stage's lock: this one cannot take it."""
    fd = os.open(path, os.O_RDWR)
    try:
        fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, LOCKED_BYTE)
        return False
    except OSError:
        return True
    finally:
        os.close(fd)


def main():
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    picture = work / "picture.png"
    shutil.copy(samples / "frame-1.png", picture)
    # A native save's live stage (its lock held here), a stale one, and
    # files that only look like stages.
    folder = work / "stages"
    folder.mkdir()
    live, stale = folder / "t.webp.lumivane-live0000.tmp", folder / "t.webp.lumivane-abcd1234.tmp"
    lookalikes = [folder / name for name in ("t.webp.lumivane-2024-backup.tmp",
                                             "t.webp.lumivane-999999-v2_old.tmp")]
    for path in (live, stale, *lookalikes):
        path.write_bytes(b"")
    held = os.open(live, os.O_RDWR)
    fcntl.lockf(held, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, LOCKED_BYTE)
    code, errors = save(folder / "t.webp", picture)
    os.close(held)
    left = sorted(p.name for p in folder.iterdir())
    check(code == 0 and left == sorted(["t.webp", live.name] + [p.name for p in lookalikes]),
          f"beside stages: exit {code}, {errors!r}, left {left}")
    # The Windows save's own stage, locked where a native program sees it.
    noise = work / "noise.png"
    noise.write_bytes(make_png(600, 600, random.Random(1).randbytes(600 * 600 * 4)))
    busy = work / "busy"
    busy.mkdir()
    process = save(busy / "big.webp", noise, "--quality", "100", "--compression", "slowest",
                   wait=False)
    deadline = time.monotonic() + 60
    while not list(busy.glob("*.lumivane-*.tmp")) and time.monotonic() < deadline:
        time.sleep(0.05)
    stages = list(busy.glob("*.lumivane-*.tmp"))
    check(len(stages) == 1 and locked_by_another(stages[0]),
          f"the Windows save's stage is not seen locked: {stages}")
    process.kill()
    process.communicate()
    # The hidden attribute, which Wine keeps in user.DOSATTRIB.
    hidden = work / "hidden.webp"
    hidden.write_bytes(b"RIFF\x04\x00\x00\x00WEBP")
    try:
        os.setxattr(hidden, "user.DOSATTRIB", b"0x2")
    except OSError:
        print("skipped: the hidden attribute, without extended attributes here")
    else:
        code, errors = save(hidden, picture)
        check(code == 0 and b"user.DOSATTRIB" in map(os.fsencode, os.listxattr(hidden)) and
              os.getxattr(hidden, "user.DOSATTRIB") == b"0x2",
              f"the hidden attribute: exit {code}, {errors!r}, {os.listxattr(hidden)}")
    if failures:
        sys.exit(f"{len(failures)} failed")


main()
