#!/usr/bin/env python3
"""`lumivane save` takes a PNG's samples as the file stores them: for every
colour type at 8 and 16 bits, with and without the chunks that describe
gamma and colour (gAMA, cHRM, sRGB, iCCP), a lossless save gives the same
bytes as `cwebp -lossless` of the same samples in a file without those
chunks. cwebp keeps the high byte of a 16-bit sample as we do, but brings a
file whose gAMA is not 1/2.2 to a display gamma of 2.2, which we do not: the
chunk describes the samples and changes none of them.

  CheckPngInputs.py WORKDIR native|wine LUMIVANE [RUNNER ARGS...]

With `wine`, LUMIVANE is run through the runner's command (the last
arguments) and handed its paths on drive Z:.
"""

import pathlib
import shutil
import struct
import subprocess
import sys
import zlib

WIDTH = 16
HEIGHT = 12

work = pathlib.Path(sys.argv[1])
under_wine = sys.argv[2] == "wine"
command = sys.argv[3:] if not under_wine else sys.argv[4:] + [sys.argv[3]]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def sample(x, y, channel, depth):
    """Values whose low bytes vary, so that rounding a 16-bit sample or
    converting its gamma gives another 8-bit value than its high byte."""
    value = (x * 4099 + y * 1237 + channel * 9001 + 0x80) & 0xFFFF
    return value if depth == 16 else value >> 8


def alpha(x, y, depth):
    value = 0x4000 + (x * 2749 + y * 3001) % 0xBF00
    return value if depth == 16 else value >> 8


def rows(colour_type, depth):
    colours = {0: 1, 2: 3, 4: 1, 6: 3}[colour_type] if colour_type != 3 else 0
    packed = bytearray()
    for y in range(HEIGHT):
        packed.append(0)
        for x in range(WIDTH):
            if colour_type == 3:
                packed.append((x + y * WIDTH) % 200)
                continue
            values = [sample(x, y, c, depth) for c in range(colours)]
            if colour_type in (4, 6):
                values.append(alpha(x, y, depth))
            packed += struct.pack(">%d%s" % (len(values), "H" if depth == 16 else "B"), *values)
    return bytes(packed)


def icc_profile(colour_type):
    """The smallest profile libpng accepts: a header and no tags (stored
    uncompressed, as libpng wants more bytes in the chunk than its longest
    keyword)."""
    space = b"GRAY" if colour_type in (0, 4) else b"RGB "
    header = struct.pack(">I4sI4s4s4s12s4s4sIII8sI12s4s16s28x", 132, b"\0" * 4, 0x02100000,
                         b"mntr", space, b"XYZ ", b"\0" * 12, b"acsp", b"\0" * 4, 0, 0, 0,
                         b"\0" * 8, 0, struct.pack(">iii", 0xF6D6, 0x10000, 0xD32D), b"\0" * 4,
                         b"\0" * 16)
    return header + struct.pack(">I", 0)


EXTRA_CHUNKS = {
    "none": lambda colour_type: [],
    "linear gAMA": lambda colour_type: [chunk(b"gAMA", struct.pack(">I", 100000))],
    "gAMA and cHRM": lambda colour_type: [
        chunk(b"gAMA", struct.pack(">I", 45455)),
        chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000))
    ],
    "sRGB": lambda colour_type: [chunk(b"sRGB", b"\1")],
    "iCCP": lambda colour_type: [
        chunk(b"iCCP", b"profile\0\0" + zlib.compress(icc_profile(colour_type), 0))
    ],
}


def png(colour_type, depth, extras):
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, depth, colour_type, 0, 0, 0)
    body = [chunk(b"IHDR", header)] + EXTRA_CHUNKS[extras](colour_type)
    if colour_type == 3:
        body.append(chunk(b"PLTE", bytes(v for i in range(200) for v in (i, 255 - i, i * 7 % 256))))
        body.append(chunk(b"tRNS", bytes(255 - i for i in range(100))))
    elif colour_type == 2 and depth == 16:
        # A colour key: the pixel at (3, 2) becomes transparent.
        body.append(chunk(b"tRNS", struct.pack(">3H", *(sample(3, 2, c, 16) for c in range(3)))))
    body.append(chunk(b"IDAT", zlib.compress(rows(colour_type, depth))))
    return b"\x89PNG\r\n\x1a\n" + b"".join(body) + chunk(b"IEND", b"")


TYPES = [("grey", 0), ("RGB", 2), ("palette", 3), ("grey+alpha", 4), ("RGBA", 6)]
cases = [(name, colour_type, depth, extras)
         for name, colour_type in TYPES for depth in (8, 16) if colour_type != 3 or depth == 8
         for extras in ("none", "linear gAMA")]
cases += [(name, colour_type, 16, extras) for name, colour_type in (("RGB", 2), ("grey", 0))
          for extras in ("gAMA and cHRM", "sRGB", "iCCP")]

shutil.rmtree(work, ignore_errors=True)
work.mkdir(parents=True)
failures = []
for name, colour_type, depth, extras in cases:
    label = "%d-bit %s, %s" % (depth, name, extras)
    stem = "%s-%d-%s" % (name.replace("+", "-"), depth, extras.replace(" ", "-"))
    picture = work / (stem + ".png")
    picture.write_bytes(png(colour_type, depth, extras))
    plain = work / (stem + "-plain.png")
    plain.write_bytes(png(colour_type, depth, "none"))
    theirs = work / (stem + "-cwebp.webp")
    ours = work / (stem + "-lumivane.webp")
    subprocess.run(["cwebp", "-quiet", "-lossless", str(plain), "-o", str(theirs)], check=True)
    paths = ["Z:" + str(p) if under_wine else str(p) for p in (ours, picture)]
    run = subprocess.run(command + ["save", paths[0], paths[1], "--quality", "100"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        failures.append("%s: exit %d\n%s" % (label, run.returncode, run.stderr))
    elif ours.read_bytes() != theirs.read_bytes():
        failures.append("%s: %s differs from %s" % (label, ours.name, theirs.name))
print("\n".join(failures) if failures else "%d pictures saved as cwebp saves them" % len(cases))
sys.exit(1 if failures else 0)
