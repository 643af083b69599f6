"""A SWF writer: the tags our movies and test fixtures are made of.

Public functions take pixels and store twips (1/20 pixel), rounding each
coordinate once; colours are (r, g, b) or (r, g, b, a) tuples. Every
function returns the bytes of one whole tag (or of a structure a tag
embeds), so a movie is the concatenation of what it calls. Nothing here
checks which SWF version knows a tag: the table below says, and the
callers choose.

Outlines drawn clockwise on screen have their inside on the right of every
edge, which the format calls fill style 1.
"""

import math
import struct
import zlib

TWIPS = 20

# Tag codes, with the first SWF version that knows each.
END = 0
SHOW_FRAME = 1
DEFINE_SHAPE = 2              # 1
PLACE_OBJECT = 4              # 1
REMOVE_OBJECT = 5             # 1
DEFINE_BUTTON = 7             # 1
SET_BACKGROUND_COLOR = 9      # 1
DEFINE_FONT = 10              # 1
DEFINE_TEXT = 11              # 1
DO_ACTION = 12                # 3
DEFINE_SOUND = 14             # 1
START_SOUND = 15              # 1
DEFINE_BUTTON_SOUND = 17      # 2
SOUND_STREAM_HEAD = 18        # 1
SOUND_STREAM_BLOCK = 19       # 1
DEFINE_BITS_LOSSLESS = 20     # 2
DEFINE_BITS_JPEG2 = 21        # 2
DEFINE_SHAPE2 = 22            # 2
PLACE_OBJECT2 = 26            # 3
REMOVE_OBJECT2 = 28           # 3
DEFINE_SHAPE3 = 32            # 3
DEFINE_TEXT2 = 33             # 3
DEFINE_BUTTON2 = 34           # 3
DEFINE_BITS_JPEG3 = 35        # 3
DEFINE_BITS_LOSSLESS2 = 36    # 3
DEFINE_EDIT_TEXT = 37         # 4
DEFINE_SPRITE = 39            # 3
SOUND_STREAM_HEAD2 = 45       # 3
FRAME_LABEL = 43              # 3
DEFINE_MORPH_SHAPE = 46       # 3
DEFINE_FONT2 = 48             # 3
EXPORT_ASSETS = 56            # 5
DO_INIT_ACTION = 59           # 6
SCRIPT_LIMITS = 65            # 7
FILE_ATTRIBUTES = 69          # 8, and then it must be the first tag
PLACE_OBJECT3 = 70            # 8
DEFINE_FONT3 = 75             # 8
DEFINE_SHAPE4 = 83            # 8
DEFINE_MORPH_SHAPE2 = 84      # 8

SHAPE_TAGS = {1: DEFINE_SHAPE, 2: DEFINE_SHAPE2, 3: DEFINE_SHAPE3, 4: DEFINE_SHAPE4}

# No SWF version defines this code, so every player reads its length and
# skips it; the movies use it to carry their bulk.
UNUSED_TAG = 1000

LONG_TAG_HEADER = 6


# --- bits and basic records ---------------------------------------------------

class BitWriter:
    """Most significant bit first, as SWF packs its bit fields."""

    def __init__(self):
        self.bits = []

    def unsigned(self, value, nbits):
        assert 0 <= value < (1 << nbits), (value, nbits)
        self.bits.extend((value >> (nbits - 1 - i)) & 1 for i in range(nbits))

    def signed(self, value, nbits):
        assert -(1 << (nbits - 1)) <= value < (1 << (nbits - 1)), (value, nbits)
        self.unsigned(value & ((1 << nbits) - 1), nbits)

    def flag(self, value):
        self.unsigned(1 if value else 0, 1)

    def to_bytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(
            int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)
        )


def signed_bits(*values):
    """Fewest bits that hold every value as a two's-complement field."""
    return max(1, *(v.bit_length() + 1 if v >= 0 else (~v).bit_length() + 1 for v in values))


def unsigned_bits(*values):
    return max(1, *(v.bit_length() for v in values))


def twips(pixels):
    return round(pixels * TWIPS)


def rect_twips(xmin, xmax, ymin, ymax):
    nbits = signed_bits(xmin, xmax, ymin, ymax)
    w = BitWriter()
    w.unsigned(nbits, 5)
    for v in (xmin, xmax, ymin, ymax):
        w.signed(v, nbits)
    return w.to_bytes()


def rect(xmin, xmax, ymin, ymax):
    """A RECT from pixel values."""
    return rect_twips(*(twips(v) for v in (xmin, xmax, ymin, ymax)))


class Matrix:
    """x' = a·x + c·y + tx, y' = b·x + d·y + ty, with tx and ty in pixels."""

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, tx=0.0, ty=0.0):
        self.a, self.b, self.c, self.d, self.tx, self.ty = a, b, c, d, tx, ty

    @staticmethod
    def translate(tx, ty):
        return Matrix(tx=tx, ty=ty)

    @staticmethod
    def scale(sx, sy=None, tx=0.0, ty=0.0):
        return Matrix(sx, 0.0, 0.0, sx if sy is None else sy, tx, ty)

    @staticmethod
    def rotate(degrees, scale=1.0, tx=0.0, ty=0.0):
        r = math.radians(degrees)
        return Matrix(scale * math.cos(r), scale * math.sin(r),
                      -scale * math.sin(r), scale * math.cos(r), tx, ty)

    def apply(self, x, y):
        return self.a * x + self.c * y + self.tx, self.b * x + self.d * y + self.ty

    def encode(self):
        w = BitWriter()
        scale = (round(self.a * 65536), round(self.d * 65536))
        w.flag(scale != (65536, 65536))
        if scale != (65536, 65536):
            nbits = signed_bits(*scale)
            w.unsigned(nbits, 5)
            for v in scale:
                w.signed(v, nbits)
        skew = (round(self.b * 65536), round(self.c * 65536))
        w.flag(skew != (0, 0))
        if skew != (0, 0):
            nbits = signed_bits(*skew)
            w.unsigned(nbits, 5)
            for v in skew:
                w.signed(v, nbits)
        move = (twips(self.tx), twips(self.ty))
        nbits = signed_bits(*move) if move != (0, 0) else 0
        w.unsigned(nbits, 5)
        for v in move if nbits else ():
            w.signed(v, nbits)
        return w.to_bytes()


