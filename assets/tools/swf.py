"""A small SWF writer: just enough tags to build a still title movie.

Coordinates are given in pixels and stored in twips (1/20 pixel). Shapes are
solid-filled outlines without line styles; each outline is drawn clockwise on
screen, so its inside lies to the right of every edge (fill style 1).
"""

import math
import struct
import zlib

TWIPS = 20

# Tag codes, with the first SWF version that knows each.
END = 0
SHOW_FRAME = 1
DEFINE_SHAPE = 2            # 1
SET_BACKGROUND_COLOR = 9    # 1
PLACE_OBJECT2 = 26          # 3
FRAME_LABEL = 43            # 3
FILE_ATTRIBUTES = 69        # 8, and then it must be the first tag

# No SWF version defines this code, so every player reads its length and
# skips it; the movies use it to carry their bulk.
UNUSED_TAG = 1000

LONG_TAG_HEADER = 6


class BitWriter:
    """Most significant bit first, as SWF packs its bit fields."""

    def __init__(self):
        self.bits = []

    def unsigned(self, value, nbits):
        assert 0 <= value < (1 << nbits)
        self.bits.extend((value >> (nbits - 1 - i)) & 1 for i in range(nbits))

    def signed(self, value, nbits):
        assert -(1 << (nbits - 1)) <= value < (1 << (nbits - 1))
        self.unsigned(value & ((1 << nbits) - 1), nbits)

    def to_bytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(
            int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)
        )


def signed_bits(*values):
    """Fewest bits that hold every value as a two's-complement field (at
    least 2, the smallest width an edge record can state)."""
    return max(2, *(v.bit_length() + 1 if v >= 0 else (~v).bit_length() + 1
                    for v in values))


def rect(xmin, xmax, ymin, ymax):
    """A RECT from twip values."""
    nbits = signed_bits(xmin, xmax, ymin, ymax)
    w = BitWriter()
    w.unsigned(nbits, 5)
    for v in (xmin, xmax, ymin, ymax):
        w.signed(v, nbits)
    return w.to_bytes()


def tag(code, payload, force_long=False):
    if len(payload) < 0x3F and not force_long:
        return struct.pack("<H", (code << 6) | len(payload)) + payload
    return struct.pack("<HI", (code << 6) | 0x3F, len(payload)) + payload


def rgb(color):
    return bytes(color)


def set_background_color(color):
    return tag(SET_BACKGROUND_COLOR, rgb(color))


def frame_label(text):
    # Captions are plain ASCII, which every version reads alike.
    return tag(FRAME_LABEL, text.encode("ascii") + b"\0")


def file_attributes():
    return tag(FILE_ATTRIBUTES, struct.pack("<I", 0))


def show_frame():
    return tag(SHOW_FRAME, b"")


def end():
    return tag(END, b"")


def unused(payload):
    return tag(UNUSED_TAG, payload, force_long=True)


# --- outlines -------------------------------------------------------------
# An outline is a list of segments in pixels: ("line", x, y) or
# ("curve", cx, cy, x, y), starting from ("move", x, y).

def polygon(points):
    (x0, y0), rest = points[0], points[1:]
    return [("move", x0, y0)] + [("line", x, y) for x, y in rest] + [("line", x0, y0)]


def box(x, y, w, h):
    return polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])


