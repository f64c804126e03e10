#!/usr/bin/env python3
"""`lumivane` and the files around it: a save that cannot create or may not
write its output says why (exit 3) and leaves the folder as it was; a save
that replaces a file keeps what the user had (a link's target written
through, the mode and owner kept); an interrupted save leaves the old file and
nothing else; `-` as the input of open and info and the output of save; an
open into a folder leaves no stale files.

  CheckFileHandling.py LUMIVANE MODULE SAMPLES WORKDIR

Cases that need a user without root's rights run as `nobody` when the test
runs as root (through setpriv), on copies of the program and the module that
that user can read.
"""

import os
import pathlib
import random
import re
import resource
import runpy
import shutil
import signal
import stat
import subprocess
import sys
import time
import zlib

# The sample maker's PNG writer, for a picture too big to keep in the tree.
make_png = runpy.run_path(
    str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "make-samples.py"))["png"]

lumivane, module, samples, work = sys.argv[1:5]
samples = pathlib.Path(samples)
work = pathlib.Path(work)
picture = work / "picture.png"
failures = []
as_root = os.geteuid() == 0


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def run(*args, user=False, stdin=None):
    command = [lumivane, "--module", module, *map(str, args)]
    if user and as_root:
        command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", *command]
    return subprocess.run(command, stdin=stdin, capture_output=True)


def listing(folder):
    return sorted(p.name for p in folder.iterdir())


def fresh(name):
    folder = work / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    folder.chmod(0o777)
    return folder


def is_webp(path):
    data = pathlib.Path(path).read_bytes()
    return data[:4] == b"RIFF" and data[8:12] == b"WEBP"


def refused_saves():
    """Each refusal: exit 3, the path and the system's reason, and the folder
    (with any file in it) as it was."""
    folder = fresh("refused")
    (folder / "folder.webp").mkdir()
    locked = folder / "locked"
    locked.mkdir()
    read_only = folder / "read-only.webp"
    read_only.write_bytes(b"old")
    read_only.chmod(0o444)
    cases = [
        ("missing folder", folder / "nodir" / "x.webp", False,
         r"cannot create '.*/nodir/x\.webp': No such file or directory"),
        ("output is a folder", folder / "folder.webp", False,
         r"cannot create '.*/folder\.webp': Is a directory"),
        ("folder without write permission", locked / "x.webp", True,
         r"cannot create '.*/locked/x\.webp': Permission denied"),
        ("read-only file", read_only, True, r"cannot write '.*/read-only\.webp': Permission denied"),
    ]
    locked.chmod(0o555)
    before = {p: listing(p) for p in (folder, locked)}
    for name, output, user, message in cases:
        result = run("save", output, picture, user=user)
        errors = result.stderr.decode()
        check(result.returncode == 3 and re.search("^lumivane: " + message, errors, re.M),
              f"{name}: exit {result.returncode}, {errors!r}")
        check({p: listing(p) for p in (folder, locked)} == before, f"{name}: files left behind")
    check(read_only.read_bytes() == b"old", "the read-only file was changed")


def replacing_saves():
    """A save over a file keeps its mode (and owner, for root), writes through
    a link, and a new file gets what the umask allows."""
    folder = fresh("replacing")
    target = folder / "target.webp"
    target.write_bytes(b"old")
    target.chmod(0o600)
    link = folder / "link.webp"
    link.symlink_to("target.webp")
    kept = folder / "kept.webp"
    kept.write_bytes(b"old")
    kept.chmod(0o640)
    owned = folder / "owned.webp"
    owned.write_bytes(b"old")
    if as_root:
        shutil.chown(owned, "nobody", "nogroup")
    for output in (link, kept, owned, folder / "new.webp"):
        result = run("save", output, picture)
        check(result.returncode == 0, f"save to {output.name}: {result.stderr.decode()!r}")
    check(link.is_symlink() and os.readlink(link) == "target.webp", "the link is gone")
    check(is_webp(target), "the link's target was not written")
    check(stat.S_IMODE(target.stat().st_mode) == 0o600, "the target lost its mode 0600")
    check(stat.S_IMODE(kept.stat().st_mode) == 0o640, "a 0640 file lost its mode")
    check(stat.S_IMODE((folder / "new.webp").stat().st_mode) == 0o644, "a new file is not 0644")
    if as_root:
        check(owned.owner() == "nobody" and owned.group() == "nogroup", "the owner changed")
    check(listing(folder) == ["kept.webp", "link.webp", "new.webp", "owned.webp", "target.webp"],
          f"files left behind: {listing(folder)}")