IDENTITY = Matrix()


class ColorTransform:
    """Multiply terms as fractions (1.0 leaves a channel), add terms as
    given; stored in 8.8 fixed point and whole numbers."""

    def __init__(self, mult=(1.0, 1.0, 1.0, 1.0), add=(0, 0, 0, 0)):
        self.mult = tuple(round(m * 256) for m in mult)
        self.add = tuple(add)

    def encode(self, with_alpha=True):
        n = 4 if with_alpha else 3
        mult, add = self.mult[:n], self.add[:n]
        has_mult = mult != (256,) * n
        has_add = add != (0,) * n
        values = (mult if has_mult else ()) + (add if has_add else ())
        w = BitWriter()
        w.flag(has_add)
        w.flag(has_mult)
        nbits = signed_bits(*values) if values else 1
        w.unsigned(nbits, 4)
        for v in values:
            w.signed(v, nbits)
        return w.to_bytes()


def tag(code, payload, force_long=False):
    if len(payload) < 0x3F and not force_long:
        return struct.pack("<H", (code << 6) | len(payload)) + payload
    return struct.pack("<HI", (code << 6) | 0x3F, len(payload)) + payload


def color_bytes(color, with_alpha):
    if with_alpha:
        return bytes(tuple(color) + (255,) * (4 - len(color)))
    return bytes(color[:3])


def string(text):
    # Everything we write is ASCII, which every version reads alike.
    return text.encode("ascii") + b"\0"


# --- control tags ---------------------------------------------------------------

def set_background_color(color):
    return tag(SET_BACKGROUND_COLOR, color_bytes(color, False))


def frame_label(text):
    return tag(FRAME_LABEL, string(text))


def file_attributes():
    return tag(FILE_ATTRIBUTES, struct.pack("<I", 0))


def show_frame():
    return tag(SHOW_FRAME, b"")


def end():
    return tag(END, b"")


def unused(payload):
    return tag(UNUSED_TAG, payload, force_long=True)


def remove_object2(depth):
    return tag(REMOVE_OBJECT2, struct.pack("<H", depth))


def _place_fields(character, matrix, cxform, ratio, name, clip_depth):
    flags = ((0x40 if clip_depth is not None else 0) | (0x20 if name is not None else 0)
             | (0x10 if ratio is not None else 0) | (0x08 if cxform is not None else 0)
             | (0x04 if matrix is not None else 0) | (0x02 if character is not None else 0))
    out = b""
    if character is not None:
        out += struct.pack("<H", character)
    if matrix is not None:
        out += matrix.encode()
    if cxform is not None:
        out += cxform.encode(with_alpha=True)
    if ratio is not None:
        out += struct.pack("<H", ratio)
    if name is not None:
        out += string(name)
    if clip_depth is not None:
        out += struct.pack("<H", clip_depth)
    return flags, out


def place_object2(depth, character=None, matrix=None, cxform=None, ratio=None, name=None,
                  clip_depth=None, move=False, clip_actions=None):
    """Places a character at a depth, or with `move` changes what is there
    already. Ratio 0-65535 picks a morph's stage; clip_depth makes it a
    mask over the depths above it up to that one; clip_actions are what
    clip_actions() makes (a sprite's event handlers)."""
    flags, fields = _place_fields(character, matrix, cxform, ratio, name, clip_depth)
    if clip_actions is not None:
        flags, fields = flags | 0x80, fields + clip_actions
    return tag(PLACE_OBJECT2, struct.pack("<BH", flags | (0x01 if move else 0), depth) + fields)


BLEND_NORMAL, BLEND_LAYER, BLEND_MULTIPLY, BLEND_SCREEN = 1, 2, 3, 4


def place_object3(depth, character=None, matrix=None, cxform=None, ratio=None, name=None,
                  clip_depth=None, move=False, blend_mode=None, cache_as_bitmap=False, clip_actions=None):
    """PlaceObject2's fields and version 8's blend mode and bitmap caching."""
    flags, fields = _place_fields(character, matrix, cxform, ratio, name, clip_depth)
    flags3 = (0x04 if cache_as_bitmap else 0) | (0x02 if blend_mode is not None else 0)
    fields += (bytes([blend_mode]) if blend_mode is not None else b"") + (b"\1" if cache_as_bitmap else b"")
    if clip_actions is not None:
        flags, fields = flags | 0x80, fields + clip_actions
    return tag(PLACE_OBJECT3, struct.pack("<BBH", flags | (0x01 if move else 0), flags3, depth) + fields)


def define_sprite(sprite_id, frames, last_shown=True, ended=True):
    """A sprite from a list of frames, each the control tags shown in it.
    Without last_shown the last frame's tags are not closed by a ShowFrame;
    without ended the sprite's tags have no End."""
    body = struct.pack("<HH", sprite_id, len(frames))
    for index, control_tags in enumerate(frames):
        body += control_tags
        if last_shown or index + 1 < len(frames):
            body += show_frame()
    return tag(DEFINE_SPRITE, body + (end() if ended else b""))


# --- actions ----------------------------------------------------------------------
# Action records come assembled (avm1asm.assemble); the closing ActionEnd
# of each list is added here.

def action_record(code, payload=b""):
    """One action record: codes from 0x80 on carry a length and a payload."""
    if code >= 0x80:
        return bytes([code]) + struct.pack("<H", len(payload)) + payload
    assert not payload
    return bytes([code])


