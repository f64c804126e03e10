#!/usr/bin/env python3
"""Makes the sample inputs of the demo and the command-line tests, so that
neither needs a file from outside the repository.

  make-samples.py OUTDIR           pictures and metadata payloads:
      frame-1.png ... frame-4.png  64 x 48 RGBA, a disc moving over a
                                   half-transparent ground, one frame each
      exif.bin, xmp.xml, profile.icc
  make-samples.py --webp OUTDIR    those, and WebP files the reference tools
                                   make from them:
      animation.webp               img2webp: the four frames, 100, 200, 300
                                   and 400 ms, lossy with alpha
      metadata.webp                cwebp and webpmux: the first frame with
                                   EXIF, XMP and the ICC profile
      not-webp.webp                the start of a JPEG file
      opaque.png, opaque.webp      the first frame without alpha, and
                                   cwebp's file of it
      truncated.webp               the first half of animation.webp
      wrong-riff-size.webp         animation.webp with a RIFF size 100
                                   bytes short of its chunks
      corrupt.webp                 metadata.webp with bytes of its VP8
                                   bitstream changed
      huge-canvas.webp             animation.webp claiming a canvas of
                                   20000 x 20000
      large-canvas.webp            the same claiming 4000 x 4000: an open
                                   that takes seconds
      nul-tag.webp, ff-tag.webp    a chunk tagged with a NUL or 0xFF bytes
                                   whose size passes the file's end
      empty-chunk.webp             a VP8 chunk of no bytes
      cut-header.webp              a file that ends inside a chunk header
      lossless.webp                cwebp -lossless: the first frame
      mixed.webp                   img2webp: the first frame lossy, the
                                   second lossless, played 3 times
"""

import argparse
import math
import pathlib
import struct
import subprocess
import zlib

WIDTH, HEIGHT, FRAMES = 64, 48, 4
DURATIONS = [100, 200, 300, 400]


def png(width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def frame(index):
    # The disc is opaque; the ground is a gradient at half coverage, so that
    # alpha matters in every frame.
    cx = 12 + index * (WIDTH - 24) / (FRAMES - 1)
    cy = HEIGHT / 2 + 8 * math.sin(index)
    pixels = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if (x - cx) ** 2 + (y - cy) ** 2 <= 100:
                pixels += bytes((230, 60 + 50 * index, 40, 255))
            else:
                pixels += bytes((x * 4, y * 5, 160, 128))
    return bytes(pixels)


def write_pictures(out):
    for i in range(FRAMES):
        (out / f"frame-{i + 1}.png").write_bytes(png(WIDTH, HEIGHT, frame(i)))
    # A big-endian TIFF header with no entries: the smallest well-formed EXIF.
    (out / "exif.bin").write_bytes(b"Exif\0\0MM\0*\0\0\0\x08\0\0")
    (out / "xmp.xml").write_text('<x:xmpmeta xmlns:x="adobe:ns:meta/"/>')
    (out / "profile.icc").write_bytes(bytes(range(128)))


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def write_webp(out):
    frames = []
    for i in range(FRAMES):
        frames += ["-d", str(DURATIONS[i]), str(out / f"frame-{i + 1}.png")]
    run("img2webp", "-lossy", "-q", "70", *frames, "-o", str(out / "animation.webp"))
    still = out / "still.webp"
    run("cwebp", "-quiet", "-q", "80", str(out / "frame-1.png"), "-o", str(still))
    run("webpmux", "-set", "exif", str(out / "exif.bin"), str(still), "-o", str(still))
    run("webpmux", "-set", "xmp", str(out / "xmp.xml"), str(still), "-o", str(still))
    run("webpmux", "-set", "icc", str(out / "profile.icc"), str(still), "-o",
        str(out / "metadata.webp"))
    still.unlink()
    (out / "not-webp.webp").write_bytes(b"\xff\xd8\xff\xe0\0\x10JFIF\0\1\1\0\0\1\0\1\0\0")
    opaque = bytes(b for i, b in enumerate(frame(0)) if i % 4 != 3)
    (out / "opaque.png").write_bytes(png(WIDTH, HEIGHT, bytes(
        b for i in range(0, len(opaque), 3) for b in opaque[i:i + 3] + b"\xff")))
    run("cwebp", "-quiet", "-q", "80", str(out / "opaque.png"), "-o", str(out / "opaque.webp"))
    run("cwebp", "-quiet", "-lossless", str(out / "frame-1.png"), "-o", str(out / "lossless.webp"))
    run("img2webp", "-loop", "3", "-lossy", str(out / "frame-1.png"), "-lossless",
        str(out / "frame-2.png"), "-o", str(out / "mixed.webp"))
    write_damaged(out)


def write_damaged(out):
    animation = (out / "animation.webp").read_bytes()
    (out / "truncated.webp").write_bytes(animation[:len(animation) // 2])
    riff_size = struct.unpack("<I", animation[4:8])[0]
    (out / "wrong-riff-size.webp").write_bytes(animation[:4] + struct.pack("<I", riff_size - 100) +
                                               animation[8:])
    # The VP8 frame header stays, so the file passes for a picture of its
    # size; the data after it does not decode.
    metadata = bytearray((out / "metadata.webp").read_bytes())
    start = metadata.find(b"VP8 ") + 8 + 10
    for i in range(start, start + 50):
        metadata[i] ^= 0x5A
    (out / "corrupt.webp").write_bytes(bytes(metadata))
    (out / "huge-canvas.webp").write_bytes(with_canvas(animation, 20000))
    (out / "large-canvas.webp").write_bytes(with_canvas(animation, 4000))
    # Containers of one chunk header, for what the messages say of a chunk.
    (out / "nul-tag.webp").write_bytes(riff(b"VP\0X" + struct.pack("<I", 100)))
    (out / "ff-tag.webp").write_bytes(riff(b"\xff\xffAB" + struct.pack("<I", 100)))
    (out / "empty-chunk.webp").write_bytes(riff(b"VP8 " + struct.pack("<I", 0)))
    (out / "cut-header.webp").write_bytes(riff(b"VP8 \x10\x00"))


def riff(body):
    return b"RIFF" + struct.pack("<I", len(body) + 4) + b"WEBP" + body


def with_canvas(animation, side):
    # The VP8X chunk after the RIFF header: canvas width and height less one,
    # 24 bits each, at bytes 24 and 27.
    field = struct.pack("<I", side - 1)[:3]
    return animation[:24] + field + field + animation[30:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--webp", action="store_true", help="also make the WebP files")
    parser.add_argument("outdir", type=pathlib.Path)
    args = parser.parse_args()
    args.outdir.mkdir(parents=True, exist_ok=True)
    write_pictures(args.outdir)
    if args.webp:
        write_webp(args.outdir)


if __name__ == "__main__":
    main()