def ellipse(cx, cy, rx, ry, segments=8):
    """Quadratic arcs through points on the ellipse, clockwise on screen."""
    step = 2 * math.pi / segments
    k = 1 / math.cos(step / 2)
    out = [("move", cx + rx, cy)]
    for i in range(segments):
        a_mid = (i + 0.5) * step
        a_end = (i + 1) * step
        out.append(("curve",
                    cx + rx * k * math.cos(a_mid), cy + ry * k * math.sin(a_mid),
                    cx + rx * math.cos(a_end), cy + ry * math.sin(a_end)))
    # Close exactly where it started, whatever the rounding to twips does.
    out[-1] = out[-1][:3] + (cx + rx, cy)
    return out


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def _outline_records(w, outlines, fill_bits):
    """Shape records for outlines given in twips relative to the pen."""
    pen = (0, 0)
    first = True
    for outline in outlines:
        for seg in outline:
            if seg[0] == "move":
                x, y = seg[1], seg[2]
                # Style change: MoveTo, and FillStyle1 on the first one.
                w.unsigned(0, 1)
                w.unsigned(0, 1)              # StateNewStyles
                w.unsigned(0, 1)              # StateLineStyle
                w.unsigned(1 if first else 0, 1)   # StateFillStyle1
                w.unsigned(0, 1)              # StateFillStyle0
                w.unsigned(1, 1)              # StateMoveTo
                nbits = signed_bits(x, y)
                w.unsigned(nbits, 5)
                w.signed(x, nbits)
                w.signed(y, nbits)
                if first:
                    w.unsigned(1, fill_bits)
                    first = False
                pen = (x, y)
            elif seg[0] == "line":
                dx, dy = seg[1] - pen[0], seg[2] - pen[1]
                if dx == 0 and dy == 0:
                    continue
                w.unsigned(1, 1)              # edge
                w.unsigned(1, 1)              # straight
                nbits = signed_bits(dx, dy)
                w.unsigned(nbits - 2, 4)
                if dx != 0 and dy != 0:
                    w.unsigned(1, 1)          # general line
                    w.signed(dx, nbits)
                    w.signed(dy, nbits)
                else:
                    w.unsigned(0, 1)
                    w.unsigned(1 if dx == 0 else 0, 1)   # vertical?
                    w.signed(dy if dx == 0 else dx, nbits)
                pen = (seg[1], seg[2])
            else:
                cx, cy, ax, ay = seg[1:]
                cdx, cdy = cx - pen[0], cy - pen[1]
                adx, ady = ax - cx, ay - cy
                w.unsigned(1, 1)              # edge
                w.unsigned(0, 1)              # curved
                nbits = signed_bits(cdx, cdy, adx, ady)
                w.unsigned(nbits - 2, 4)
                for v in (cdx, cdy, adx, ady):
                    w.signed(v, nbits)
                pen = (ax, ay)
    w.unsigned(0, 6)                           # end of shape


def _to_twips(outline):
    out = []
    for seg in outline:
        out.append((seg[0],) + tuple(round(v * TWIPS) for v in seg[1:]))
    return out


def define_shape(shape_id, color, outlines):
    """A DefineShape with one solid fill; outlines are in pixels."""
    twip_outlines = [_to_twips(o) for o in outlines]
    xs = [v for o in twip_outlines for s in o for v in s[1::2]]
    ys = [v for o in twip_outlines for s in o for v in s[2::2]]
    body = struct.pack("<H", shape_id) + rect(min(xs), max(xs), min(ys), max(ys))
    body += bytes([1, 0x00]) + rgb(color)     # one solid fill style
    body += bytes([0])                         # no line styles
    w = BitWriter()
    w.unsigned(1, 4)                           # NumFillBits
    w.unsigned(0, 4)                           # NumLineBits
    _outline_records(w, twip_outlines, 1)
    return tag(DEFINE_SHAPE, body + w.to_bytes())


def place_object2(depth, character_id, tx=0, ty=0):
    """Place a character at a depth, moved by (tx, ty) pixels."""
    w = BitWriter()
    w.unsigned(0, 1)                           # HasScale
    w.unsigned(0, 1)                           # HasRotate
    x, y = round(tx * TWIPS), round(ty * TWIPS)
    nbits = signed_bits(x, y) if (x or y) else 0
    w.unsigned(nbits, 5)
    if nbits:
        w.signed(x, nbits)
        w.signed(y, nbits)
    flags = 0x02 | 0x04                        # HasCharacter | HasMatrix
    return tag(PLACE_OBJECT2,
               struct.pack("<BHH", flags, depth, character_id) + w.to_bytes())


# --- whole files ------------------------------------------------------------

def header_fields(width_px, height_px, fps, frame_count):
    """What follows the 8-byte header: stage RECT, frame rate, frame count."""
    return (rect(0, width_px * TWIPS, 0, height_px * TWIPS)
            + struct.pack("<BBH", 0, fps, frame_count))


def assemble(compressed, version, body, level=9):
    """A whole file from the body that follows the 8-byte header."""
    total = 8 + len(body)
    if compressed:
        return b"CWS" + struct.pack("<BI", version, total) + zlib.compress(body, level)
    return b"FWS" + struct.pack("<BI", version, total) + body