def in_place_saves():
    """As cwebp writes its output: a writable file in a folder that takes no
    new file, and a file with other hard links, get the new bytes in place;
    a staging file that a killed save left beside the target goes."""
    folder = fresh("in-place")
    locked = folder / "locked"
    locked.mkdir()
    writable = locked / "w1.webp"
    writable.write_bytes(b"old")
    writable.chmod(0o666)
    locked.chmod(0o555)
    result = run("save", writable, picture, user=True)
    check(result.returncode == 0 and is_webp(writable),
          f"save into a locked folder: exit {result.returncode}, {result.stderr.decode()!r}")
    check(listing(locked) == ["w1.webp"], f"left in the locked folder: {listing(locked)}")
    linked = folder / "a.webp"
    linked.write_bytes(b"old")
    os.link(linked, folder / "b.webp")
    result = run("save", linked, picture)
    check(result.returncode == 0 and linked.stat().st_nlink == 2 and is_webp(folder / "b.webp"),
          f"save over a hard link: exit {result.returncode}, links {linked.stat().st_nlink}")
    # A process id that runs no process: one beyond the system's largest.
    gone = int(pathlib.Path("/proc/sys/kernel/pid_max").read_text()) + 1
    stale = folder / f"x.webp.lumivane-{gone}-abc123.tmp"
    alive = folder / f"x.webp.lumivane-{os.getpid()}-abc123.tmp"
    stale.write_bytes(b"")
    alive.write_bytes(b"")
    result = run("save", folder / "x.webp", picture)
    check(result.returncode == 0 and not stale.exists() and alive.exists(),
          f"stale staging files: exit {result.returncode}, {listing(folder)}")


def failed_writes():
    """A write that fails names the file and the system's reason, exit 3, and
    leaves nothing behind: on /dev/full, and on a full file system (a small
    tmpfs in a mount namespace of its own, where root may mount one)."""
    result = run("save", "/dev/full", picture)
    check(result.returncode == 3 and re.search(
        r"^lumivane: cannot write '/dev/full': No space left on device$",
        result.stderr.decode(), re.M),
        f"save to /dev/full: exit {result.returncode}, {result.stderr.decode()!r}")
    if not as_root or not shutil.which("unshare"):
        print("skipped: a full file system needs root")
        return
    folder = fresh("full")
    noise = work / "noise-full.png"
    noise.write_bytes(make_png(300, 300, random.Random(2).randbytes(300 * 300 * 4)))
    script = ('mount -t tmpfs -o size=64k tmpfs "$1" || exit 99; printf old > "$1/old.webp"; '
              '"$2" --module "$3" save "$1/old.webp" "$4" --quality 100; echo "exit $?"; '
              'cat "$1/old.webp"; echo; ls -A "$1"')
    result = subprocess.run(["unshare", "-m", "sh", "-c", script, "sh", folder, lumivane, module,
                             noise], capture_output=True)
    if result.returncode == 99:
        print("skipped: no tmpfs can be mounted here")
        return
    check(re.search(r"^lumivane: cannot write '.*/old\.webp': No space left on device$",
                    result.stderr.decode(), re.M) and
          result.stdout.decode() == "exit 3\nold\nold.webp\n",
          f"save on a full file system: {result.stdout.decode()!r} {result.stderr.decode()!r}")


