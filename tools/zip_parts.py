#!/usr/bin/env python3
"""Zips the parts of an Office Open XML package kept as files under folders.

Usage: zip_parts.py OUT FOLDER...

Every file under each FOLDER becomes the entry of its path relative to that folder; a later
folder's file takes the place of an earlier one's of the same path (the shared parts first, a
template's own after them). "[Content_Types].xml" comes first and the rest in name order, with
a fixed time stamp, so that the same parts always give the same bytes. OUT is written whole:
into a file beside it, then put in its place.
"""

import os
import sys
import zipfile

STAMP = (1980, 1, 1, 0, 0, 0)


def main(out, folders):
    parts = {}
    for folder in folders:
        for root, _dirs, files in os.walk(folder):
            for f in files:
                path = os.path.join(root, f)
                parts[os.path.relpath(path, folder).replace(os.sep, "/")] = path
    names = sorted(parts, key=lambda n: (n != "[Content_Types].xml", n))
    if "[Content_Types].xml" not in parts:
        sys.exit(f"{out}: no [Content_Types].xml among the parts")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".part"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        for n in names:
            with open(parts[n], "rb") as f:
                info = zipfile.ZipInfo(n, STAMP)
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, f.read())
    os.replace(tmp, out)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
