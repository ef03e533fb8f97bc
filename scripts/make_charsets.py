#!/usr/bin/env python3
"""Builds the character-set and palette resources from a bitmap font.

The game and interface sets cover the PC code page 437 repertoire in 8 x 14
cells, taken glyph by glyph from an 8 x 14 Unicode font in PCF form (by
default Terminus Font from Debian's xfonts-terminus package, SIL Open Font
License 1.1). Run it again after changing anything here; it rewrites:

  vtl_default.chr  the game set (256 glyphs of 14 bytes)
  vtl_edit.chr     the protected set for menus and dialogs (same shapes)
  vtl_ascii.chr    printable ASCII only, every other glyph blank
  vtl_blank.chr    all glyphs blank
  vtl_svtl.chr     glyph n has every row equal to n: the four 2-bit pixels
                   of the enhanced modes, one glyph per combination
  svtl.pal         256 colours of 0..63 triplets: entry i mixes two thirds
                   of default colour (i & 15) with one third of (i >> 4)

Usage: make_charsets.py [FONT.pcf.gz] [OUTPUT_DIR]
"""

import gzip
import os
import struct
import sys

DEFAULT_FONT = "/usr/share/fonts/X11/misc/ter-u14n_unicode.pcf.gz"
CELL_WIDTH, CELL_HEIGHT = 8, 14

# Code page 437 as Unicode, with the graphic symbols of the control range.
CONTROL_SYMBOLS = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]
CP437 = (CONTROL_SYMBOLS + list(range(32, 127)) + [0x2302] +
         [ord(bytes([i]).decode("cp437")) for i in range(128, 256)])
CP437[255] = 0x00A0
assert len(CP437) == 256

# Stand-ins for code points a font may lack (first one present wins).
ALTERNATIVES = {
    0x25D8: [0x25D9], 0x25D9: [0x25D8], 0x263C: [0x2600, 0x00A4],
    0x2302: [0x0394], 0x21A8: [0x2195], 0x25AC: [0x2584],
    0x25BA: [0x25B6], 0x25C4: [0x25C0], 0x221F: [0x2514],
}

DEFAULT_COLORS = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

PCF_ACCELERATORS, PCF_METRICS, PCF_BITMAPS = 2, 4, 8
PCF_BDF_ENCODINGS, PCF_BDF_ACCELERATORS = 32, 256
PCF_COMPRESSED_METRICS = 0x100


