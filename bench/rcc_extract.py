#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes out the files of a Qt resource bundle (.rcc, as GCompris ships its
activities' pictures) into a folder: rcc_extract.py BUNDLE FOLDER.

A bundle begins with "qres", its format version and the offsets of its
tree, its data and its names. Each tree node names itself by an offset
into the names (a 16-bit length, a 32-bit hash and UTF-16 text); a folder
gives its children's count and first index, a file the offset of its data
(a 32-bit length, then the bytes, zlib-compressed behind a 32-bit size when
its flags say 1)."""
import os
import struct
import sys
import zlib


def main(bundle, folder):
    raw = open(bundle, "rb").read()
    if raw[:4] != b"qres":
        sys.exit(f"{bundle}: not a Qt resource bundle")
    version, tree, data, names = struct.unpack(">IIII", raw[4:20])
    node_size = 14 if version == 1 else 22

    def name(offset):
        (length,) = struct.unpack(">H", raw[names + offset:names + offset + 2])
        start = names + offset + 6
        return raw[start:start + 2 * length].decode("utf-16-be")

    def walk(index, path):
        at = tree + index * node_size
        name_offset, flags = struct.unpack(">IH", raw[at:at + 6])
        here = os.path.join(path, name(name_offset)) if index else path
        if flags & 2:
            count, first = struct.unpack(">II", raw[at + 6:at + 14])
            for child in range(first, first + count):
                walk(child, here)
            return
        (offset,) = struct.unpack(">I", raw[at + 10:at + 14])
        (length,) = struct.unpack(">I", raw[data + offset:data + offset + 4])
        body = raw[data + offset + 4:data + offset + 4 + length]
        if flags & 1:
            body = zlib.decompress(body[4:])
        elif flags & 4:
            sys.exit(f"{bundle}: {here} is zstd-compressed, which this does not read")
        os.makedirs(os.path.dirname(here), exist_ok=True)
        with open(here, "wb") as out:
            out.write(body)

    walk(0, folder)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
