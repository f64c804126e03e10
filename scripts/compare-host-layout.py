#!/usr/bin/env python3
"""Compares the records of interface/HostInterface.h with those of the host's SDK.

    scripts/compare-host-layout.py SDK_PHOTOSHOPAPI_FOLDER [--target TRIPLE ...]

The folder is the SDK's photoshopapi folder (it holds photoshop/ and
pica_sp/). For every record that crosses the module boundary, the size, the
alignment and the offset and size of every field that the SDK declares are
read from both sides, as clang lays them out for 64-bit Windows, and every
difference is printed in a table. The values come from the compiler itself:
each side is compiled to LLVM IR with the values as constants, so nothing
is run for the target. Exit status 1 when anything differs.
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

RECORDS = [
    "FormatRecord", "AboutRecord", "PlatformData", "PIDescriptorParameters",
    "ReadDescriptorProcs", "WriteDescriptorProcs", "PropertyProcs", "HandleProcs",
    "ResourceProcs", "PSBufferSuite1", "PSHandleSuite2", "PSChannelPortsSuite1",
    "PSGetFileListSuite4", "SPAccessSuite", "SPPlatformAccessInfo", "SPBasicSuite",
    "ReadImageDocumentDesc", "ReadChannelDesc", "ReadLayerDesc", "PixelMemoryDesc",
    "PSPixelMap", "PSPixelMask", "Point", "Rect", "VPoint", "VRect",
]

SDK_HEADERS = [
    "PIFormat.h", "PIAbout.h", "PIActions.h", "PIProperties.h", "PIBufferSuite.h",
    "PIHandleSuite.h", "PIChannelPortsSuite.h", "PIGetFileListSuite.h", "SPAccess.h",
    "SPBasic.h",
]

WINDOWS_DEFINES = ["-DWIN32=1", "-D_WIN32", "-D_WINDOWS", "-DMSWindows=1", "-fms-extensions"]


def system_includes():
    """The mingw C++ and Windows headers, which clang reads for either Windows processor."""
    resource = subprocess.run(["clang", "-print-resource-dir"], capture_output=True,
                              text=True).stdout.strip()
    cxx = sorted(glob.glob("/usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++"))
    if not cxx:
        sys.exit("no mingw-w64 C++ headers (package g++-mingw-w64-x86-64-posix)")
    flags = ["-nostdinc", "-nostdinc++", "-isystem", cxx[-1],
             "-isystem", os.path.join(cxx[-1], "x86_64-w64-mingw32"),
             "-isystem", os.path.join(resource, "include"),
             "-isystem", "/usr/share/mingw-w64/include"]
    return flags


def clang(target, include_flags, source_text, *extra):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "layout.cpp")
        with open(source, "w") as out:
            out.write(source_text)
        command = ["clang++", f"--target={target}", "-std=c++17", "-w",
                   *system_includes(), *WINDOWS_DEFINES,
                   *include_flags, *extra, source]
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"clang failed for {target}:\n{done.stderr[-4000:]}")
        return done.stdout


def top_level_fields(dump, record):
    """The names of the record's own fields, in order, from clang's layout dump."""
    fields, inside = [], False
    for line in dump.splitlines():
        if "Dumping AST Record Layout" in line:
            if inside:
                break
            continue
        match = re.match(r"^\s*\d+(?::[\d-]+)? \| (.*)$", line)
        if not match:
            continue
        text = match.group(1)
        if not inside:
            inside = text.split()[-1] == record
            continue
        if len(text) - len(text.lstrip(" ")) == 2:
            fields.append(text.strip().rsplit(" ", 1)[1])
    return fields


def measure(target, include_flags, prelude, fields_by_record):
    """Size, alignment and every listed field's offset and size, per record."""
    lines = [prelude, "#include <cstddef>", 'extern "C" {']
    for record, fields in fields_by_record.items():
        lines.append(f"extern const unsigned long long L__{record}__size = sizeof({record});")
        lines.append(f"extern const unsigned long long L__{record}__align = alignof({record});")
        for field in fields:
            lines.append(f"extern const unsigned long long L__{record}__{field}__offset = "
                         f"offsetof({record}, {field});")
            lines.append(f"extern const unsigned long long L__{record}__{field}__bytes = "
                         f"sizeof((({record}*)nullptr)->{field});")
    lines.append("}")
    ir = clang(target, include_flags, "\n".join(lines), "-S", "-emit-llvm", "-o", "-")
    values = {}
    for match in re.finditer(r"^@L__(\w+?) = .*constant i64 (\d+)", ir, re.M):
        values[match.group(1)] = int(match.group(2))
    return values


def dump_fields(target, include_flags, prelude):
    objects = "\n".join(f"{record} object_{i};" for i, record in enumerate(RECORDS))
    dump = clang(target, include_flags, prelude + "\n" + objects, "-fsyntax-only",
                 "-Xclang", "-fdump-record-layouts")
    return {record: top_level_fields(dump, record) for record in RECORDS}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sdk", help="the SDK's photoshopapi folder")
    parser.add_argument("--target", action="append",
                        help="clang target triple (default: x86-64 and ARM64 Windows)")
    args = parser.parse_args()
    targets = args.target or ["x86_64-w64-windows-gnu", "aarch64-w64-windows-gnu"]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    sdk_flags = ["-I", os.path.join(args.sdk, "photoshop"), "-I", os.path.join(args.sdk, "pica_sp")]
    sdk_prelude = "\n".join(f'#include "{header}"' for header in SDK_HEADERS)
    our_flags = ["-I", root]
    our_prelude = '#include "interface/HostInterface.h"'

    differences, compared = [], 0
    for target in targets:
        sdk_fields = dump_fields(target, sdk_flags, sdk_prelude)
        our_fields = dump_fields(target, our_flags, our_prelude)
        shared = {r: [f for f in sdk_fields[r] if f in our_fields[r]] for r in RECORDS}
        sdk = measure(target, sdk_flags, sdk_prelude, shared)
        ours = measure(target, our_flags, our_prelude, shared)
        for record in RECORDS:
            for key in ("size", "align"):
                compared += 1
                a, b = sdk[f"{record}__{key}"], ours[f"{record}__{key}"]
                if a != b:
                    differences.append((target, record, f"({key})", str(a), str(b)))
            for field in sdk_fields[record]:
                compared += 1
                if field not in our_fields[record]:
                    differences.append((target, record, field, "declared", "missing"))
                    continue
                for key in ("offset", "bytes"):
                    a = sdk[f"{record}__{field}__{key}"]
                    b = ours[f"{record}__{field}__{key}"]
                    if a != b:
                        differences.append((target, record, f"{field} {key}", str(a), str(b)))
            for field in our_fields[record]:
                if field not in sdk_fields[record]:
                    differences.append((target, record, field, "missing", "declared"))

    if differences:
        print(f"{'target':26} {'record':24} {'field':34} {'SDK':>10} {'ours':>10}")
        for row in differences:
            print(f"{row[0]:26} {row[1]:24} {row[2]:34} {row[3]:>10} {row[4]:>10}")
    print(f"{len(RECORDS)} records on {len(targets)} targets, {compared} sizes and fields "
          f"compared: {len(differences)} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