class PcfFont:
    """The parts of a PCF font needed to rasterise glyphs into cells."""

    def __init__(self, data):
        if data[:4] != b"\x01fcp":
            raise ValueError("not a PCF font")
        count = struct.unpack_from("<i", data, 4)[0]
        self.data = data
        self.tables = {}
        for i in range(count):
            kind, fmt, size, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
            self.tables[kind] = (fmt, offset)
        self._read_accelerators()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()

    def _table(self, kind):
        fmt, offset = self.tables[kind]
        fmt = struct.unpack_from("<i", self.data, offset)[0]
        order = ">" if fmt & 4 else "<"
        return fmt, order, offset + 4

    def _read_accelerators(self):
        kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        fmt, order, at = self._table(kind)
        self.ascent, self.descent = struct.unpack_from(order + "ii", self.data, at + 8)

    def _read_metrics(self):
        fmt, order, at = self._table(PCF_METRICS)
        self.metrics = []
        if fmt & PCF_COMPRESSED_METRICS:
            n = struct.unpack_from(order + "h", self.data, at)[0]
            for i in range(n):
                b = self.data[at + 2 + 5 * i: at + 7 + 5 * i]
                self.metrics.append(tuple(v - 0x80 for v in b))
        else:
            n = struct.unpack_from(order + "i", self.data, at)[0]
            for i in range(n):
                self.metrics.append(struct.unpack_from(order + "hhhhh", self.data, at + 4 + 12 * i))

    def _read_bitmaps(self):
        fmt, order, at = self._table(PCF_BITMAPS)
        n = struct.unpack_from(order + "i", self.data, at)[0]
        self.offsets = struct.unpack_from(order + "%di" % n, self.data, at + 4)
        self.bitmap_base = at + 4 + 4 * n + 16
        self.pad = 1 << (fmt & 3)
        self.msb_bits = bool(fmt & 8)
        self.unit_bytes = 1 << ((fmt >> 4) & 3)
        self.msb_bytes = bool(fmt & 4)

    def _read_encodings(self):
        fmt, order, at = self._table(PCF_BDF_ENCODINGS)
        min2, max2, min1, max1, default = struct.unpack_from(order + "hhhhh", self.data, at)
        count = (max2 - min2 + 1) * (max1 - min1 + 1)
        indices = struct.unpack_from(order + "%dH" % count, self.data, at + 10)
        self.glyph_of = {}
        for i, g in enumerate(indices):
            if g != 0xFFFF:
                code = (min1 + i // (max2 - min2 + 1)) * 256 + min2 + i % (max2 - min2 + 1)
                self.glyph_of[code] = g

    def _bit(self, row, x):
        byte_index = x // 8
        if self.unit_bytes > 1 and self.msb_bytes != (sys.byteorder == "big"):
            unit = byte_index // self.unit_bytes * self.unit_bytes
            byte_index = unit + self.unit_bytes - 1 - byte_index % self.unit_bytes
        value = row[byte_index]
        bit = x % 8
        return (value >> (7 - bit)) & 1 if self.msb_bits else (value >> bit) & 1

    def cell(self, code):
        """The glyph for a code point as 14 row bytes, or None if absent."""
        if code not in self.glyph_of:
            return None
        g = self.glyph_of[code]
        left, right, width, ascent, descent = self.metrics[g][:5]
        bits_wide = right - left
        stride = (bits_wide + 8 * self.pad - 1) // (8 * self.pad) * self.pad
        start = self.bitmap_base + self.offsets[g]
        rows = [0] * CELL_HEIGHT
        for r in range(ascent + descent):
            y = self.ascent - ascent + r
            if not 0 <= y < CELL_HEIGHT:
                continue
            line = self.data[start + r * stride: start + (r + 1) * stride]
            for x in range(bits_wide):
                cx = left + x
                if 0 <= cx < CELL_WIDTH and self._bit(line, x):
                    rows[y] |= 0x80 >> cx
        return bytes(rows)


def build_game_set(font):
    glyphs, missing = [], []
    for index, code in enumerate(CP437):
        rows = font.cell(code)
        for alternative in ALTERNATIVES.get(code, []):
            if rows is not None:
                break
            rows = font.cell(alternative)
        if rows is None:
            missing.append("%d (U+%04X)" % (index, code))
            rows = bytes(CELL_HEIGHT)
        glyphs.append(rows)
    return glyphs, missing


def main(argv):
    font_path = argv[1] if len(argv) > 1 else DEFAULT_FONT
    out_dir = argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "resources")
    if not os.path.exists(font_path):
        sys.exit("make_charsets: %s not found (apt-get install xfonts-terminus)" % font_path)
    opener = gzip.open if font_path.endswith(".gz") else open
    with opener(font_path, "rb") as f:
        font = PcfFont(f.read())
    if font.ascent + font.descent != CELL_HEIGHT:
        sys.exit("make_charsets: the font is %d pixels high, not %d" %
                 (font.ascent + font.descent, CELL_HEIGHT))

    game, missing = build_game_set(font)
    if missing:
        print("make_charsets: blank for missing glyphs: " + ", ".join(missing), file=sys.stderr)
    blank = bytes(CELL_HEIGHT)
    ascii_set = [game[i] if 32 <= i <= 126 else blank for i in range(256)]
    svtl_set = [bytes([i]) * CELL_HEIGHT for i in range(256)]
    palette = bytearray()
    for i in range(256):
        low, high = DEFAULT_COLORS[i & 15], DEFAULT_COLORS[i >> 4]
        for channel in range(3):
            palette.append((2 * (low[channel] * 63 // 255) + high[channel] * 63 // 255) // 3)

    outputs = {
        "vtl_default.chr": b"".join(game),
        "vtl_edit.chr": b"".join(game),
        "vtl_ascii.chr": b"".join(ascii_set),
        "vtl_blank.chr": blank * 256,
        "vtl_svtl.chr": b"".join(svtl_set),
        "svtl.pal": bytes(palette),
    }
    for name, data in outputs.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
