#!/usr/bin/env python3
"""Draws the program's icon, resources/vantorel.png: a cave mouth in a hill
under a night sky, a gem shining inside. Our own drawing, made from the map
below (each letter one pixel, scaled 3 times to 48 x 48). Run again after
editing the map: python3 scripts/make_icon.py"""
import os, struct, zlib

MAP = """
kkkkkkkkkkkkkkkk
kkkkkwkkkkkkkwkk
kkwkkkkkkkkkkkkk
kkkkkkkkkgggkkkk
kkkkkkkggssgggkk
kkkkkggsssssggkk
kkkkggssddddssgk
kkkggssddddddsgg
kkggssdddyydddsg
kggssdddyyyyddsg
ggssddddyyyydddg
gssdddddyyyyddsg
gssddddddyydddsg
gsssddddddddddsg
ggggssssssssssgg
gggggggggggggggg
"""

COLOURS = {
    "k": (16, 20, 48),     # night sky
    "w": (230, 230, 200),  # stars
    "g": (40, 110, 50),    # grass on the hill
    "s": (120, 110, 100),  # stone round the cave mouth
    "d": (10, 10, 10),     # the dark of the cave
    "y": (250, 210, 40),   # the gem
}

SCALE = 3


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    lines = [line for line in MAP.strip().splitlines()]
    rows = []
    for line in lines:
        row = []
        for letter in line:
            row.extend(COLOURS[letter] * SCALE)
        rows.extend([row] * SCALE)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "vantorel.png")
    with open(out, "wb") as f:
        f.write(png(len(lines[0]) * SCALE, len(lines) * SCALE, rows))


if __name__ == "__main__":
    main()
