#!/usr/bin/env python3
"""Sets the link time of a PE module to 0, so that two links of one tree give
the same bytes.

Zig's linker driver takes no option to leave the time out (GNU ld's
--no-insert-timestamp), so the ARM64 build clears it after the link: in the
file header and in the export, resource and debug directories, the places a
linker dates.

Usage: clear-link-time.py MODULE
"""
import struct
import sys

EXPORT, RESOURCE, DEBUG = 0, 2, 6
DEBUG_ENTRY_SIZE = 28


def main(path):
    with open(path, "r+b") as module:
        data = bytearray(module.read())
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            sys.exit(f"{path}: not a PE module")
        header = pe + 4
        sections, optional_size = struct.unpack_from("<H12xH", data, header + 2)
        optional = header + 20
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        table = optional + optional_size

        def file_offset(rva):
            for i in range(sections):
                size, address, _, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
                if address <= rva < address + size:
                    return raw + rva - address
            sys.exit(f"{path}: address {rva:#x} lies in no section")

        def directory(index):
            return struct.unpack_from("<II", data, directories + 8 * index)

        dated = [header + 4]
        for index in (EXPORT, RESOURCE):
            rva, size = directory(index)
            if size:
                dated.append(file_offset(rva) + 4)
        rva, size = directory(DEBUG)
        if size:
            start = file_offset(rva)
            dated += [start + i + 4 for i in range(0, size, DEBUG_ENTRY_SIZE)]
        for offset in dated:
            struct.pack_into("<I", data, offset, 0)
        module.seek(0)
        module.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
