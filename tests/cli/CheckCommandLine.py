#!/usr/bin/env python3
"""`lumivane` end to end, the checks that take more than one run and a look at
its output: what an open writes (against webpmux), saves of what it wrote,
PNG levels, and the files around the program: a save that cannot create or
may not write its output says why (exit 3) and leaves the folder as it was; a
save that replaces a file keeps what the user had; an interrupted save leaves
the old file and nothing else; `-` as an input or output; an open replaces
only an earlier open's result; pictures too large for WebP or for memory.

  CheckCommandLine.py LUMIVANE MODULE SAMPLES WORKDIR CASE
  CheckCommandLine.py --list

Each case is a function below, named in CASES, and a CTest test of its own
(tests/cli/CMakeLists.txt registers what --list prints), so that they run side
by side, each in its own WORKDIR. Cases that need a user without root's rights
run as `nobody` when the test runs as root (through setpriv), in a folder of
their own under the temporary folder instead of WORKDIR (which may lie where
only root can enter, as in a clone in root's home), with copies of the
program, the module and the inputs that that user can read. A case that needs
what the machine cannot give (a mount namespace of its own) ends as skipped,
exit 77.
"""

import fcntl
import json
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
import tempfile
import time
import zlib

# The sample maker's PNG writer, for a picture too big to keep in the tree.
make_png = runpy.run_path(
    str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "make-samples.py"))["png"]

failures = []
as_root = os.geteuid() == 0
# Whether the case works in a folder that another user can enter.
in_shared_folder = False
# An earlier output: a WebP file's header, which a save replaces unasked.
OLD = b"RIFF\x04\x00\x00\x00WEBP"


class Skipped(Exception):
    pass


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def run(*args, user=False, stdin=None, cwd=None, timeout=120):
    command = [lumivane, "--module", module, *map(str, args)]
    if user and as_root:
        if not in_shared_folder:
            sys.exit("this case runs the program as another user: name it in AS_ANOTHER_USER")
        command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", *command]
    return subprocess.run(command, stdin=stdin, capture_output=True, cwd=cwd, timeout=timeout)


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
    read_only.write_bytes(OLD)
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
    check(read_only.read_bytes() == OLD, "the read-only file was changed")


def forgotten_output_name():
    """`save frame-1.png frame-2.png`, the output forgotten: an existing file
    that is no WebP file is refused, naming it and --force (exit 2), and
    stays; --force replaces it."""
    folder = fresh("forgotten")
    first, second = folder / "frame-1.png", folder / "frame-2.png"
    shutil.copy(samples / "frame-1.png", first)
    shutil.copy(samples / "frame-2.png", second)
    result = run("save", first, second, "--durations", "100")
    check(result.returncode == 2 and re.fullmatch(
        r"lumivane: '.*frame-1\.png' exists and is not a WebP file: --force replaces it\n",
        result.stderr.decode()) and first.read_bytes() == (samples / "frame-1.png").read_bytes()
        and listing(folder) == ["frame-1.png", "frame-2.png"],
        f"save over a picture: exit {result.returncode}, {result.stderr.decode()!r}")
    result = run("save", "--force", first, second)
    check(result.returncode == 0 and is_webp(first), f"save --force: {result.stderr.decode()!r}")


def replacing_saves():
    """A save over a file keeps its mode (and owner, for root), writes through
    a link, and a new file gets what the umask allows."""
    folder = fresh("replacing")
    target = folder / "target.webp"
    target.write_bytes(OLD)
    target.chmod(0o600)
    link = folder / "link.webp"
    link.symlink_to("target.webp")
    kept = folder / "kept.webp"
    kept.write_bytes(OLD)
    kept.chmod(0o640)
    owned = folder / "owned.webp"
    owned.write_bytes(OLD)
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


def posix_acl(*entries):
    """The system.posix_acl_access (or _default) value of (tag, permissions,
    id) entries, as the kernel stores it."""
    return b"\x02\x00\x00\x00" + b"".join(
        tag.to_bytes(2, "little") + bits.to_bytes(2, "little") + who.to_bytes(4, "little")
        for tag, bits, who in entries)


def xattr(path, name):
    try:
        return os.getxattr(path, name)
    except OSError:
        return None


ANYONE = 0xFFFFFFFF
NOBODY = 65534
# user::rw- user:nobody:rw- group::r-- mask::rw- other::---, mode 0660.
SHARED_ACL = posix_acl((1, 6, ANYONE), (2, 6, NOBODY), (4, 4, ANYONE), (0x10, 6, ANYONE),
                       (0x20, 0, ANYONE))


