#!/usr/bin/python3
"""Writes the two button glyphs, the program icon and the hand cursor.

The files are packed by hand rather than by an image library so that their
exact layout is ours: the glyphs keep their bit depth (24-bit, and 16-bit with
RGB565 bit-field masks), the icon holds a single 32 x 32 24-bit image, and the
cursor is monochrome with its hot spot on the fingertip.
"""

import os
import struct

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..")
SIZE = 32

BI_RGB = 0
BI_BITFIELDS = 3
PIXELS_PER_METRE = 3780   # 96 dots per inch


def info_header(width, height, bit_count, compression, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bit_count, compression,
                       image_size, PIXELS_PER_METRE, PIXELS_PER_METRE, 0, 0)


def file_header(file_size, bits_offset):
    return b"BM" + struct.pack("<IHHI", file_size, 0, 0, bits_offset)


def rows_bottom_up(image):
    """Rows of (r, g, b) tuples, last image row first, as DIBs store them."""
    w, h = image.size
    pixels = image.load()
    return [[pixels[x, y] for x in range(w)] for y in reversed(range(h))]


def pad_row(row):
    return row + bytes(-len(row) % 4)


def bgr24(image):
    return b"".join(pad_row(bytes(c for r, g, b in row for c in (b, g, r)))
                    for row in rows_bottom_up(image))


def rgb565(image):
    def pack(r, g, b):
        return struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3))
    return b"".join(pad_row(b"".join(pack(*p) for p in row)) for row in rows_bottom_up(image))


def mask_bits(rows):
    """1-bit rows (bottom-up) from rows of booleans, each padded to 32 bits."""
    out = b""
    for row in rows:
        bits = 0
        for value in row:
            bits = bits << 1 | int(value)
        out += pad_row(bits.to_bytes(len(row) // 8, "big"))
    return out


# --- glyphs -------------------------------------------------------------------

def clock_face():
    """A clock on black; black is the glyph's transparent colour, so nothing
    that should show is drawn in pure black."""
    image = Image.new("RGB", (SIZE, SIZE), (0, 0, 0))
    d = ImageDraw.Draw(image)
    d.ellipse([1, 1, 30, 30], fill=(30, 60, 150))
    d.ellipse([3, 3, 28, 28], fill=(250, 245, 225))
    for x, y in ((15, 4), (16, 4), (15, 27), (16, 27), (4, 15), (4, 16), (27, 15), (27, 16)):
        d.point((x, y), fill=(30, 60, 150))
    d.line([(16, 16), (16, 7)], fill=(40, 40, 60), width=2)      # minute hand at twelve
    d.line([(16, 16), (22, 19)], fill=(40, 40, 60), width=2)     # hour hand near four
    d.line([(16, 16), (10, 23)], fill=(200, 30, 30), width=1)    # second hand
    d.rectangle([15, 15, 16, 16], fill=(200, 30, 30))
    return image


def exit_sign():
    """A door left open with an arrow leading out, on white (transparent)."""
    image = Image.new("RGB", (SIZE, SIZE), (255, 255, 255))
    d = ImageDraw.Draw(image)
    d.rectangle([3, 2, 18, 29], fill=(90, 60, 30))                # frame
    d.rectangle([5, 4, 16, 29], fill=(40, 40, 40))                # doorway
    d.polygon([(5, 4), (12, 7), (12, 31), (5, 29)], fill=(180, 110, 50))   # door, swung in
    d.point((10, 18), fill=(240, 200, 60))                        # handle
    d.rectangle([16, 14, 24, 18], fill=(0, 150, 60))              # arrow shaft
    d.polygon([(24, 10), (30, 16), (24, 22)], fill=(0, 150, 60))  # arrow head
    return image


def write_glyphs():
    face = bgr24(clock_face())
    with open(os.path.join(ASSETS, "glyphs", "OraBtn.bmp"), "wb") as f:
        offset = 14 + 40
        f.write(file_header(offset + len(face), offset))
        f.write(info_header(SIZE, SIZE, 24, BI_RGB, len(face)))
        f.write(face)

    sign = rgb565(exit_sign())
    with open(os.path.join(ASSETS, "glyphs", "BitBtn1.bmp"), "wb") as f:
        offset = 14 + 40 + 12
        f.write(file_header(offset + len(sign), offset))
        f.write(info_header(SIZE, SIZE, 16, BI_BITFIELDS, len(sign)))
        f.write(struct.pack("<III", 0xF800, 0x07E0, 0x001F))
        f.write(sign)


# --- icon -----------------------------------------------------------------------

def joystick():
    """Drawn four times larger and scaled down, so the edges are smooth.
    Returns the picture and which pixels lie outside its rounded square."""
    big = SIZE * 4
    image = Image.new("RGB", (big, big), (0, 0, 0))
    shape = Image.new("L", (big, big), 0)
    ImageDraw.Draw(shape).rounded_rectangle([0, 0, big - 1, big - 1], radius=24, fill=255)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, big - 1, big - 1], radius=24, fill=(200, 20, 20))
    d.rounded_rectangle([14, 84, 114, 116], radius=12, fill=(20, 20, 20))       # base
    d.ellipse([84, 92, 100, 108], fill=(230, 200, 40))                          # fire button
    d.rectangle([56, 36, 70, 92], fill=(40, 40, 40))                            # stick
    d.ellipse([38, 8, 88, 58], fill=(20, 20, 20))                               # knob
    d.ellipse([50, 18, 64, 32], fill=(120, 120, 120))                           # shine
    small = image.resize((SIZE, SIZE), Image.LANCZOS)
    outside = shape.resize((SIZE, SIZE), Image.BILINEAR).point(lambda v: 255 if v < 128 else 0)
    pixels = small.load()
    clear = outside.load()
    for y in range(SIZE):
        for x in range(SIZE):
            if clear[x, y]:
                pixels[x, y] = (0, 0, 0)      # the AND mask lets the screen through
    return small, outside


