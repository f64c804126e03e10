#!/usr/bin/env python3
"""`lumivane` with names beyond the ANSI code page, the edge that Windows
builds meet: every file is written under exactly the name given (a
full-width `ｆｏｏ.webp` never becomes the unrelated `foo.webp` beside it),
nothing else is left in the folder, and the messages show the names, as
UTF-8 into a pipe and as the same characters on a console. The module is
loaded from a folder `モジュール`, named by --module and by LUMIVANE_MODULE.

  CheckFileNames.py WORKDIR SAMPLES native|wine LUMIVANE MODULE [RUNNER ARGS...]

With `wine`, LUMIVANE is run through the runner's command (the last
arguments) in the C.UTF-8 locale, whose names Wine hands over as UTF-16 while
its ANSI code page is 1252, and is given its paths on drive Z:.
"""

import os
import pathlib
import pty
import shutil
import subprocess
import sys

work, samples = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
under_wine = sys.argv[3] == "wine"
lumivane, module = sys.argv[4], sys.argv[5]
command = (sys.argv[6:] if under_wine else []) + [lumivane]
environment = dict(os.environ, LC_ALL="C.UTF-8") if under_wine else None
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def path_argument(path):
    return "Z:" + str(path) if under_wine else str(path)


def run(*args, module_by_environment=False):
    """The run's exit code and its output, stdout and stderr as text (each
    must be UTF-8)."""
    if module_by_environment:
        result = subprocess.run(command + list(args), capture_output=True,
                                env=dict(environment or os.environ,
                                         LUMIVANE_MODULE=path_argument(module)))
    else:
        result = subprocess.run(command + ["--module", path_argument(module), *args],
                                capture_output=True, env=environment)
    out, errors = (stream.decode("utf-8", "backslashreplace").replace("\r\n", "\n")
                   for stream in (result.stdout, result.stderr))
    return result.returncode, out, errors


def run_on_console(*args):
    """What a run writes to a terminal (a pseudo-terminal: Wine gives the
    program a console there)."""
    pid, terminal = pty.fork()
    if pid == 0:
        os.execvpe(command[0], command + ["--module", path_argument(module), *args],
                   environment or os.environ)
    output = b""
    while True:
        try:
            block = os.read(terminal, 65536)
        except OSError:
            break
        if not block:
            break
        output += block
    os.waitpid(pid, 0)
    return output


def is_webp(path):
    data = path.read_bytes()
    return data[:4] == b"RIFF" and data[8:12] == b"WEBP"


shutil.rmtree(work, ignore_errors=True)
work.mkdir(parents=True)
picture = work / "in.png"
shutil.copy(samples / "frame-1.png", picture)
animation = work / "animation.webp"
shutil.copy(samples / "animation.webp", animation)
(work / "モジュール").mkdir()
module = work / "モジュール" / pathlib.Path(module).name
shutil.copy(sys.argv[5], module)
unrelated = work / "foo.webp"
unrelated.write_bytes(b"unrelated")
names = ["ｆｏｏ.webp", "Ωmega.webp", "café.webp", "日本.webp"]

# New files, then one of them replaced (staged beside it, renamed over it).
for name in names + ["café.webp"]:
    code, out, errors = run("save", path_argument(work / name), path_argument(picture))
    check(code == 0 and out.endswith(f"{name}: saved 1 picture as a still image\n"),
          f"save {name}: exit {code}, {out!r} {errors!r}")
    check((work / name).is_file() and is_webp(work / name), f"save {name}: no WebP file")
check(unrelated.read_bytes() == b"unrelated", "foo.webp was written by a save of ｆｏｏ.webp")

code, out, errors = run("open", path_argument(work / "日本.webp"), path_argument(work / "öut"))
check(code == 0 and out.startswith(path_argument(work / "日本.webp") + ": 64 x 48") and
      "öut" in out, f"open into öut: exit {code}, {out!r} {errors!r}")
# The earlier result is moved aside, and removed once the new one is in place.
code, out, errors = run("open", "--force", path_argument(work / "日本.webp"),
                        path_argument(work / "öut"))
check(code == 0, f"open --force into öut: exit {code}, {out!r} {errors!r}")
check((work / "öut").is_dir() and
      sorted(p.name for p in (work / "öut").iterdir()) == ["composite.png", "document.json"],
      "open into öut: the folder holds no document")
code, out, errors = run("info", path_argument(work / "Ωmega.webp"), module_by_environment=True)
check(code == 0 and out.startswith(path_argument(work / "Ωmega.webp") + ": WebP file\n"),
      f"info Ωmega.webp, the module from LUMIVANE_MODULE: exit {code}, {out!r} {errors!r}")
code, out, errors = run("save", path_argument(work / "ñ" / "x.webp"), path_argument(picture))
check(code == 3 and "cannot create '" + path_argument(work / "ñ" / "x.webp") + "'" in errors,
      f"save into a missing folder ñ: exit {code}, {errors!r}")

output = run_on_console("info", path_argument(work / "日本.webp"))
check((path_argument(work / "日本.webp") + ": WebP file").encode() in output,
      f"info 日本.webp on a console: {output!r}")

listed = sorted(p.name for p in work.iterdir())
expected = sorted(names + ["animation.webp", "foo.webp", "in.png", "モジュール", "öut"])
check(listed == expected, f"the folder holds {listed}, not {expected}")
print(f"{len(failures)} failed" if failures else "every name written, listed and shown as given")
sys.exit(1 if failures else 0)