def kept_attributes():
    """As cwebp's in-place write keeps them: a replaced file keeps its ACL and
    other extended attributes, and a group-shared file of root's saved by
    another user stays root's; a new file in a folder with a default ACL
    gets what that ACL gives; an open keeps a replaced OUTDIR's mode and
    ACL."""
    folder = fresh("attributes")
    target = folder / "shared.webp"
    target.write_bytes(OLD)
    try:
        os.setxattr(target, "system.posix_acl_access", SHARED_ACL)
        os.setxattr(target, "user.note", b"mine")
    except OSError as error:
        print(f"skipped: no ACL or extended attributes here ({error})")
        return
    check(run("save", target, picture).returncode == 0, "save over a file with an ACL")
    check(is_webp(target) and xattr(target, "system.posix_acl_access") == SHARED_ACL and
          xattr(target, "user.note") == b"mine" and
          stat.S_IMODE(target.stat().st_mode) == 0o660,
          f"the ACL or attribute is gone: {os.listxattr(target)}, "
          f"{oct(target.stat().st_mode)}")
    inheriting = folder / "inheriting"
    inheriting.mkdir()
    os.setxattr(inheriting, "system.posix_acl_default", SHARED_ACL)
    new = inheriting / "new.webp"
    check(run("save", new, picture).returncode == 0 and
          stat.S_IMODE(new.stat().st_mode) == 0o660 and
          xattr(new, "system.posix_acl_access") == SHARED_ACL,
          f"a new file beside a default ACL: {oct(new.stat().st_mode)}")
    out = folder / "out"
    check(run("open", samples / "opaque.webp", out).returncode == 0, "open of the still")
    out.chmod(0o700)
    os.setxattr(out, "system.posix_acl_access", posix_acl(
        (1, 7, ANYONE), (2, 5, NOBODY), (4, 0, ANYONE), (0x10, 5, ANYONE), (0x20, 0, ANYONE)))
    acl = xattr(out, "system.posix_acl_access")
    check(run("open", "--force", samples / "opaque.webp", out).returncode == 0, "open --force")
    check(stat.S_IMODE(out.stat().st_mode) == 0o750 and
          xattr(out, "system.posix_acl_access") == acl,
          f"the replaced OUTDIR: {oct(out.stat().st_mode)}")
    if as_root:
        roots = folder / "roots.webp"
        roots.write_bytes(OLD)
        shutil.chown(roots, "root", "nogroup")
        roots.chmod(0o664)
        result = run("save", roots, picture, user=True)
        check(result.returncode == 0 and is_webp(roots) and roots.owner() == "root" and
              roots.group() == "nogroup" and stat.S_IMODE(roots.stat().st_mode) == 0o664,
              f"a group-shared file of root's: exit {result.returncode}, {result.stderr.decode()!r}"
              f", now {roots.owner()}:{roots.group()}")
        # Another user's writable file in a sticky folder, which no rename
        # may replace.
        sticky = folder / "sticky"
        sticky.mkdir()
        sticky.chmod(0o1777)
        shared = sticky / "shared.webp"
        shared.write_bytes(OLD)
        shared.chmod(0o666)
        result = run("save", shared, picture, user=True)
        check(result.returncode == 0 and is_webp(shared) and shared.owner() == "root" and
              listing(sticky) == ["shared.webp"],
              f"another's file in a sticky folder: exit {result.returncode}, "
              f"{result.stderr.decode()!r}")
    check(sorted(listing(folder)) == sorted(["shared.webp", "inheriting", "out"] +
                                            (["roots.webp", "sticky"] if as_root else [])),
          f"left behind: {listing(folder)}")


def in_place_saves():
    """As cwebp writes its output: a writable file in a folder that takes no
    new file, and a file with other hard links, get the new bytes in place."""
    folder = fresh("in-place")
    locked = folder / "locked"
    locked.mkdir()
    writable = locked / "w1.webp"
    writable.write_bytes(OLD)
    writable.chmod(0o666)
    locked.chmod(0o555)
    result = run("save", writable, picture, user=True)
    check(result.returncode == 0 and is_webp(writable),
          f"save into a locked folder: exit {result.returncode}, {result.stderr.decode()!r}")
    check(listing(locked) == ["w1.webp"], f"left in the locked folder: {listing(locked)}")
    linked = folder / "a.webp"
    linked.write_bytes(OLD)
    os.link(linked, folder / "b.webp")
    result = run("save", linked, picture)
    check(result.returncode == 0 and linked.stat().st_nlink == 2 and is_webp(folder / "b.webp"),
          f"save over a hard link: exit {result.returncode}, links {linked.stat().st_nlink}")