def do_action(actions):
    """DoAction from assembled action records."""
    return tag(DO_ACTION, actions + b"\0")


def script_limits(max_recursion_depth, timeout_seconds):
    """ScriptLimits: the deepest recursion and the longest a script may run (0: the player's own)."""
    return tag(SCRIPT_LIMITS, struct.pack("<HH", max_recursion_depth, timeout_seconds))


def do_init_action(sprite_id, actions):
    """DoInitAction: run once, before the sprite's first use (version 6)."""
    return tag(DO_INIT_ACTION, struct.pack("<H", sprite_id) + actions + b"\0")


def export_assets(pairs):
    """ExportAssets from (character id, name) pairs."""
    body = struct.pack("<H", len(pairs)) + b"".join(struct.pack("<H", i) + string(n) for i, n in pairs)
    return tag(EXPORT_ASSETS, body)


# Clip events, as the bits of a CLIPEVENTFLAGS read as a little-endian
# number: 16 bits up to version 5, 32 from version 6 (the last three there).
EVENT_LOAD, EVENT_ENTER_FRAME, EVENT_UNLOAD = 0x1, 0x2, 0x4
EVENT_MOUSE_MOVE, EVENT_MOUSE_DOWN, EVENT_MOUSE_UP = 0x8, 0x10, 0x20
EVENT_KEY_DOWN, EVENT_KEY_UP, EVENT_DATA = 0x40, 0x80, 0x100
EVENT_INITIALIZE, EVENT_PRESS, EVENT_RELEASE, EVENT_RELEASE_OUTSIDE = 0x200, 0x400, 0x800, 0x1000
EVENT_ROLL_OVER, EVENT_ROLL_OUT, EVENT_DRAG_OVER = 0x2000, 0x4000, 0x8000
EVENT_DRAG_OUT, EVENT_KEY_PRESS, EVENT_CONSTRUCT = 0x10000, 0x20000, 0x40000


def clip_actions(handlers, version):
    """CLIPACTIONS for PlaceObject2/3 from (event bits, assembled actions)
    pairs, or (EVENT_KEY_PRESS ..., actions, key code) triples."""
    flags = "<I" if version >= 6 else "<H"
    every = 0
    records = b""
    for handler in handlers:
        events, actions = handler[0], handler[1]
        assert version >= 6 or events < 0x10000, "events past 16 bits need version 6"
        key = bytes([handler[2]]) if events & EVENT_KEY_PRESS else b""
        code = key + actions + b"\0"
        records += struct.pack(flags, events) + struct.pack("<I", len(code)) + code
        every |= events
    return struct.pack("<H", 0) + struct.pack(flags, every) + records + struct.pack(flags, 0)


# --- fill and line styles -----------------------------------------------------------

SPREAD_PAD, SPREAD_REFLECT, SPREAD_REPEAT = 0, 1, 2
INTERPOLATE_RGB, INTERPOLATE_LINEAR_RGB = 0, 1

# The gradient square spans -16384 to 16384 twips before its matrix.
GRADIENT_HALF = 16384


class Solid:
    def __init__(self, color):
        self.color = color

    def encode(self, version):
        return bytes([0x00]) + color_bytes(self.color, version >= 3)


class Gradient:
    """Linear, radial, or (shape version 4) focal. `stops` are (ratio 0-255,
    colour). The matrix maps the gradient square to the shape, in pixels:
    use linear_matrix / radial_matrix."""

    def __init__(self, kind, stops, matrix, spread=SPREAD_PAD, interpolation=INTERPOLATE_RGB,
                 focal=None):
        assert kind in ("linear", "radial", "focal")
        self.kind, self.stops, self.matrix = kind, stops, matrix
        self.spread, self.interpolation, self.focal = spread, interpolation, focal

    def encode(self, version):
        code = {"linear": 0x10, "radial": 0x12, "focal": 0x13}[self.kind]
        assert self.kind != "focal" or version >= 4, "focal gradients need DefineShape4"
        assert len(self.stops) <= (15 if version >= 4 else 8)
        modes = self.spread << 6 | self.interpolation << 4 if version >= 4 else 0
        out = bytes([code]) + self.matrix.encode() + bytes([modes | len(self.stops)])
        for ratio, color in self.stops:
            out += bytes([ratio]) + color_bytes(color, version >= 3)
        if self.kind == "focal":
            out += struct.pack("<h", round(self.focal * 256))
        return out


def linear_matrix(x0, y0, x1, y1):
    """The gradient's ratio 0 at (x0, y0) and 255 at (x1, y1), in pixels."""
    length = math.hypot(x1 - x0, y1 - y0)
    s = length * TWIPS / (2 * GRADIENT_HALF)
    cos, sin = (x1 - x0) / length, (y1 - y0) / length
    return Matrix(s * cos, s * sin, -s * sin, s * cos, (x0 + x1) / 2, (y0 + y1) / 2)


def radial_matrix(cx, cy, rx, ry=None):
    """Ratio 0 at the centre, 255 on the ellipse of radii rx, ry pixels."""
    ry = rx if ry is None else ry
    return Matrix.scale(rx * TWIPS / GRADIENT_HALF, ry * TWIPS / GRADIENT_HALF, cx, cy)


class BitmapFill:
    """A bitmap's pixels mapped by `matrix` (pixels of the bitmap to pixels of
    the shape: Matrix.scale(k) shows each bitmap pixel as k x k)."""

    def __init__(self, bitmap_id, matrix, repeat=False, smooth=False):
        self.bitmap_id, self.matrix, self.repeat, self.smooth = bitmap_id, matrix, repeat, smooth

    def code(self):
        return 0x40 | (0 if self.repeat else 0x01) | (0 if self.smooth else 0x02)

    def twips_matrix(self):
        """The stored matrix maps bitmap pixels to twips."""
        m = self.matrix
        return Matrix(m.a * TWIPS, m.b * TWIPS, m.c * TWIPS, m.d * TWIPS, m.tx, m.ty)

    def encode(self, version):
        return bytes([self.code()]) + struct.pack("<H", self.bitmap_id) + self.twips_matrix().encode()


