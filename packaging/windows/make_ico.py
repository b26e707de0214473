#!/usr/bin/python3
"""Packs the desktop icons the build draws (PNG files, one a size) into one
Windows icon file, each image kept as PNG, as Windows reads them since Vista:

    packaging/windows/make_ico.py OUT.ico 16.png 32.png ... 256.png
"""
import struct
import sys


def main():
    out, pngs = sys.argv[1], sys.argv[2:]
    images = []
    for path in pngs:
        data = open(path, "rb").read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit(f"make_ico: {path} is not a PNG file")
        width, height = struct.unpack(">II", data[16:24])
        images.append((width, height, data))
    images.sort(key=lambda i: i[0])
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for width, height, data in images:
        # 256 is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + blobs)


if __name__ == "__main__":
    main()