def in_place_save_losing_its_stage():
    """A file with another hard link, saved in place, whose staged file is
    removed while the plug-in works (as a cleaner of temporary files would):
    the staged bytes cannot be read, so the old file stays whole (exit 3),
    never emptied."""
    folder = fresh("stage-lost")
    target = folder / "old.webp"
    target.write_bytes(OLD)
    os.link(target, folder / "link.webp")
    # A second or so of encoding: time to remove the stage.
    big = work / "large-noise.png"
    big.write_bytes(make_png(1500, 1500, random.Random(1).randbytes(1500 * 1500 * 4)))
    process = subprocess.Popen(
        [lumivane, "--module", module, "save", target, big, "--quality", "100"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 30
    while len(listing(folder)) < 3 and time.monotonic() < deadline:
        time.sleep(0.01)
    for name in listing(folder):
        if ".lumivane-" in name:
            (folder / name).unlink()
    errors = process.communicate(timeout=60)[1].decode()
    check(process.returncode == 3 and re.fullmatch(
        r"lumivane: cannot write '.*old\.webp': cannot read the staged file '.*'\n", errors),
        f"the stage gone: exit {process.returncode}, {errors!r}")
    check(target.read_bytes() == OLD and target.stat().st_nlink == 2 and
          listing(folder) == ["link.webp", "old.webp"], f"the old file changed: {listing(folder)}")


def stage_of_a_renamed_folder():
    """The output's folder renamed while the plug-in works: the stage cannot
    take the output's place (exit 3) and is removed from where the folder is
    now, which keeps the old file alone."""
    folder = fresh("renamed-folder")
    before, after = folder / "before", folder / "after"
    before.mkdir()
    (before / "old.webp").write_bytes(OLD)
    big = work / "large-noise.png"
    big.write_bytes(make_png(1500, 1500, random.Random(1).randbytes(1500 * 1500 * 4)))
    process = subprocess.Popen([lumivane, "--module", module, "save", before / "old.webp", big,
                                "--quality", "100"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    deadline = time.monotonic() + 30
    while len(listing(before)) < 2 and time.monotonic() < deadline:
        time.sleep(0.01)
    before.rename(after)
    errors = process.communicate(timeout=60)[1].decode()
    check(process.returncode == 3 and re.fullmatch(
        r"lumivane: cannot replace '.*old\.webp': No such file or directory\n", errors),
        f"the folder renamed: exit {process.returncode}, {errors!r}")
    check(listing(after) == ["old.webp"] and (after / "old.webp").read_bytes() == OLD,
          f"left in the renamed folder: {listing(after)}")


def lock_stage(path):
    """Holds a stage's lock as a live process would (a POSIX lock, as Wine
    takes for the Windows build): the descriptor, to be closed."""
    fd = os.open(path, os.O_RDWR)
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 1 << 62)
    return fd


def stale_stages():
    """A stage that a killed process left (its name exactly a stage's of the
    target, the user's own file, or folder for an open, its lock free) goes
    at the next save or open there; look-alikes, another user's, one of the
    other kind and one whose lock a live process holds stay. A name as long
    as the file system takes gets a stage too."""
    folder = fresh("stale")
    stale = folder / "x.webp.lumivane-abcd1234.tmp"
    kept = [folder / name for name in (
        "x.webp.lumivane-live0000.tmp", "x.webp.lumivane-2024-backup.tmp",
        "x.webp.lumivane-999999-v2_old.tmp", "x.webp.lumivane-ABCD1234.tmp",
        "x.webp.lumivane-abcd123.tmp", "y.webp.lumivane-abcd1234.tmp")]
    for path in [stale, *kept]:
        path.write_bytes(b"")
    held = [lock_stage(kept[0])]
    (folder / "x.webp.lumivane-folder00.tmp").mkdir()
    if as_root:
        other = folder / "x.webp.lumivane-other000.tmp"
        other.write_bytes(b"")
        shutil.chown(other, "nobody", "nogroup")
    out_stale, out_live, out_unlocked = (folder / f"out.lumivane-{letters}.tmp"
                                         for letters in ("abcd1234", "live0000", "nolock00"))
    for stage in (out_stale, out_live, out_unlocked):
        stage.mkdir()
        (stage / "layer-001.png").write_bytes(b"")
    for stage in (out_stale, out_live):
        (stage / ".lumivane-lock").write_bytes(b"")
    held.append(lock_stage(out_live / ".lumivane-lock"))
    (folder / "out.lumivane-file0000.tmp").write_bytes(b"")
    before = set(listing(folder))
    result = run("save", folder / "x.webp", picture)
    check(result.returncode == 0, f"save beside stages: {result.stderr.decode()!r}")
    result = run("open", samples / "opaque.webp", folder / "out")
    check(result.returncode == 0, f"open beside stages: {result.stderr.decode()!r}")
    for fd in held:
        os.close(fd)
    gone = {stale.name, out_stale.name}
    check(set(listing(folder)) == (before - gone) | {"x.webp", "out"},
          f"removed {sorted(before - set(listing(folder)))}, left {listing(folder)}")
    longest = folder / ("n" * 250 + ".webp")
    result = run("save", longest, picture)
    check(result.returncode == 0 and is_webp(longest),
          f"save to a 255-byte name: exit {result.returncode}, {result.stderr.decode()!r}")


def link_loops_and_fifos():
    """A link loop is refused with the system's reason, as a save and as
    OUTDIR (exit 3), the links as they were; a FIFO is written in one pass
    to its reader and stays a FIFO; a save waiting for a FIFO's reader ends
    at the first SIGTERM."""
    folder = fresh("loops")
    (folder / "la").symlink_to("lb")
    (folder / "lb").symlink_to("la")
    for args in (("save", folder / "la", picture), ("open", samples / "opaque.webp", folder / "la")):
        result = run(*args)
        check(result.returncode == 3 and re.fullmatch(
            r"lumivane: cannot write (into )?'.*/la': Too many levels of symbolic links\n",
            result.stderr.decode()), f"{args[0]} into a link loop: exit {result.returncode}, "
            f"{result.stderr.decode()!r}")
    check(listing(folder) == ["la", "lb"] and all(
        (folder / a).is_symlink() and os.readlink(folder / a) == b for a, b in (("la", "lb"), ("lb", "la"))),
        f"the loop changed: {listing(folder)}")
    fifo = folder / "fifo.webp"
    os.mkfifo(fifo)
    with open(folder / "read.webp", "wb") as read:
        reader = subprocess.Popen(["cat", fifo], stdout=read)
        result = run("save", fifo, picture, timeout=30)
        reader.wait(timeout=30)
    check(result.returncode == 0 and is_webp(folder / "read.webp") and
          int.from_bytes((folder / "read.webp").read_bytes()[4:8], "little") + 8 ==
          (folder / "read.webp").stat().st_size and stat.S_ISFIFO(os.lstat(fifo).st_mode),
          f"save into a FIFO: exit {result.returncode}, {result.stderr.decode()!r}")
    process = subprocess.Popen([lumivane, "--module", module, "save", fifo, picture],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    check(process.returncode == -signal.SIGTERM and stat.S_ISFIFO(os.lstat(fifo).st_mode),
          f"a save waiting for a reader, after one SIGTERM: exit {process.returncode}")


def devices():
    """Devices made on a tmpfs of the test's own, told by their type and not
    their path: a null one is saved, a link to a full one refused with its
    reason (exit 3); neither is read back or replaced."""
    # A fault that reads a device back reads without end: the memory it may
    # take is bounded, except under sanitizers, which reserve far more.
    limit = "" if os.environ.get("LUMIVANE_SANITIZED") else "ulimit -v 2000000; "
    copies = fresh("device-outputs")
    script = ('mknod "$1/myfull" c 1 7 && mknod "$1/mynull" c 1 3 && ln -s myfull "$1/tofull" || '
              f'exit 99; {limit}for name in mynull tofull; do '
              'timeout 60 "$2" --module "$3" save "$1/$name" "$4" >"$5/$name" 2>&1; '
              'echo "$name $?"; done; stat -c "%n %F" "$1"/*')
    result = in_small_tmpfs("devices", "64k", script, picture, copies)
    lines = result.stdout.decode()
    for name, exit_code, message in (
            ("mynull", 0, r".*/mynull: saved 1 picture.*\n"),
            ("tofull", 3, r"lumivane: cannot write '.*/tofull': No space left on device\n")):
        output = (copies / name).read_text()
        check(f"{name} {exit_code}\n" in lines and re.fullmatch(message, output),
              f"save to {name}: {lines!r}, {output!r}")
    check(re.search(r"/myfull character special file\n.*/mynull character special file\n"
                    r".*/tofull symbolic link\n$", lines),
          f"the devices after the saves: {lines!r}")


def failed_writes():
    """A write that fails names the file and the system's reason, exit 3, and
    leaves nothing behind: on a full device (made on a tmpfs of the case's
    own, never the machine's /dev/full, which it leaves a device), and on a
    full file system."""
    result = in_small_tmpfs("full-device", "64k", 'mknod "$1/full" c 1 7 || exit 99; '
                            '"$2" --module "$3" save "$1/full" "$4"; echo "exit $?"; '
                            'test -c "$1/full" && ls -A "$1"', picture)
    check(re.search(r"^lumivane: cannot write '.*/full': No space left on device$",
                    result.stderr.decode(), re.M) and
          result.stdout.decode() == "exit 3\nfull\n",
          f"save to a full device: {result.stdout.decode()!r} {result.stderr.decode()!r}")
    result = save_on_small_tmpfs("full", 300, 'printf old > "$1/old.webp"',
                                 'cat "$1/old.webp"; echo; ls -A "$1"')
    check(re.search(r"^lumivane: cannot write '.*/old\.webp': No space left on device$",
                    result.stderr.decode(), re.M) and
          result.stdout.decode() == "exit 3\nold\nold.webp\n",
          f"save on a full file system: {result.stdout.decode()!r} {result.stderr.decode()!r}")


def in_small_tmpfs(name, size, script, *args):
    """Runs the shell lines `script` with a tmpfs of `size` mounted on
    WORKDIR/NAME ($1) in a mount namespace of its own, where root may mount
    one, so that it and what is made in it go with the case; $2 is lumivane,
    $3 the module, $4... `args`. An exit 99 of the lines, or no such
    namespace or tmpfs, skips the case."""
    if not as_root or subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode:
        raise Skipped("a tmpfs of its own needs root and a mount namespace of its own")
    folder = fresh(name)
    result = subprocess.run(
        ["unshare", "-m", "sh", "-c", f'mount -t tmpfs -o size={size} tmpfs "$1" || exit 99; {script}',
         "sh", folder, lumivane, module, *map(str, args)], capture_output=True)
    if result.returncode == 99:
        raise Skipped(f"no tmpfs, or nothing in it, can be made here: {result.stderr.decode()!r}")
    return result


def save_on_small_tmpfs(name, side, before, after):
    """A lossless save of a side x side noise picture into old.webp on a
    64 KiB tmpfs, shell lines run before and after it."""
    noise = work / f"noise-{name}.png"
    noise.write_bytes(make_png(side, side, random.Random(2).randbytes(side * side * 4)))
    return in_small_tmpfs(name, "64k", f'{before}; "$2" --module "$3" save --force "$1/old.webp" '
                          f'"$4" --quality 100; echo "exit $?"; {after}', noise)


def open_on_a_nearly_full_disk():
    """An open --force over an earlier result with 0, 1, 2... pages free:
    each either writes the whole new result (exit 0) or fails naming the file
    and the system's reason (exit 3), the earlier result as it was."""
    copies = fresh("nearly-full-copies")
    tries = 12
    # Each try starts from the earlier result, fills the disk up to `free`
    # pages and opens; a copy of OUTDIR after it goes to $4.
    script = ('"$2" --module "$3" open "$5" "$1/out" >"$4/log" || exit 98; cp -r "$1/out" "$4/before"; '
              f'for free in $(seq 0 {tries - 1}); do '
              'rm -rf "$1/fill" "$1/out"; cp -r "$4/before" "$1/out"; '
              'fallocate -l $(( ($(stat -f -c %a "$1") - free) * $(stat -f -c %S "$1") )) "$1/fill"; '
              '"$2" --module "$3" open --force "$6" "$1/out" >"$4/log" 2>"$4/errors-$free"; '
              'echo "$free $?"; rm "$1/fill"; cp -r "$1/out" "$4/out-$free"; done')
    result = in_small_tmpfs("nearly-full", "1m", script, copies, samples / "opaque.webp",
                            samples / "metadata.webp")
    check(result.returncode == 0, f"the filled disk: {result.stderr.decode()!r}")

    def files(folder):
        return {p.name: p.read_bytes() for p in folder.iterdir()}
    before = files(copies / "before")
    exits = dict(line.split() for line in result.stdout.decode().splitlines())
    for free in map(str, range(tries)):
        errors = (copies / f"errors-{free}").read_text()
        after = files(copies / f"out-{free}")
        if exits.get(free) == "0":
            try:
                document = json.loads(after["document.json"])
            except ValueError:
                document = {}
            listed = [document.get(kind) for kind in ("composite", "exif", "xmp", "icc")]
            check(None not in listed and all(after.get(name) for name in listed) and
                  sorted(after) == sorted(listed + ["document.json"]),
                  f"{free} pages free: an incomplete result {sorted(after)}")
        else:
            check(exits.get(free) == "3" and re.fullmatch(
                r"lumivane: cannot (write|make a folder beside) '[^']*out[^']*': "
                r"No space left on device\n", errors) and after == before,
                f"{free} pages free: exit {exits.get(free)}, {errors!r}, the earlier result "
                f"{'kept' if after == before else 'changed'}")
    check(exits.get(str(tries - 1)) == "0", f"no open fitted in {tries - 1} pages: {exits}")


def in_place_save_on_a_nearly_full_disk():
    """A file with another hard link, saved in place where the new file fits
    (40 KB where 60 KiB are free) though not twice: the staged copy makes no
    room for itself, and both names get the new file."""
    result = save_on_small_tmpfs("nearly-full", 100, 'printf old > "$1/old.webp"; '
                                 'ln "$1/old.webp" "$1/link.webp"',
                                 'cmp "$1/old.webp" "$1/link.webp" && ls -A "$1"')
    check(result.stdout.decode().endswith("saved 1 picture as a still image\n"
                                          "exit 0\nlink.webp\nold.webp\n") and
          b"old content is lost" not in result.stderr,
          f"in-place save: {result.stdout.decode()!r} {result.stderr.decode()!r}")


def interrupted_save(signals):
    """Signals during a long save (the plug-in stops at its next poll): the
    old file and nothing else, and the program ends by the first signal."""
    folder = fresh("interrupted")
    width = height = 600
    noise = random.Random(1).randbytes(width * height * 4)
    big = work / "noise.png"
    big.write_bytes(make_png(width, height, noise))
    output = folder / "old.webp"
    output.write_bytes(OLD)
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
    check(process.returncode == -signals[0], f"exit {process.returncode}")
    check(output.read_bytes() == OLD, "the old file changed")
    check(listing(folder) == ["old.webp"], f"files left behind: {listing(folder)}")


def save_interrupted_by_ctrl_c():
    interrupted_save([signal.SIGINT])


def save_interrupted_by_sigterm():
    interrupted_save([signal.SIGTERM])


def save_interrupted_by_sighup():
    """A closed terminal (SIGHUP) ends a save as SIGTERM does."""
    interrupted_save([signal.SIGHUP])


def killed_commands_leave_no_lasting_stage():
    """A save to standard output and an open killed outright (SIGKILL) leave
    their stages, in the temporary folder and beside OUTDIR; the next save to
    standard output and the next open into OUTDIR remove them."""
    temporary = fresh("killed-temporary")
    folder = fresh("killed")
    environment = dict(os.environ, TMPDIR=str(temporary))
    big = work / "noise.png"
    big.write_bytes(make_png(600, 600, random.Random(1).randbytes(600 * 600 * 4)))
    out = folder / "out"
    for command, place in ((["save", "-", big, "--quality", "100", "--compression", "slowest"],
                            temporary),
                           (["open", samples / "large-canvas.webp", out], folder)):
        process = subprocess.Popen([lumivane, "--module", module, *command], env=environment,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not listing(place) and time.monotonic() < deadline:
            time.sleep(0.01)
        time.sleep(0.2)
        process.kill()
        process.wait()
        check(len(listing(place)) == 1, f"{command[0]} killed left {listing(place)}")
    result = subprocess.run([lumivane, "--module", module, "save", "-", picture], env=environment,
                            capture_output=True)
    check(result.returncode == 0 and listing(temporary) == [],
          f"the next save to -: exit {result.returncode}, left {listing(temporary)}")
    result = run("open", samples / "opaque.webp", out)
    check(result.returncode == 0 and listing(folder) == ["out"],
          f"the next open: exit {result.returncode}, left {listing(folder)}")


def save_interrupted_twice():
    """A second Ctrl-C, which does not wait for the plug-in's next poll."""
    interrupted_save([signal.SIGINT, signal.SIGINT])


def long_open_over_an_earlier_result(name, earlier=True):
    """An open's result in NAME/out (unless not `earlier`), and an open
    --force of a large canvas (seconds) into it, returned once its fresh
    folder stands beside out."""
    folder = fresh(name)
    out = folder / "out"
    if earlier:
        check(run("open", samples / "opaque.webp", out).returncode == 0, "open of the still")
    process = subprocess.Popen(
        [lumivane, "--module", module, "open", "--force", samples / "large-canvas.webp", out],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 30
    while len(listing(folder)) < 1 + earlier and time.monotonic() < deadline:
        time.sleep(0.01)
    return folder, out, process


def interrupted_open():
    """Ctrl-C during an open that takes seconds (a large canvas): the host
    refuses the next delivery, and OUTDIR keeps the earlier result."""
    folder, out, process = long_open_over_an_earlier_result("interrupted-open")
    before = listing(out)
    time.sleep(0.3)
    process.send_signal(signal.SIGINT)
    errors = process.communicate(timeout=60)[1].decode()
    check(process.returncode == -signal.SIGINT and "open interrupted" in errors,
          f"interrupted open: exit {process.returncode}, {errors!r}")
    check(listing(out) == before and listing(folder) == ["out"],
          f"interrupted open left {listing(folder)}, {listing(out)}")


def file_added_during_an_open():
    """A file put into OUTDIR while an open runs (a large canvas: seconds) is
    the user's: the open is refused at its end, naming it, and OUTDIR keeps
    it beside the earlier result."""
    folder, out, process = long_open_over_an_earlier_result("added-during-open")
    (out / "notes.txt").write_text("mine")
    errors = process.communicate(timeout=60)[1].decode()
    check(process.returncode == 2 and re.search(
        r"^lumivane: '.*out' holds 'notes\.txt', which lumivane did not write", errors, re.M),
        f"open beside a new file: exit {process.returncode}, {errors!r}")
    check(listing(out) == ["composite.png", "document.json", "notes.txt"] and
          listing(folder) == ["out"], f"left {listing(folder)}, {listing(out)}")


def outdir_replaced_during_an_open():
    """Anything put at OUTDIR's name while an open runs, other than the
    folder seen at its start, is refused at its end (exit 2) and stays: a
    file where there was none, another folder in the earlier result's place."""
    for earlier in (False, True):
        folder, out, process = long_open_over_an_earlier_result(f"replaced-{earlier}", earlier)
        if earlier:
            out.rename(folder / "moved")
            out.mkdir()
            (out / "composite.png").write_text("mine")
        else:
            out.write_text("notes")
        errors = process.communicate(timeout=60)[1].decode()
        check(process.returncode == 2 and re.fullmatch(
            r"lumivane: '.*out' is not the folder it was when the open started: left as it is\n",
            errors), f"{'folder' if earlier else 'file'} put at OUTDIR: exit "
            f"{process.returncode}, {errors!r}")
        kept = (out / "composite.png").read_text() == "mine" if earlier else out.read_text() == "notes"
        check(kept and listing(folder) == (["moved", "out"] if earlier else ["out"]),
              f"left {listing(folder)}")


def open_conventions():
    """OUTDIR `-` (no folder named so) and `.` (the current folder, which
    cannot be replaced) are refused, exit 2, nothing made; `--` ends the
    options."""
    folder = fresh("conventions")
    for outdir, message in (("-", r"OUTDIR '-' would be a folder named '-'"),
                            (".", r"'\.' is the current folder or holds it")):
        result = run("open", samples / "opaque.webp", outdir, cwd=folder)
        check(result.returncode == 2 and re.match("lumivane: " + message, result.stderr.decode())
              and listing(folder) == [], f"open into {outdir}: exit {result.returncode}, "
              f"{result.stderr.decode()!r}, {listing(folder)}")
    result = run("save", "--quality", "50", "--", "-dash.webp", picture, cwd=folder)
    check(result.returncode == 0 and is_webp(folder / "-dash.webp"),
          f"save -- -dash.webp: {result.stderr.decode()!r}")


def save_reports():
    """The save's line says what the file holds, read from it: an animation
    of its frames, or a still, with why when 4096 pictures with durations
    were merged (an animation has at most 4095 frames); a failed read of
    standard input says why."""
    folder = fresh("reports")
    result = run("save", folder / "two.webp", picture, samples / "frame-2.png", "--durations",
                 "100,200")
    check(result.returncode == 0 and result.stdout.decode().endswith(
        "two.webp: saved 2 pictures as an animation of 2 frames\n"),
        f"two frames: {result.stdout.decode()!r} {result.stderr.decode()!r}")
    dot = folder / "dot.png"
    dot.write_bytes(make_png(1, 1, bytes([200, 100, 50, 255])))
    result = run("save", folder / "many.webp", *[dot] * 4096, "--durations", ",".join(["10"] * 4096))
    check(result.returncode == 0 and result.stdout.decode().endswith(
        "many.webp: saved 4096 pictures as a still image (an animation has at most 4095 frames: "
        "the 4096 layers were merged)\n"),
        f"4096 frames: {result.stdout.decode()!r} {result.stderr.decode()!r}")
    # A folder as standard input: every read of it fails.
    stdin = os.open(folder, os.O_RDONLY)
    result = run("save", folder / "in.webp", "-", stdin=stdin)
    os.close(stdin)
    check(result.returncode == 3 and re.fullmatch(
        r"lumivane: cannot read standard input: Is a directory\n", result.stderr.decode()),
        f"standard input unread: exit {result.returncode}, {result.stderr.decode()!r}")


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
        r"warning: --exif '.*exif\.bin' is not written without --keep-exif", result.stderr.decode()),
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
    # An earlier result edited to list a file of the user's, and a
    # document.json that is not an open's.
    edited = folder / "edited"
    check(run("open", samples / "opaque.webp", edited).returncode == 0, "open into edited")
    (edited / "composite.png").rename(edited / "notes.txt")
    document = json_of(edited)
    document["composite"] = "notes.txt"
    (edited / "document.json").write_text(json.dumps(document))
    other = folder / "other"
    other.mkdir()
    (other / "document.json").write_text('{"title": "my site", "layers": []}')
    # Entries that name no file open writes leave the file of open's name the
    # user's; so does a link or a folder under one of open's names.
    relisted = folder / "relisted"
    check(run("open", samples / "animation.webp", relisted).returncode == 0, "open into relisted")
    document = json_of(relisted)
    document["composite"] = "other.png"
    document["layers"][1]["png"] = "mine.png"
    (relisted / "document.json").write_text(json.dumps(document))
    relayered = folder / "relayered"
    check(run("open", samples / "animation.webp", relayered).returncode == 0, "open into relayered")
    document = json_of(relayered)
    document["layers"][1]["png"] = "mine.png"
    (relayered / "document.json").write_text(json.dumps(document))
    linked = folder / "linked"
    check(run("open", samples / "opaque.webp", linked).returncode == 0, "open into linked")
    (folder / "mine.png").write_text("mine")
    (linked / "composite.png").unlink()
    (linked / "composite.png").symlink_to(folder / "mine.png")
    nested = folder / "nested"
    check(run("open", samples / "animation.webp", nested).returncode == 0, "open into nested")
    (nested / "layer-003.png").unlink()
    (nested / "layer-003.png").mkdir()
    (nested / "layer-003.png" / "notes.txt").write_text("mine")
    for out, first in ((mixed, "notes.txt"), (holding, "anim.webp"), (edited, "notes.txt"),
                       (other, "document.json"), (relisted, "composite.png"),
                       (relayered, "layer-002.png"), (linked, "composite.png"),
                       (nested, "layer-003.png")):
        before = listing(out)
        for force in ([], ["--force"]):
            result = run("open", *force, samples / "animation.webp", out)
            check(result.returncode == 2 and re.search(
                f"^lumivane: '.*{out.name}' holds '{first}', which lumivane did not write: "
                "choose an empty or new folder$", result.stderr.decode(), re.M),
                f"open {force} into {out.name}: {result.returncode} {result.stderr.decode()!r}")
            check(listing(out) == before, f"open {force} into {out.name} changed it")
    # A folder that its user may not list may hold anything.
    unlisted = folder / "unlisted"
    unlisted.mkdir()
    (unlisted / "notes.txt").write_text("x")
    if as_root:
        shutil.chown(unlisted, "nobody", "nogroup")
    unlisted.chmod(0o300)
    still = work / "opaque.webp"
    shutil.copy(samples / "opaque.webp", still)
    result = run("open", "--force", still, unlisted, user=True)
    unlisted.chmod(0o700)
    check(result.returncode == 3 and re.search(
        r"^lumivane: cannot read '.*unlisted': Permission denied$", result.stderr.decode(), re.M)
        and listing(unlisted) == ["notes.txt"],
        f"open into an unlisted folder: {result.returncode} {result.stderr.decode()!r}")
    target = fresh("foreign-target")
    link = folder / "link"
    link.symlink_to(target)
    for force in ([], ["--force"]):
        check(run("open", *force, samples / "animation.webp", link).returncode == 0,
              f"open {force} through a link")
    check(link.is_symlink() and os.readlink(link) == str(target) and
          "document.json" in listing(target), "the link to OUTDIR was replaced")
    check((folder / "mine.png").read_text() == "mine" and
          (nested / "layer-003.png" / "notes.txt").read_text() == "mine",
          "a file behind a link or in a folder of open's name changed")
    check(listing(folder) == ["edited", "holding", "link", "linked", "mine.png", "mixed", "nested",
                              "other", "relayered", "relisted", "unlisted"],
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
    output.write_bytes(OLD)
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
        def limited(limit, *args):
            return subprocess.run(
                [lumivane, "--module", module, *map(str, args)], capture_output=True,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
        large = work / "large.png"
        large.write_bytes(png_header(16000, 16000))
        result = limited(512 << 20, "save", output, large)
        check(result.returncode == 1 and re.search(
            r"^lumivane: not enough memory to read '.*large\.png' \(about 977 MiB needed\)$",
            result.stderr.decode(), re.M),
            f"memory limit: exit {result.returncode}, {result.stderr.decode()!r}")
        # 4000 x 4000: the canvases of an open do not fit in 200 MiB beside
        # the program.
        result = limited(200 << 20, "open", samples / "large-canvas.webp", folder / "opened")
        check(result.returncode == 1 and re.search(
            r"^lumivane: not enough memory to open '.*large-canvas\.webp' \(about \d+ MiB needed\)$",
            result.stderr.decode(), re.M),
            f"memory limit of an open: exit {result.returncode}, {result.stderr.decode()!r}")
    check(output.read_bytes() == OLD and listing(folder) == ["old.webp"],
          f"refusals left {listing(folder)}")


def json_of(folder):
    return json.loads((folder / "document.json").read_text())


def opened_documents():
    """document.json and the files beside it, for an animation, a still with
    metadata (each payload as `webpmux -get` gives it) and a file the
    plug-in does not read."""
    cases = [
        ("animation.webp", 0, 4, "Frame 1 (100 ms)", False),
        ("metadata.webp", 0, 0, None, True),
        ("not-webp.webp", -30501, 0, None, False),
    ]
    for name, expected, layers, first_layer, metadata in cases:
        out = work / pathlib.Path(name).stem
        result = run("open", samples / name, out)
        document = json_of(out)
        errors = result.stderr.decode()
        if expected != 0:
            check(document["result"] == expected and result.returncode == 1 and
                  f"lumivane: open failed: result {expected} ({document['result_name']})" in errors,
                  f"{name}: {document['result']}, exit {result.returncode}, {errors!r}")
            continue
        check(result.returncode == 0 and document["result"] == 0,
              f"{name}: exit {result.returncode}, {errors!r}")
        check((document["width"], document["height"], document["mode"], document["mode_name"],
               document["depth"], document["planes"]) == (64, 48, 3, "rgb", 8, 4),
              f"{name}: document {document}")
        check((out / document["composite"]).is_file(), f"{name}: no composite picture")
        check(len(document["layers"]) == layers and
              all((out / layer["png"]).is_file() for layer in document["layers"]),
              f"{name}: layers {document['layers']}")
        if first_layer:
            check(document["layers"][0]["name"] == first_layer,
                  f"{name}: first layer {document['layers'][0]['name']!r}")
        check(len(document["history"]) == 25, f"{name}: history note {document['history']!r}")
        for kind in ("exif", "xmp", "icc"):
            if not metadata:
                check(document[kind] is None, f"{name}: {kind} from a file without it")
                continue
            reference = out / f"reference.{kind}"
            subprocess.run(["webpmux", "-get", kind, samples / name, "-o", reference],
                           check=True, capture_output=True)
            check(document[kind] and (out / document[kind]).read_bytes() == reference.read_bytes(),
                  f"{name}: {kind} differs from webpmux -get {kind}")


def webpmux_info(path):
    return subprocess.run(["webpmux", "-info", path], check=True, capture_output=True,
                          text=True).stdout


def saves_of_an_open():
    """The layers of an open saved again as an animation that plays once, its
    composite as a 16-bit still with the EXIF and XMP kept and the profile
    not; a refused save names the code and the reason and leaves no file, or
    the file that was there, untouched."""
    opened = work / "opened"
    check(run("open", samples / "animation.webp", opened).returncode == 0, "open")
    frames = sorted(opened.glob("layer-*.png"))
    durations = ",".join(f"{i + 1}0" for i in range(len(frames)))
    result = run("save", work / "animation.webp", *frames, "--durations", durations, "--no-loop",
                 "--quality", "60")
    info = webpmux_info(work / "animation.webp")
    check(result.returncode == 0 and f"Number of frames: {len(frames)}" in info and
          "Loop Count : 1" in info, f"animation: {info}")
    (work / "exif.bin").write_bytes(b"Exif-bytes")
    (work / "xmp.xml").write_text("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>")
    (work / "profile.icc").write_bytes(b"not-kept-profile")
    result = run("save", work / "still.webp", opened / "composite.png", "--depth", "16",
                 "--compression", "slowest", "--exif", work / "exif.bin", "--xmp",
                 work / "xmp.xml", "--icc", work / "profile.icc", "--keep-exif", "--keep-xmp")
    info = webpmux_info(work / "still.webp")
    check(result.returncode == 0 and "EXIF metadata" in info and "XMP metadata" in info and
          "ICC profile" not in info and "animation" not in info, f"still: {info}")
    refusal = ("lumivane: save failed at options prepare: result -30904 (errReportString): "
               "Image > Mode is not RGB Color")
    result = run("save", work / "gray.webp", opened / "composite.png", "--mode", "gray")
    check(result.returncode == 1 and refusal in result.stderr.decode() and
          not (work / "gray.webp").exists(), f"refused save: {result.stderr.decode()!r}")
    existing = work / "existing.webp"
    existing.write_bytes(OLD)
    before = listing(work)
    result = run("save", existing, opened / "composite.png", "--mode", "cmyk")
    check(result.returncode == 1 and refusal in result.stderr.decode() and
          existing.read_bytes() == OLD and listing(work) == before,
          f"refused save over a file: {result.stderr.decode()!r}, {listing(work)}")


def png_levels():
    """The stored and the smallest PNGs of one open hold the same pixels
    (saved losslessly they give the same WebP bytes), and the stored ones are
    the larger."""
    sizes, saved = [], []
    for level in (0, 9):
        out = work / f"level-{level}"
        check(run("open", samples / "animation.webp", out, "--png-level", level).returncode == 0,
              f"open at level {level}")
        sizes.append((out / "layer-002.png").stat().st_size)
        check(run("save", f"{out}.webp", out / "layer-002.png", "--quality", "100").returncode == 0,
              f"save of level {level}")
        saved.append(pathlib.Path(f"{out}.webp").read_bytes())
    check(sizes[0] > sizes[1], f"level 0 gave {sizes[0]} bytes, level 9 {sizes[1]}")
    check(saved[0] == saved[1], "the pictures of levels 0 and 9 differ")


def pngs_as_dwebp_writes_them():
    """At level 6 an opened picture is the PNG that dwebp writes, byte for
    byte: RGB (colour type 2) for an opaque picture, RGBA (6) for one with
    alpha."""
    for name, colour_type in (("opaque", 2), ("lossless", 6)):
        out = work / f"opened-{name}"
        check(run("open", samples / f"{name}.webp", out, "--png-level", "6").returncode == 0,
              f"open of {name}.webp")
        theirs = work / f"{name}-dwebp.png"
        subprocess.run(["dwebp", "-quiet", str(samples / f"{name}.webp"), "-o", str(theirs)],
                       check=True)
        ours = (out / "composite.png").read_bytes()
        check(ours[25] == colour_type, f"{name}: colour type {ours[25]}, not {colour_type}")
        check(ours == theirs.read_bytes(), f"{name}: the PNG differs from dwebp's")


# The cases that run the program as another user.
AS_ANOTHER_USER = (refused_saves, kept_attributes, in_place_saves, open_into_foreign_folders)

CASES = (opened_documents, saves_of_an_open, png_levels, pngs_as_dwebp_writes_them,
         refused_saves, forgotten_output_name, replacing_saves, kept_attributes, in_place_saves,
         in_place_save_losing_its_stage, stage_of_a_renamed_folder, stale_stages,
         in_place_save_on_a_nearly_full_disk,
         link_loops_and_fifos, devices, failed_writes, open_on_a_nearly_full_disk, save_interrupted_by_ctrl_c, save_interrupted_by_sigterm,
         save_interrupted_by_sighup, save_interrupted_twice, killed_commands_leave_no_lasting_stage,
         interrupted_open, file_added_during_an_open,
         outdir_replaced_during_an_open, open_conventions, save_reports, standard_streams,
         open_folders, open_into_foreign_folders, memory_refusals)


def main():
    global lumivane, module, samples, work, in_shared_folder
    if sys.argv[1:] == ["--list"]:
        print(";".join(case.__name__ for case in CASES))
        return
    lumivane, module, samples, work, name = sys.argv[1:6]
    samples, work = pathlib.Path(samples), pathlib.Path(work)
    case = {case.__name__: case for case in CASES}[name]
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    if not (as_root and case in AS_ANOTHER_USER):
        work.chmod(0o755)
        run_case(case)
        return
    with tempfile.TemporaryDirectory(prefix=f"lumivane-{name}-") as shared:
        work, in_shared_folder = pathlib.Path(shared), True
        work.chmod(0o755)
        run_case(case)


def run_case(case):
    global lumivane, module, picture
    # Copies that another user can run and load, whatever the build folder's
    # permissions.
    picture = work / "picture.png"
    shutil.copy(samples / "frame-1.png", picture)
    shutil.copy(lumivane, work / "lumivane")
    shutil.copy(module, work / pathlib.Path(module).name)
    lumivane, module = str(work / "lumivane"), str(work / pathlib.Path(module).name)
    os.umask(0o022)
    try:
        case()
    except Skipped as reason:
        if not failures:
            print("skipped:", reason)
            sys.exit(77)
    if failures:
        sys.exit(f"{len(failures)} failed")


main()
