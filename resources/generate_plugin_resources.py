#!/usr/bin/env python3
"""Writes the plug-in's property list ("PIPL") and scripting terminology
("AETE") as raw resource files from the declarative table
PluginResources.toml, for one processor.

Both resources are little-endian: the host on Windows reads four-character
codes as 32-bit numbers, so their characters appear reversed in the file,
while extension texts stay in reading order.

Usage: generate_plugin_resources.py TABLE --processor x64|arm64
                                    --pipl OUT --aete OUT
"""

import argparse
import os
import struct
import sys
import tomllib


class TableError(Exception):
    pass


def four_cc(text):
    raw = text.encode("ascii")
    if len(raw) != 4:
        raise TableError(f"four-character code {text!r} is not four characters")
    return struct.pack("<I", int.from_bytes(raw, "big"))


def pascal_string(text):
    raw = text.encode("ascii")
    if len(raw) > 255:
        raise TableError(f"text {text!r} is too long for a length byte")
    return bytes([len(raw)]) + raw


def flag_bits(flags):
    if not flags or set(flags) - {"0", "1"}:
        raise TableError(f"flag set {flags!r} is not a text of 0 and 1")
    padded = flags.ljust((len(flags) + 7) // 8 * 8, "0")
    return bytes(int(padded[i:i + 8], 2) for i in range(0, len(padded), 8))


def numbers(fmt, values):
    if not values:
        raise TableError(f"a {fmt} field without values")
    return b"".join(struct.pack(fmt, value) for value in values)


def encode_field(field):
    kind, *values = field
    if kind == "u16":
        return numbers("<H", values)
    if kind == "u32":
        return numbers("<I", values)
    if len(values) != 1 or not isinstance(values[0], str):
        raise TableError(f"field {field!r} needs exactly one text")
    text = values[0]
    if kind == "code":
        return four_cc(text)
    if kind == "pascal":
        return pascal_string(text)
    if kind == "cstring":
        return text.encode("ascii") + b"\0"
    if kind == "text":
        return text.encode("ascii")
    if kind == "bits":
        return flag_bits(text)
    raise TableError(f"unknown field kind {kind!r}")


def property_key(prop, processor):
    key = prop["key"]
    if isinstance(key, dict):
        if processor not in key:
            raise TableError(f"no key for processor {processor} in {key!r}")
        key = key[processor]
    return key


def property_list(table, processor):
    vendor = four_cc(table["vendor"])
    properties = table["property"]
    out = bytearray(struct.pack("<hII", 1, 0, len(properties)))
    for prop in properties:
        key = property_key(prop, processor)
        length = prop["length"]
        data = b"".join(encode_field(field) for field in prop["data"])
        if length % 4 != 0:
            raise TableError(f"property {key!r}: length {length} is not a multiple of 4")
        if len(data) > length:
            raise TableError(f"property {key!r}: {len(data)} bytes of data exceed length {length}")
        out += vendor + four_cc(key) + struct.pack("<II", 0, length)
        out += data.ljust(length, b"\0")
    return bytes(out)


def terminology(table):
    out = bytearray(struct.pack("<HBBHH", 1, table["major_version"], table["minor_version"],
                                table["language"], table["script"]))
    suites = table["suite"]
    out += struct.pack("<H", len(suites))
    for suite in suites:
        out += pascal_string(suite["name"]) + pascal_string(suite["description"])
        out += four_cc(suite["code"]) + struct.pack("<HH", suite["level"], suite["version"])
        classes = suite["class"]
        out += struct.pack("<HH", 0, len(classes))  # no events
        for cls in classes:
            out += pascal_string(cls["name"]) + four_cc(cls["code"])
            out += pascal_string(cls["description"])
            out += struct.pack("<H", len(cls["property"]))
            for prop in cls["property"]:
                out += pascal_string(prop["name"]) + four_cc(prop["code"]) + four_cc(prop["type"])
                out += pascal_string(prop["description"]) + struct.pack("<H", prop["flags"])
            out += struct.pack("<H", 0)  # no elements
        out += struct.pack("<HH", 0, 0)  # no comparison operators, no enumerations
    return bytes(out)


def write_if_changed(path, data):
    # Leaves an unchanged file alone so that the resource compiler and the
    # link do not run again for nothing.
    try:
        with open(path, "rb") as existing:
            if existing.read() == data:
                return
    except FileNotFoundError:
        pass
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("table")
    parser.add_argument("--processor", required=True, choices=["x64", "arm64"])
    parser.add_argument("--pipl", required=True, help="property list file to write")
    parser.add_argument("--aete", required=True, help="terminology file to write")
    args = parser.parse_args()
    try:
        with open(args.table, "rb") as source:
            table = tomllib.load(source)
        pipl = property_list(table["property_list"], args.processor)
        aete = terminology(table["terminology"])
    except (TableError, KeyError, TypeError, ValueError, struct.error) as error:
        print(f"{args.table}: {error}", file=sys.stderr)
        return 1
    write_if_changed(args.pipl, pipl)
    write_if_changed(args.aete, aete)
    return 0


if __name__ == "__main__":
    sys.exit(main())
