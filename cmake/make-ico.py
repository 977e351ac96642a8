#!/usr/bin/env python3
"""Puts PNG pictures of an icon together into one Windows .ico file (PNG-compressed entries).

    make-ico.py OUT.ico PICTURE.png...
"""
import struct
import sys


def size_of(png: bytes) -> tuple[int, int]:
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        raise SystemExit("not a PNG picture")
    return struct.unpack(">II", png[16:24])


def main() -> None:
    out, pictures = sys.argv[1], sys.argv[2:]
    images = sorted(((size_of(data), data) for data in (open(p, "rb").read() for p in pictures)),
                    key=lambda item: item[0])
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b"", b""
    for (width, height), data in images:
        # 256 is written as 0, as the format has one byte for a side.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        bodies += data
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + bodies)


if __name__ == "__main__":
    main()