CAP_ROUND, CAP_NONE, CAP_SQUARE = 0, 1, 2
JOIN_ROUND, JOIN_BEVEL, JOIN_MITER = 0, 1, 2


class Line:
    """A line style; the version 4 fields are written only by DefineShape4."""

    def __init__(self, width, color, start_cap=CAP_ROUND, end_cap=None, join=JOIN_ROUND,
                 miter_limit=3.0, no_hscale=False, no_vscale=False, pixel_hinting=False,
                 no_close=False, fill=None):
        self.width, self.color = width, color
        self.start_cap = start_cap
        self.end_cap = start_cap if end_cap is None else end_cap
        self.join, self.miter_limit = join, miter_limit
        self.no_hscale, self.no_vscale = no_hscale, no_vscale
        self.pixel_hinting, self.no_close, self.fill = pixel_hinting, no_close, fill

    def style_bits(self):
        """LineStyle2's caps, join and flags, and the miter limit when it has one."""
        w = BitWriter()
        w.unsigned(self.start_cap, 2)
        w.unsigned(self.join, 2)
        w.flag(self.fill is not None)
        w.flag(self.no_hscale)
        w.flag(self.no_vscale)
        w.flag(self.pixel_hinting)
        w.unsigned(0, 5)
        w.flag(self.no_close)
        w.unsigned(self.end_cap, 2)
        out = w.to_bytes()
        if self.join == JOIN_MITER:
            out += struct.pack("<H", round(self.miter_limit * 256))
        return out

    def encode(self, version):
        width = struct.pack("<H", twips(self.width))
        if version < 4:
            return width + color_bytes(self.color, version >= 3)
        out = width + self.style_bits()
        if self.fill is not None:
            return out + self.fill.encode(version)
        return out + color_bytes(self.color, True)


def style_array(styles, version):
    count = len(styles)
    if count >= 0xFF:
        assert version >= 2, "more than 254 styles need DefineShape2"
        head = bytes([0xFF]) + struct.pack("<H", count)
    else:
        head = bytes([count])
    return head + b"".join(s.encode(version) for s in styles)


# --- shapes -------------------------------------------------------------------------

