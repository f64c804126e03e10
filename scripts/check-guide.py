#!/usr/bin/env python3
"""Checks a rendered user's guide as a reader's browser would meet it, alone in
a folder: every <img> of the page carries its picture in a data: URI that
decodes to a whole PNG (no file beside the page is needed), and every picture
that the Markdown source names is among them, byte for byte.

Usage: check-guide.py PAGE.html GUIDE.md   (the pictures beside GUIDE.md)
"""

import base64
import binascii
import html.parser
import pathlib
import re
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PREFIX = "data:image/png;base64,"
# ![alt text, which may run over lines](file.png)
MARKDOWN_PICTURE = re.compile(r"!\[[^\]]*\]\(\s*([^)\s]+)\s*\)")


class Pictures(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.images = []  # (src, alt)

    def handle_starttag(self, tag, attrs):
        if tag == "img":
            values = dict(attrs)
            self.images.append((values.get("src") or "", values.get("alt") or ""))


def png_size(data):
    """The width and height of a whole PNG file (every chunk's CRC right and
    an IEND at the end), or None."""
    if not data.startswith(PNG_SIGNATURE):
        return None
    offset, size, chunk = len(PNG_SIGNATURE), None, b""
    while offset + 12 <= len(data):
        length, chunk = struct.unpack(">I4s", data[offset : offset + 8])
        if offset + 12 + length > len(data):
            return None
        body = data[offset + 8 : offset + 8 + length]
        (crc,) = struct.unpack(">I", data[offset + 8 + length : offset + 12 + length])
        if zlib.crc32(chunk + body) != crc:
            return None
        if chunk == b"IHDR":
            size = struct.unpack(">II", body[:8])
        offset += 12 + length
        if chunk == b"IEND":
            break
    return size if chunk == b"IEND" and offset == len(data) else None


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: check-guide.py PAGE.html GUIDE.md")
    page, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    parser = Pictures()
    parser.feed(page.read_text(encoding="utf-8"))
    failures = []
    shown = []
    for number, (src, alt) in enumerate(parser.images, 1):
        if not src.startswith(PREFIX):
            failures.append(f"picture {number} ({alt[:40]!r}) is not embedded: src {src[:60]!r}")
            continue
        try:
            data = base64.b64decode(src[len(PREFIX) :], validate=True)
        except binascii.Error:
            failures.append(f"picture {number} ({alt[:40]!r}): its base64 does not decode")
            continue
        size = png_size(data)
        if size is None or 0 in size:
            failures.append(f"picture {number} ({alt[:40]!r}) is no whole PNG")
        if not alt.strip():
            failures.append(f"picture {number} has no alt text")
        shown.append(data)

    named = MARKDOWN_PICTURE.findall(source.read_text(encoding="utf-8"))
    if not named:
        failures.append(f"{source.name} names no picture")
    for name in named:
        path = source.parent / name
        if not path.is_file():
            failures.append(f"{source.name} names {name}, which is not beside it")
        elif path.read_bytes() not in shown:
            failures.append(f"{name}, named by {source.name}, is not shown by {page.name}")
    if len(parser.images) != len(named):
        failures.append(f"{page.name} has {len(parser.images)} pictures, {source.name} names {len(named)}")

    if failures:
        for failure in failures:
            print(f"check-guide.py: {failure}", file=sys.stderr)
        raise SystemExit(1)
    print(f"{page.name}: {len(shown)} pictures, each embedded and whole, as {source.name} names them")


if __name__ == "__main__":
    main()