def write_icon():
    image, outside = joystick()
    xor = bgr24(image)
    clear = outside.load()
    and_mask = mask_bits([[clear[x, y] != 0 for x in range(SIZE)] for y in reversed(range(SIZE))])
    bitmap = info_header(SIZE, SIZE * 2, 24, BI_RGB, len(xor) + len(and_mask)) + xor + and_mask
    with open(os.path.join(ASSETS, "icon", "Jatekok.ico"), "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(bitmap), 6 + 16))
        f.write(bitmap)


# --- cursor ---------------------------------------------------------------------

HOT_SPOT = (7, 1)


def hand_shape():
    """The inside of a pointing hand; its outline is the ring of pixels
    around it. The index finger's top outline pixel is the hot spot."""
    inside = Image.new("1", (SIZE, SIZE), 0)
    d = ImageDraw.Draw(inside)
    d.rectangle([6, 2, 8, 14], fill=1)       # index finger, tip at row 2
    d.rectangle([10, 8, 12, 14], fill=1)     # middle finger
    d.rectangle([14, 9, 16, 14], fill=1)     # ring finger
    d.rectangle([18, 11, 19, 14], fill=1)    # little finger
    d.rectangle([6, 15, 19, 22], fill=1)     # palm
    d.polygon([(2, 13), (3, 12), (6, 16), (6, 20), (5, 20), (2, 15)], fill=1)   # thumb
    d.rectangle([8, 23, 18, 25], fill=1)     # wrist
    return inside


def write_cursor():
    inside = hand_shape().load()

    def is_inside(x, y):
        return 0 <= x < SIZE and 0 <= y < SIZE and inside[x, y]

    def is_outline(x, y):
        return not is_inside(x, y) and any(
            is_inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    assert is_outline(*HOT_SPOT) and is_inside(HOT_SPOT[0], HOT_SPOT[1] + 1)
    # Screen = (screen AND and-mask) XOR xor-mask: inside is white (0, 1),
    # outline black (0, 0), everything else transparent (1, 0).
    rows = list(reversed(range(SIZE)))
    xor = mask_bits([[is_inside(x, y) for x in range(SIZE)] for y in rows])
    and_mask = mask_bits([[not is_inside(x, y) and not is_outline(x, y) for x in range(SIZE)] for y in rows])
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    bitmap = info_header(SIZE, SIZE * 2, 1, BI_RGB, len(xor) + len(and_mask)) + palette + xor + and_mask
    with open(os.path.join(ASSETS, "cursors", "HandPoint.cur"), "wb") as f:
        f.write(struct.pack("<HHH", 0, 2, 1))
        f.write(struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, *HOT_SPOT, len(bitmap), 6 + 16))
        f.write(bitmap)


def main():
    for folder in ("glyphs", "icon", "cursors"):
        os.makedirs(os.path.join(ASSETS, folder), exist_ok=True)
    write_glyphs()
    write_icon()
    write_cursor()


if __name__ == "__main__":
    main()