def interrupted_saves():
    """Ctrl-C or SIGTERM during a long save (the plug-in stops at its next
    poll), and a second Ctrl-C that does not wait for it: the old file and
    nothing else, and the program ends by the signal."""
    folder = fresh("interrupted")
    width = height = 600
    noise = random.Random(1).randbytes(width * height * 4)
    big = work / "noise.png"
    big.write_bytes(make_png(width, height, noise))
    output = folder / "old.webp"
    output.write_bytes(b"old")
    for name, signals in (("SIGINT", [signal.SIGINT]), ("SIGTERM", [signal.SIGTERM]),
                          ("SIGINT twice", [signal.SIGINT, signal.SIGINT])):
        process = subprocess.Popen(
            [lumivane, "--module", module, "save", output, big, "--quality", "100",
             "--compression", "slowest"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 30
        while len(listing(folder)) < 2 and time.monotonic() < deadline:
            time.sleep(0.01)
        time.sleep(0.3)
        for each in signals:
            process.send_signal(each)
        process.communicate(timeout=60)
        check(process.returncode == -signals[0], f"{name}: exit {process.returncode}")
        check(output.read_bytes() == b"old", f"{name}: the old file changed")
        check(listing(folder) == ["old.webp"], f"{name}: files left behind: {listing(folder)}")


def interrupted_open():
    """Ctrl-C during an open that takes seconds (a large canvas): the host
    refuses the next delivery, and OUTDIR keeps the earlier result."""
    folder = fresh("interrupted-open")
    out = folder / "out"
    check(run("open", samples / "opaque.webp", out).returncode == 0, "open of the still")
    before = listing(out)
    process = subprocess.Popen(
        [lumivane, "--module", module, "open", "--force", samples / "large-canvas.webp", out],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 30
    while len(listing(folder)) < 2 and time.monotonic() < deadline:
        time.sleep(0.01)
    time.sleep(0.3)
    process.send_signal(signal.SIGINT)
    errors = process.communicate(timeout=60)[1].decode()
    check(process.returncode == -signal.SIGINT and "open interrupted" in errors,
          f"interrupted open: exit {process.returncode}, {errors!r}")
    check(listing(out) == before and listing(folder) == ["out"],
          f"interrupted open left {listing(folder)}, {listing(out)}")


def standard_streams():
    """`-`: save to standard output (the message goes to stderr), open from
    standard input; a metadata file without its keep flag is warned of."""
    result = run("save", "-", picture)
    data = result.stdout
    check(result.returncode == 0 and data[:4] == b"RIFF" and data[8:12] == b"WEBP" and
          int.from_bytes(data[4:8], "little") + 8 == len(data), "save to - gave no WebP file")
    check(b"-: saved 1 picture" in result.stderr, "save to -: no message on stderr")
    folder = fresh("from-stdin")
    with open(samples / "animation.webp", "rb") as animation:
        result = run("open", "-", folder / "out", stdin=animation)
    check(result.returncode == 0 and len(list((folder / "out").glob("layer-*.png"))) == 4,
          f"open -: {result.stderr.decode()!r}")
    result = run("save", work / "unkept.webp", picture, "--exif", samples / "exif.bin")
    check(result.returncode == 0 and re.search(
        r"warning: --exif .*exif\.bin is not written without --keep-exif", result.stderr.decode()),
        f"no warning of an unkept EXIF: {result.stderr.decode()!r}")


def open_folders():
    """An open replaces an earlier result whole (with --force), refuses a
    folder that is not empty without it, and a failed open leaves only its
    document.json; nothing is left beside the folder."""
    folder = fresh("opened")
    out = folder / "out"
    check(run("open", samples / "animation.webp", out).returncode == 0, "open of the animation")
    result = run("open", samples / "opaque.webp", out)
    check(result.returncode == 2 and b"is not empty: --force replaces it" in result.stderr,
          f"open into a full folder: {result.returncode} {result.stderr.decode()!r}")
    check(len(list(out.glob("layer-*.png"))) == 4, "the refused open changed the folder")
    check(run("open", "--force", samples / "opaque.webp", out).returncode == 0, "open --force")
    check(listing(out) == ["composite.png", "document.json"], f"stale files: {listing(out)}")
    result = run("open", "--force", samples / "truncated.webp", out)
    check(result.returncode == 1 and listing(out) == ["document.json"],
          f"failed open: {result.returncode}, {listing(out)}")
    # Named with a trailing separator, the folder is still replaced whole.
    check(run("open", "--force", samples / "opaque.webp", f"{out}/").returncode == 0 and
          listing(out) == ["composite.png", "document.json"], "open into OUTDIR/")
    check(listing(folder) == ["out"], f"left beside the folder: {listing(folder)}")


def open_into_foreign_folders():
    """--force replaces only an earlier open's result: a folder holding
    anything else is refused with or without it, naming the first such file,
    and nothing in it is touched; a link to a folder stays a link."""
    folder = fresh("foreign")
    mixed = folder / "mixed"
    check(run("open", samples / "opaque.webp", mixed).returncode == 0, "open into mixed")
    (mixed / "notes.txt").write_text("x")
    holding = folder / "holding"
    holding.mkdir()
    shutil.copy(samples / "animation.webp", holding / "anim.webp")
    (holding / "sub").mkdir()
    for out, first in ((mixed, "notes.txt"), (holding, "anim.webp")):
        before = listing(out)
        for force in ([], ["--force"]):
            result = run("open", *force, samples / "animation.webp", out)
            check(result.returncode == 2 and re.search(
                f"^lumivane: '.*{out.name}' holds '{first}', which lumivane did not write: "
                "choose an empty or new folder$", result.stderr.decode(), re.M),
                f"open {force} into {out.name}: {result.returncode} {result.stderr.decode()!r}")
            check(listing(out) == before, f"open {force} into {out.name} changed it")
    target = fresh("foreign-target")
    link = folder / "link"
    link.symlink_to(target)
    for force in ([], ["--force"]):
        check(run("open", *force, samples / "animation.webp", link).returncode == 0,
              f"open {force} through a link")
    check(link.is_symlink() and os.readlink(link) == str(target) and
          "document.json" in listing(target), "the link to OUTDIR was replaced")
    check(listing(folder) == ["holding", "link", "mixed"],
          f"left beside the folders: {listing(folder)}")


def png_header(width, height):
    """A PNG that declares a size and holds no pixels: its header, then an
    empty IDAT chunk where the pixels would start."""
    def chunk(kind, data):
        return (len(data).to_bytes(4, "big") + kind + data +
                zlib.crc32(kind + data).to_bytes(4, "big"))
    size = width.to_bytes(4, "big") + height.to_bytes(4, "big")
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", size + bytes([8, 6, 0, 0, 0])) + chunk(b"IDAT", b"")


def memory_refusals():
    """A side over 16383 is refused from the header, with the plug-in's text;
    pixels that do not fit in the memory allowed end with the memory needed.
    Either way exit 1 and the old output as it was, nothing beside it."""
    folder = fresh("memory")
    output = folder / "old.webp"
    output.write_bytes(b"old")
    huge = work / "huge.png"
    huge.write_bytes(png_header(30000, 30000))
    result = run("save", output, huge)
    check(result.returncode == 1 and re.search(
        r"^lumivane: '.*huge\.png' is 30000 x 30000 pixels: WebP images can be at most "
        r"16383 x 16383 pixels$", result.stderr.decode(), re.M),
        f"huge picture: exit {result.returncode}, {result.stderr.decode()!r}")
    # The address space sanitizers reserve is far beyond any such limit.
    if os.environ.get("LUMIVANE_SANITIZED"):
        print("skipped: the memory limit under sanitizers")
    else:
        large = work / "large.png"
        large.write_bytes(png_header(16000, 16000))
        limit = 512 << 20
        result = subprocess.run(
            [lumivane, "--module", module, "save", output, large], capture_output=True,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
        check(result.returncode == 1 and re.search(
            r"^lumivane: not enough memory to read '.*large\.png' \(about 977 MiB needed\)$",
            result.stderr.decode(), re.M),
            f"memory limit: exit {result.returncode}, {result.stderr.decode()!r}")
    check(output.read_bytes() == b"old" and listing(folder) == ["old.webp"],
          f"refusals left {listing(folder)}")


def main():
    work.mkdir(parents=True, exist_ok=True)
    work.chmod(0o755)
    # Copies that another user can run and load, whatever the build folder's
    # permissions.
    global lumivane, module
    shutil.copy(samples / "frame-1.png", picture)
    shutil.copy(lumivane, work / "lumivane")
    shutil.copy(module, work / pathlib.Path(module).name)
    lumivane, module = str(work / "lumivane"), str(work / pathlib.Path(module).name)
    os.umask(0o022)
    for case in (refused_saves, replacing_saves, in_place_saves, failed_writes, interrupted_saves, interrupted_open,
                 standard_streams, open_folders, open_into_foreign_folders, memory_refusals):
        print(case.__name__)
        case()
    if failures:
        sys.exit(f"{len(failures)} failed")


main()