class Shape:
    """Shape records built from pen moves in pixels.

    move() starts a new path and may change styles: fill0 is the fill on
    the left of the following edges, fill1 on the right, line their line
    style; each a 1-based index into the current arrays, 0 for none, None
    to leave unchanged. new_styles() starts new style arrays (shape
    version 2 and up); the indices that follow refer to them."""

    def __init__(self, fills=(), lines=()):
        self.fills, self.lines = list(fills), list(lines)
        self.records = []       # ("style", changes) | ("line", dx, dy) | ("curve", cdx, cdy, adx, ady)
        self.pen = (0, 0)
        self.points = []        # (x, y, line width) in twips for every point the pen reaches
        self._lines_now = self.lines
        self._width_now = 0

    def _track(self, x, y):
        self.points.append((x, y, self._width_now))

    def _changes(self, fill0, fill1, line):
        if line is not None:
            self._width_now = twips(self._lines_now[line - 1].width) if line else 0
        return {k: v for k, v in (("fill0", fill0), ("fill1", fill1), ("line", line)) if v is not None}

    def new_styles(self, fills, lines=()):
        self.records.append(("style", {"new": (list(fills), list(lines))}))
        self._lines_now = list(lines)
        return self

    def style(self, fill0=None, fill1=None, line=None):
        self.records.append(("style", self._changes(fill0, fill1, line)))
        return self

    def move(self, x, y, fill0=None, fill1=None, line=None):
        x, y = twips(x), twips(y)
        change = self._changes(fill0, fill1, line)
        change["move"] = (x, y)
        self.records.append(("style", change))
        self.pen = (x, y)
        self._track(x, y)
        return self

    def line_to(self, x, y):
        x, y = twips(x), twips(y)
        if (x, y) != self.pen:
            self.records.append(("line", x - self.pen[0], y - self.pen[1]))
            self.pen = (x, y)
            self._track(x, y)
        return self

    def curve_to(self, cx, cy, x, y):
        cx, cy, x, y = twips(cx), twips(cy), twips(x), twips(y)
        self.records.append(("curve", cx - self.pen[0], cy - self.pen[1], x - cx, y - cy))
        self.pen = (x, y)
        self._track(cx, cy)     # the hull bounds the curve
        self._track(x, y)
        return self

    def path(self, outline, fill0=None, fill1=None, line=None):
        """An outline from the helpers below: [("move", x, y), ("line", x, y),
        ("curve", cx, cy, x, y), ...], every coordinate in pixels."""
        for seg in outline:
            if seg[0] == "move":
                self.move(seg[1], seg[2], fill0, fill1, line)
                fill0 = fill1 = line = None
            elif seg[0] == "line":
                self.line_to(*seg[1:])
            else:
                self.curve_to(*seg[1:])
        return self

    def edge_bounds(self):
        """In twips."""
        if not self.points:
            return 0, 0, 0, 0
        xs, ys = [p[0] for p in self.points], [p[1] for p in self.points]
        return min(xs), max(xs), min(ys), max(ys)

    def bounds(self):
        """Edges widened by half of each line's width, in twips."""
        if not self.points:
            return 0, 0, 0, 0
        return (min(x - w // 2 for x, y, w in self.points), max(x + w // 2 for x, y, w in self.points),
                min(y - w // 2 for x, y, w in self.points), max(y + w // 2 for x, y, w in self.points))

    def encode_records(self, version, fill_count, line_count, only_moves=False):
        """The records after NumFillBits/NumLineBits. For a morph's end
        shape (`only_moves`) style changes carry their move alone."""
        w = BitWriter()
        fill_bits = unsigned_bits(fill_count) if fill_count else 0
        line_bits = unsigned_bits(line_count) if line_count else 0
        w.unsigned(fill_bits, 4)
        w.unsigned(line_bits, 4)
        for record in self.records:
            if record[0] == "style":
                change = dict(record[1])
                if only_moves:
                    change = {"move": change["move"]} if "move" in change else None
                    if change is None:
                        continue
                new = change.get("new")
                assert new is None or version >= 2, "new style arrays need DefineShape2"
                w.unsigned(0, 1)
                w.flag(new is not None)
                w.flag("line" in change)
                w.flag("fill1" in change)
                w.flag("fill0" in change)
                w.flag("move" in change)
                if "move" in change:
                    x, y = change["move"]
                    nbits = signed_bits(x, y)
                    w.unsigned(nbits, 5)
                    w.signed(x, nbits)
                    w.signed(y, nbits)
                if "fill0" in change:
                    w.unsigned(change["fill0"], fill_bits)
                if "fill1" in change:
                    w.unsigned(change["fill1"], fill_bits)
                if "line" in change:
                    w.unsigned(change["line"], line_bits)
                if new is not None:
                    fills, lines = new
                    # The arrays start on a byte boundary inside the bit stream.
                    w.bits += [0] * (-len(w.bits) % 8)
                    arrays = style_array(fills, version) + style_array(lines, version)
                    for byte in arrays:
                        w.unsigned(byte, 8)
                    fill_bits = unsigned_bits(len(fills)) if fills else 0
                    line_bits = unsigned_bits(len(lines)) if lines else 0
                    w.unsigned(fill_bits, 4)
                    w.unsigned(line_bits, 4)
            elif record[0] == "line":
                dx, dy = record[1:]
                nbits = max(2, signed_bits(dx, dy))
                w.unsigned(0b11, 2)
                w.unsigned(nbits - 2, 4)
                if dx and dy:
                    w.flag(True)
                    w.signed(dx, nbits)
                    w.signed(dy, nbits)
                else:
                    w.flag(False)
                    w.flag(dx == 0)
                    w.signed(dy if dx == 0 else dx, nbits)
            else:
                values = record[1:]
                nbits = max(2, signed_bits(*values))
                w.unsigned(0b10, 2)
                w.unsigned(nbits - 2, 4)
                for v in values:
                    w.signed(v, nbits)
        w.unsigned(0, 6)            # end of shape
        return w.to_bytes()


def define_shape(shape_id, shape, version=1, winding=False):
    """DefineShape, DefineShape2, 3 or 4 (`version`). Version 4 keeps its
    edge bounds and says whether lines scale and which fill rule it uses."""
    body = struct.pack("<H", shape_id) + rect_twips(*shape.bounds())
    if version >= 4:
        lines = shape.lines + [l for r in shape.records if r[0] == "style" and "new" in r[1]
                               for l in r[1]["new"][1]]
        no_scale = any(l.no_hscale or l.no_vscale for l in lines)
        scaling = any(not (l.no_hscale or l.no_vscale) for l in lines)
        body += rect_twips(*shape.edge_bounds())
        body += bytes([(0x04 if winding else 0) | (0x02 if no_scale else 0) | (0x01 if scaling else 0)])
    body += style_array(shape.fills, version) + style_array(shape.lines, version)
    body += shape.encode_records(version, len(shape.fills), len(shape.lines))
    return tag(SHAPE_TAGS[version], body)


def solid_shape(shape_id, color, outlines, version=1):
    """The common case: outlines (clockwise on screen) in one solid fill."""
    shape = Shape([Solid(color)])
    for i, outline in enumerate(outlines):
        shape.path(outline, fill1=1 if i == 0 else None)
    return define_shape(shape_id, shape, version)


class MorphFill:
    """A fill that morphs: solid colours, or gradients with the same number
    of stops (both ends given as Gradient objects of the same kind)."""

    def __init__(self, start, end):
        self.start, self.end = start, end

    def encode(self, version):
        s, e = self.start, self.end
        if isinstance(s, Solid):
            return bytes([0x00]) + color_bytes(s.color, True) + color_bytes(e.color, True)
        if isinstance(s, BitmapFill):
            return (bytes([s.code()]) + struct.pack("<H", s.bitmap_id) + s.twips_matrix().encode()
                    + e.twips_matrix().encode())
        code = {"linear": 0x10, "radial": 0x12, "focal": 0x13}[s.kind]
        assert s.kind != "focal" or version >= 2
        out = bytes([code]) + s.matrix.encode() + e.matrix.encode()
        modes = s.spread << 6 | s.interpolation << 4 if version >= 2 else 0
        out += bytes([modes | len(s.stops)])
        for (r0, c0), (r1, c1) in zip(s.stops, e.stops):
            out += bytes([r0]) + color_bytes(c0, True) + bytes([r1]) + color_bytes(c1, True)
        if s.kind == "focal":
            out += struct.pack("<hh", round(s.focal * 256), round(e.focal * 256))
        return out


class MorphLine:
    def __init__(self, start, end):
        self.start, self.end = start, end      # Line objects

    def encode(self, version):
        s, e = self.start, self.end
        widths = struct.pack("<HH", twips(s.width), twips(e.width))
        if version < 2:
            return widths + color_bytes(s.color, True) + color_bytes(e.color, True)
        assert s.fill is None, "morphing lines are drawn in colours"
        return widths + s.style_bits() + color_bytes(s.color, True) + color_bytes(e.color, True)


def define_morph_shape(shape_id, start, end, fills, lines=(), version=1):
    """DefineMorphShape (version 1) or DefineMorphShape2 (version 2). `start`
    and `end` are Shapes with the same edges in the same order; only the
    start shape's style changes count. Ratio 0 shows the start, 65535 the end."""
    body = struct.pack("<H", shape_id) + rect_twips(*start.bounds()) + rect_twips(*end.bounds())
    if version >= 2:
        no_scale = any(l.start.no_hscale or l.start.no_vscale for l in lines)
        scaling = any(not (l.start.no_hscale or l.start.no_vscale) for l in lines)
        body += rect_twips(*start.edge_bounds()) + rect_twips(*end.edge_bounds())
        body += bytes([(0x02 if no_scale else 0) | (0x01 if scaling else 0)])
    styles = style_array(list(fills), version) + style_array(list(lines), version)
    start_edges = start.encode_records(3, len(fills), len(lines))
    end_edges = end.encode_records(3, 0, 0, only_moves=True)
    body += struct.pack("<I", len(styles) + len(start_edges)) + styles + start_edges + end_edges
    return tag(DEFINE_MORPH_SHAPE2 if version >= 2 else DEFINE_MORPH_SHAPE, body)


# --- bitmaps ----------------------------------------------------------------------------

def define_bits_lossless(bitmap_id, width, height, pixels, alpha=False, pixel_format=5):
    """DefineBitsLossless (alpha=False) or DefineBitsLossless2 from rows of
    colour tuples. Pixel format 3 stores a palette (at most 256 colours), 4 the
    15-bit form (DefineBitsLossless only), 5 one colour per pixel. Lossless2
    stores alpha premultiplied, as the format asks."""
    rows = [list(r) for r in pixels]
    assert len(rows) == height and all(len(r) == width for r in rows)

    def rgba(c):
        return tuple(c) + (255,) * (4 - len(c))

    def premultiplied(c):
        r, g, b, a = rgba(c)
        return (a, r * a // 255, g * a // 255, b * a // 255)

    extra = b""
    if pixel_format == 3:
        palette = sorted(set(rgba(c) for r in rows for c in r))
        assert len(palette) <= 256
        index = {c: i for i, c in enumerate(palette)}
        table = b"".join(bytes(c[:3]) if not alpha else bytes(premultiplied(c)[1:] + premultiplied(c)[:1])
                         for c in palette)
        data = table + b"".join(bytes(index[rgba(c)] for c in r) + bytes(-width % 4) for r in rows)
        extra = bytes([len(palette) - 1])
    elif pixel_format == 4:
        assert not alpha
        def pix15(c):
            return struct.pack(">H", (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3)
        data = b"".join(b"".join(pix15(c) for c in r) + bytes(-2 * width % 4) for r in rows)
    else:
        if alpha:
            data = b"".join(bytes(premultiplied(c)) for r in rows for c in r)
        else:
            data = b"".join(bytes((0,) + tuple(c[:3])) for r in rows for c in r)
    body = struct.pack("<HBHH", bitmap_id, pixel_format, width, height) + extra + zlib.compress(data, 9)
    return tag(DEFINE_BITS_LOSSLESS2 if alpha else DEFINE_BITS_LOSSLESS, body, force_long=True)


def define_bits_jpeg2(bitmap_id, jpeg):
    return tag(DEFINE_BITS_JPEG2, struct.pack("<H", bitmap_id) + jpeg, force_long=True)


def define_bits_jpeg3(bitmap_id, jpeg, alpha_plane):
    """JPEG data followed by one alpha byte a pixel, row by row, deflated."""
    body = struct.pack("<HI", bitmap_id, len(jpeg)) + jpeg + zlib.compress(bytes(alpha_plane), 9)
    return tag(DEFINE_BITS_JPEG3, body, force_long=True)


# --- fonts and text ---------------------------------------------------------------------

class EmbeddedFont:
    """Glyphs for a set of characters, taken from a ttf.Font. The movie's
    glyph shapes sit on a 1024-unit em square (DefineFont3: 20 times finer),
    baseline at 0 and y down."""

    EM = 1024

    def __init__(self, source, chars):
        self.source = source
        self.chars = sorted(set(chars))
        self.glyphs = [source.glyph(c) for c in self.chars]
        self.k = self.EM / source.units_per_em

    def index(self, char):
        return self.chars.index(char)

    def advance(self, char):
        """In em units of the movie (1024)."""
        return self.glyphs[self.index(char)].advance * self.k

    def text_width(self, text, height):
        """Width in pixels of `text` at `height` pixels a em."""
        return sum(self.advance(c) for c in text) * height / self.EM

    def _glyph_shape(self, glyph, unit):
        """The glyph in stored units: `unit` of them to an em unit."""
        shape = Shape()
        first = True
        for contour in glyph.contours:
            for seg in contour:
                # Shape takes pixels; dividing by TWIPS here makes its
                # rounding land on whole stored units. y turns downwards.
                pts = [v * self.k * unit / TWIPS * (1 if i % 2 == 0 else -1)
                       for i, v in enumerate(seg[1:])]
                if seg[0] == "move":
                    # The font's outer contours run clockwise as seen, with
                    # the ink on their right, holes the other way round.
                    shape.move(*pts, fill1=1 if first else None)
                    first = False
                elif seg[0] == "line":
                    shape.line_to(*pts)
                else:
                    shape.curve_to(*pts)
        return shape

    def define(self, font_id, name, version=2, bold=True):
        """DefineFont2 (version 2) or DefineFont3 (version 3) with layout."""
        unit = 20 if version >= 3 else 1
        shapes = [self._glyph_shape(g, unit) for g in self.glyphs]
        records = [s.encode_records(1, 1, 0) for s in shapes]
        offsets_size = 4 * (len(shapes) + 1)          # wide offsets and the code table's
        offsets = [offsets_size + sum(len(r) for r in records[:i]) for i in range(len(records))]
        code_table_offset = offsets_size + sum(len(r) for r in records)
        flags = 0x80 | 0x08 | 0x04 | (0x01 if bold else 0)   # layout, wide offsets and codes
        body = struct.pack("<HBB", font_id, flags, 0)
        body += bytes([len(name)]) + name.encode("ascii") + struct.pack("<H", len(shapes))
        body += b"".join(struct.pack("<I", o) for o in offsets + [code_table_offset])
        body += b"".join(records)
        body += b"".join(struct.pack("<H", ord(c)) for c in self.chars)
        scale = self.k * unit
        body += struct.pack("<hhh", round(self.source.ascent * scale), round(-self.source.descent * scale),
                            round(self.source.line_gap * scale))
        body += b"".join(struct.pack("<h", round(g.advance * scale)) for g in self.glyphs)
        body += b"".join(rect_twips(*s.edge_bounds()) for s in shapes)
        body += struct.pack("<H", 0)     # no kerning pairs
        return tag(DEFINE_FONT3 if version >= 3 else DEFINE_FONT2, body, force_long=True)


def define_device_font(font_id, name="_sans"):
    """A DefineFont2 with no glyphs: text in it is drawn by a system font."""
    body = struct.pack("<HBB", font_id, 0x04, 0) + bytes([len(name)]) + name.encode("ascii")
    body += struct.pack("<HH", 0, 2)     # no glyphs; the code table offset is past the one offset
    return tag(DEFINE_FONT2, body)


def text_records(font, font_id, runs, with_alpha):
    """Text records for runs of (text, x, y baseline, height, colour), in
    pixels. Returns (records, glyph bits, advance bits, bounds)."""
    entries = []
    for text, x, y, height, color in runs:
        advances = [twips(font.advance(c) * height / font.EM) for c in text]
        entries.append(([font.index(c) for c in text], advances))
    glyph_bits = unsigned_bits(*(i for e in entries for i in e[0]))
    advance_bits = signed_bits(*(a for e in entries for a in e[1]))
    out = b""
    xmin = ymin = 1 << 30
    xmax = ymax = -(1 << 30)
    for (text, x, y, height, color), (indices, advances) in zip(runs, entries):
        out += bytes([0x80 | 0x08 | 0x04 | 0x02 | 0x01])   # font, colour, y, x
        out += struct.pack("<H", font_id) + color_bytes(color, with_alpha)
        out += struct.pack("<hhH", twips(x), twips(y), twips(height))
        w = BitWriter()
        for i, a in zip(indices, advances):
            w.unsigned(i, glyph_bits)
            w.signed(a, advance_bits)
        out += bytes([len(indices)]) + w.to_bytes()
        xmin, xmax = min(xmin, twips(x)), max(xmax, twips(x) + sum(advances))
        ymin = min(ymin, twips(y - height * font.source.ascent / font.source.units_per_em))
        ymax = max(ymax, twips(y - height * font.source.descent / font.source.units_per_em))
    return out + b"\0", glyph_bits, advance_bits, (xmin, xmax, ymin, ymax)


def define_text(text_id, font, font_id, runs, version=1, matrix=IDENTITY):
    """DefineText (version 1, RGB) or DefineText2 (version 2, RGBA)."""
    records, glyph_bits, advance_bits, bounds = text_records(font, font_id, runs, version >= 2)
    body = struct.pack("<H", text_id) + rect_twips(*bounds) + matrix.encode()
    body += bytes([glyph_bits, advance_bits]) + records
    return tag(DEFINE_TEXT2 if version >= 2 else DEFINE_TEXT, body)


ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER, ALIGN_JUSTIFY = 0, 1, 2, 3


def define_edit_text(text_id, bounds, text, font_id, height, color, align=ALIGN_LEFT,
                     word_wrap=False, multiline=False, border=False, use_outlines=False,
                     read_only=True, no_select=True, margins=(0, 0), indent=0, leading=0,
                     variable=""):
    """DefineEditText with its initial text; bounds (xmin, xmax, ymin, ymax)
    and sizes in pixels."""
    flags1 = (0x80 | (0x40 if word_wrap else 0) | (0x20 if multiline else 0)
              | (0x08 if read_only else 0) | 0x04 | 0x01)      # HasText, HasTextColor, HasFont
    flags2 = 0x20 | (0x10 if no_select else 0) | (0x08 if border else 0) | (0x01 if use_outlines else 0)
    body = struct.pack("<H", text_id) + rect(*bounds) + bytes([flags1, flags2])
    body += struct.pack("<HH", font_id, twips(height)) + color_bytes(color, True)
    body += struct.pack("<BHHHh", align, twips(margins[0]), twips(margins[1]), twips(indent), twips(leading))
    body += string(variable) + string(text)
    return tag(DEFINE_EDIT_TEXT, body)


# --- buttons -------------------------------------------------------------------------

UP, OVER, DOWN, HIT = 1, 2, 4, 8


def button_record(states, character, depth, matrix=IDENTITY, cxform=None, version=2):
    out = bytes([states]) + struct.pack("<HH", character, depth) + matrix.encode()
    if version >= 2:
        out += (cxform or ColorTransform()).encode(with_alpha=True)
    return out


# Button conditions, as the 16 bits of a BUTTONCONDACTION read most
# significant first (a person's on(...) events in the names).
COND_DRAG_OVER = 0x8000            # idle -> over, down
COND_RELEASE_OUTSIDE = 0x4000      # out, down -> idle
COND_DRAG_OVER_MENU = 0x2000       # out, down -> over, down
COND_DRAG_OUT = 0x1000             # over, down -> out, down
COND_RELEASE = 0x0800              # over, down -> over, up
COND_PRESS = 0x0400                # over, up -> over, down
COND_ROLL_OUT = 0x0200             # over, up -> idle
COND_ROLL_OVER = 0x0100            # idle -> over, up
COND_DRAG_OUT_MENU = 0x0001        # over, down -> idle


def cond_key(code):
    """The condition of a key press: a key code 1-127 in bits 1-7."""
    assert 0 < code < 128
    return code << 1


def button_conditions(actions):
    """BUTTONCONDACTIONs from (condition bits, assembled actions) pairs; each
    but the last says how far the next one is."""
    out = b""
    for i, (condition, code) in enumerate(actions):
        record = struct.pack(">H", condition) + code + b"\0"
        size = 0 if i == len(actions) - 1 else 2 + len(record)
        out += struct.pack("<H", size) + record
    return out


def define_button2(button_id, records, track_as_menu=False, actions=()):
    """DefineButton2 from button_record()s; `actions` are (condition bits,
    assembled action records) pairs."""
    chars = b"".join(records) + b"\0"
    body = struct.pack("<HB", button_id, 1 if track_as_menu else 0)
    if not actions:
        return tag(DEFINE_BUTTON2, body + struct.pack("<H", 0) + chars)
    return tag(DEFINE_BUTTON2, body + struct.pack("<H", 2 + len(chars)) + chars + button_conditions(actions))


# --- sounds -----------------------------------------------------------------------
# Formats and rates as the format codes them; samples themselves come from
# sound.py (synthesis, ADPCM).

SOUND_PCM_NATIVE, SOUND_ADPCM, SOUND_MP3, SOUND_PCM_LITTLE = 0, 1, 2, 3
RATE_5K, RATE_11K, RATE_22K, RATE_44K = 0, 1, 2, 3


def sound_shape(fmt, rate_code, sixteen_bit, stereo):
    return bytes([fmt << 4 | rate_code << 2 | (2 if sixteen_bit else 0) | (1 if stereo else 0)])


def define_sound(sound_id, fmt, rate_code, sixteen_bit, stereo, sample_count, data):
    """DefineSound: `data` is the coded samples (for MP3 with its seek count first)."""
    return tag(DEFINE_SOUND, struct.pack("<H", sound_id) + sound_shape(fmt, rate_code, sixteen_bit, stereo) +
               struct.pack("<I", sample_count) + data)


def sound_info(sync_stop=False, no_multiple=False, in_point=None, out_point=None, loops=None, envelope=()):
    """SOUNDINFO; `envelope` is (position at 44.1 kHz, left, right) points, levels 0..32768."""
    flags = ((0x20 if sync_stop else 0) | (0x10 if no_multiple else 0) | (0x08 if envelope else 0) |
             (0x04 if loops is not None else 0) | (0x02 if out_point is not None else 0) |
             (0x01 if in_point is not None else 0))
    out = bytes([flags])
    if in_point is not None:
        out += struct.pack("<I", in_point)
    if out_point is not None:
        out += struct.pack("<I", out_point)
    if loops is not None:
        out += struct.pack("<H", loops)
    if envelope:
        out += bytes([len(envelope)]) + b"".join(struct.pack("<IHH", *point) for point in envelope)
    return out


def start_sound(sound_id, info=None):
    return tag(START_SOUND, struct.pack("<H", sound_id) + (info if info is not None else sound_info()))


def sound_stream_head(fmt, rate_code, sixteen_bit, stereo, samples_per_frame, version=2):
    """SoundStreamHead (version 1) or SoundStreamHead2; the playback shape repeats the stream's."""
    shape = sound_shape(fmt, rate_code, sixteen_bit, stereo)
    code = SOUND_STREAM_HEAD if version == 1 else SOUND_STREAM_HEAD2
    return tag(code, bytes([shape[0] & 0x0F]) + shape + struct.pack("<H", samples_per_frame))


def sound_stream_block(data):
    return tag(SOUND_STREAM_BLOCK, data)


def define_button_sound(button_id, sounds):
    """DefineButtonSound: four (sound id, sound_info()) or None, for out, over, down and release."""
    body = struct.pack("<H", button_id)
    for entry in sounds:
        body += struct.pack("<H", 0) if entry is None else struct.pack("<H", entry[0]) + entry[1]
    return tag(DEFINE_BUTTON_SOUND, body)


def define_button(button_id, records, actions=b""):
    """DefineButton: records made with version=1, then its action records."""
    return tag(DEFINE_BUTTON, struct.pack("<H", button_id) + b"".join(records) + b"\0" + actions + b"\0")


# --- outlines ---------------------------------------------------------------------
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


def rounded_box(x, y, w, h, r):
    """Clockwise on screen, corners as quadratic arcs."""
    return [("move", x + r, y), ("line", x + w - r, y), ("curve", x + w, y, x + w, y + r),
            ("line", x + w, y + h - r), ("curve", x + w, y + h, x + w - r, y + h),
            ("line", x + r, y + h), ("curve", x, y + h, x, y + h - r),
            ("line", x, y + r), ("curve", x, y, x + r, y)]


def star(cx, cy, outer, inner, points=5):
    pts = []
    for i in range(2 * points):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# --- whole files ------------------------------------------------------------------

def header_fields(width_px, height_px, fps, frame_count):
    """What follows the 8-byte header: stage RECT, frame rate (8.8), frame count."""
    return (rect_twips(0, width_px * TWIPS, 0, height_px * TWIPS)
            + struct.pack("<HH", round(fps * 256), frame_count))


def assemble(compressed, version, body, level=9):
    """A whole file from the body that follows the 8-byte header."""
    total = 8 + len(body)
    if compressed:
        return b"CWS" + struct.pack("<BI", version, total) + zlib.compress(body, level)
    return b"FWS" + struct.pack("<BI", version, total) + body


def movie(version, stage, fps, frames, compressed=False, background=None):
    """A whole file from a list of frames, each the tags shown in it. Version
    8 movies begin with their file attributes."""
    tags = file_attributes() if version >= 8 else b""
    if background is not None:
        tags += set_background_color(background)
    for frame in frames:
        tags += frame + show_frame()
    body = header_fields(*stage, fps, len(frames)) + tags + end()
    return assemble(compressed, version, body)
