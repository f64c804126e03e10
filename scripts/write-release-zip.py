#!/usr/bin/env python3
"""Writes a release zip that is the same bytes whenever its files are: the
entries sorted by name, each under the zip's top folder, dated
SOURCE_DATE_EPOCH (the time of the build's commit, as scripts/package.sh
sets it; 1980-01-01, the earliest date a zip holds, when it is unset), with
permissions 0755 for executable files and 0644 for the others, and no owner,
access time or other extra field.

Usage: write-release-zip.py ZIP FOLDER   (the top folder is FOLDER's name)
"""

import os
import pathlib
import sys
import time
import zipfile


def entry_date():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        return (1980, 1, 1, 0, 0, 0)
    date = time.gmtime(max(int(epoch), 315532800))  # 1980-01-01 UTC
    return date[:6]


def main():
    zip_path, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = sorted(path for path in folder.rglob("*") if path.is_file())
    date = entry_date()
    with zipfile.ZipFile(zip_path, "w") as archive:
        for path in files:
            name = f"{folder.name}/{path.relative_to(folder).as_posix()}"
            entry = zipfile.ZipInfo(name, date_time=date)
            entry.create_system = 3  # Unix, so that the permissions are read
            mode = 0o755 if os.access(path, os.X_OK) else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, path.read_bytes(), compresslevel=9)


if __name__ == "__main__":
    main()
