"""Glyph outlines and advances from a TrueType file, standard library only.

Reads just what embedding a font in a movie needs: the character map
(format 4), the advance widths and the simple glyphs' quadratic contours.
Composite glyphs (accented letters) are not read; the movies' captions are
plain ASCII.
"""

import struct

LIBERATION_SANS_BOLD = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"


class Glyph:
    def __init__(self, advance, contours):
        self.advance = advance        # font units
        # Each contour: a closed list of segments in font units, y up:
        # ("move", x, y), ("line", x, y), ("curve", cx, cy, x, y).
        self.contours = contours


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        count = struct.unpack_from(">H", self.data, 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, 12 + 16 * i)
            self.tables[tag.decode("ascii")] = (offset, length)
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack_from(">H", self.data, head + 18)[0]
        self.long_loca = struct.unpack_from(">h", self.data, head + 50)[0] == 1
        hhea = self.tables["hhea"][0]
        self.ascent, self.descent, self.line_gap = struct.unpack_from(">hhh", self.data, hhea + 4)
        self.metrics_count = struct.unpack_from(">H", self.data, hhea + 34)[0]
        self.cmap = self._read_cmap()

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        count = struct.unpack_from(">H", self.data, base + 2)[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, base + 4 + 8 * i)
            if (platform, encoding) in ((3, 1), (0, 3)):
                sub = base + offset
                if struct.unpack_from(">H", self.data, sub)[0] == 4:
                    return self._read_format4(sub)
        raise ValueError("no Unicode BMP character map")

    def _read_format4(self, sub):
        segs = struct.unpack_from(">H", self.data, sub + 6)[0] // 2
        ends = struct.unpack_from(f">{segs}H", self.data, sub + 14)
        starts_at = sub + 16 + 2 * segs
        starts = struct.unpack_from(f">{segs}H", self.data, starts_at)
        deltas = struct.unpack_from(f">{segs}h", self.data, starts_at + 2 * segs)
        ranges_at = starts_at + 4 * segs
        ranges = struct.unpack_from(f">{segs}H", self.data, ranges_at)
        cmap = {}
        for i in range(segs):
            for code in range(starts[i], min(ends[i], 0x7F) + 1):
                if ranges[i] == 0:
                    glyph = (code + deltas[i]) & 0xFFFF
                else:
                    at = ranges_at + 2 * i + ranges[i] + 2 * (code - starts[i])
                    glyph = struct.unpack_from(">H", self.data, at)[0]
                    glyph = (glyph + deltas[i]) & 0xFFFF if glyph else 0
                cmap[code] = glyph
        return cmap

    def _advance(self, index):
        hmtx = self.tables["hmtx"][0]
        return struct.unpack_from(">H", self.data, hmtx + 4 * min(index, self.metrics_count - 1))[0]

    def _glyph_range(self, index):
        loca = self.tables["loca"][0]
        if self.long_loca:
            start, end = struct.unpack_from(">II", self.data, loca + 4 * index)
        else:
            start, end = (2 * v for v in struct.unpack_from(">HH", self.data, loca + 2 * index))
        return start, end

    def glyph(self, char):
        index = self.cmap.get(ord(char), 0)
        start, end = self._glyph_range(index)
        if start == end:
            return Glyph(self._advance(index), [])
        at = self.tables["glyf"][0] + start
        contour_count = struct.unpack_from(">h", self.data, at)[0]
        if contour_count < 0:
            raise ValueError(f"composite glyph for {char!r} is not supported")
        ends = struct.unpack_from(f">{contour_count}H", self.data, at + 10)
        point_count = ends[-1] + 1
        at += 10 + 2 * contour_count
        at += 2 + struct.unpack_from(">H", self.data, at)[0]          # instructions
        flags = []
        while len(flags) < point_count:
            flag = self.data[at]
            at += 1
            repeat = 0
            if flag & 8:
                repeat = self.data[at]
                at += 1
            flags += [flag] * (repeat + 1)

        def coordinates(short_bit, same_bit):
            nonlocal at
            value, out = 0, []
            for flag in flags:
                if flag & short_bit:
                    delta = self.data[at]
                    at += 1
                    value += delta if flag & same_bit else -delta
                elif not flag & same_bit:
                    value += struct.unpack_from(">h", self.data, at)[0]
                    at += 2
                out.append(value)
            return out

        xs = coordinates(2, 16)
        ys = coordinates(4, 32)
        contours, first = [], 0
        for last in ends:
            points = [(xs[i], ys[i], bool(flags[i] & 1)) for i in range(first, last + 1)]
            contours.append(_segments(points))
            first = last + 1
        return Glyph(self._advance(index), contours)


def _segments(points):
    """A closed contour of on- and off-curve points as move/line/curve
    segments; two off-curve points in a row imply an on-curve point midway."""
    n = len(points)
    start = next((i for i, p in enumerate(points) if p[2]), None)
    if start is None:   # all off-curve: begin midway between the first two
        (x0, y0, _), (x1, y1, _) = points[0], points[1]
        points = [((x0 + x1) / 2, (y0 + y1) / 2, True)] + points[1:] + points[:1]
        start, n = 0, len(points)
    ordered = points[start:] + points[:start] + [points[start]]
    out = [("move", ordered[0][0], ordered[0][1])]
    control = None
    for x, y, on in ordered[1:]:
        if on:
            out.append(("curve", *control, x, y) if control else ("line", x, y))
            control = None
        elif control:
            mx, my = (control[0] + x) / 2, (control[1] + y) / 2
            out.append(("curve", *control, mx, my))
            control = (x, y)
        else:
            control = (x, y)
    return out
