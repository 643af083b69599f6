#!/usr/bin/python3
"""Writes the fourteen stand-in game movies into assets/movies/.

Each movie is a still title drawing in vector shapes with the game's caption
as its frame label, padded to the byte size, kind, version, stage and frame
rate of the game it stands in for. Deterministic: run it again and the files
come out the same (with the same zlib).
"""

import math
import os
import random
import sys
import zlib

import swf

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "movies")


class Movie:
    def __init__(self, name, caption, size, kind, version, stage, fps, frames,
                 background, inflated=None):
        self.name = name
        self.caption = caption
        self.size = size                  # bytes on disk
        self.compressed = kind == "CWS"
        self.version = version
        self.stage = stage                # pixels
        self.fps = fps
        self.frames = frames              # still frames after the drawing
        self.background = background
        # What the header announces for a compressed movie; None lets the
        # generator pick a plausible ratio.
        self.inflated = inflated


MOVIES = [
    Movie("GBall", "G-Ball", 1_041_345, "CWS", 6, (550, 525), 50, 1, (20, 90, 40)),
    Movie("Cannon", "Cannon Ball", 173_768, "FWS", 5, (550, 400), 30, 2, (120, 180, 230)),
    Movie("Bile2", "Bola", 261_268, "CWS", 7, (360, 400), 32, 1, (70, 30, 110),
          inflated=472_265),
    Movie("Bowling", "Bowling", 423_294, "FWS", 5, (400, 570), 40, 1, (90, 50, 25)),
    Movie("Crossword", "Crossword", 577_725, "CWS", 8, (800, 600), 20, 3, (200, 200, 205)),
    Movie("Cucaracha", "Cucaracha", 191_453, "CWS", 8, (600, 460), 15, 1, (230, 200, 120)),
    Movie("Diam", "Diam", 612_348, "FWS", 4, (950, 560), 12, 2, (15, 20, 60)),
    Movie("MagicBalls", "Magic Balls", 113_678, "FWS", 5, (394, 500), 50, 1, (10, 10, 10)),
    Movie("Mumu", "Mumu", 12_012, "CWS", 6, (355, 255), 40, 1, (110, 190, 80)),
    Movie("Numbers", "Numbles", 192_982, "CWS", 8, (640, 440), 41, 2, (240, 140, 30)),
    Movie("Piskvorky", "Piskvorky", 22_986, "CWS", 6, (520, 400), 25, 1, (245, 245, 235)),
    Movie("Simon", "Simon", 61_445, "FWS", 5, (550, 400), 12, 4, (50, 50, 55)),
    Movie("Twins", "Twins", 92_438, "CWS", 8, (600, 400), 15, 1, (20, 120, 120)),
    Movie("Word", "Word Search", 29_014, "FWS", 4, (468, 432), 12, 1, (250, 240, 210)),
]


# --- drawings: lists of (colour, [outlines], (tx, ty)) in pixels -------------

def ball_with_shine(cx, cy, r, color, shine=(255, 255, 255)):
    return [(color, [swf.circle(0, 0, r)], (cx, cy)),
            (shine, [swf.circle(0, 0, r * 0.25)], (cx - r * 0.35, cy - r * 0.35))]


def bar(x0, y0, x1, y1, thickness):
    """A straight stroke as a filled quadrilateral, clockwise on screen."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * thickness / 2, dx / length * thickness / 2
    return swf.polygon([(x0 - nx, y0 - ny), (x1 - nx, y1 - ny),
                        (x1 + nx, y1 + ny), (x0 + nx, y0 + ny)])


def draw_gball(w, h):
    return ([((240, 240, 240), [swf.box(0, h * 0.88, w, 6)], (0, 0)),
             ((250, 210, 40), [swf.box(w * 0.35, h * 0.8, w * 0.3, h * 0.04)], (0, 0))]
            + ball_with_shine(w * 0.5, h * 0.4, h * 0.2, (230, 60, 40)))


def draw_cannon(w, h):
    return [((60, 150, 50), [swf.box(0, h * 0.8, w, h * 0.2)], (0, 0)),
            ((70, 70, 80), [bar(w * 0.2, h * 0.7, w * 0.42, h * 0.5, h * 0.12)], (0, 0)),
            ((120, 70, 30), [swf.circle(0, 0, h * 0.09)], (w * 0.22, h * 0.72)),
            ((20, 20, 20), [swf.circle(0, 0, h * 0.04)], (w * 0.7, h * 0.25))]


def draw_bile2(w, h):
    colors = [(240, 80, 80), (80, 200, 90), (80, 140, 240), (250, 220, 60), (240, 140, 220)]
    shapes = []
    for i, c in enumerate(colors):
        shapes += ball_with_shine(w * (0.3 + 0.4 * (i % 2)), h * (0.15 + 0.17 * i), w * 0.1, c)
    return shapes


def draw_bowling(w, h):
    pins = []
    for row in range(4):
        for k in range(row + 1):
            x = w * 0.5 + (k - row / 2) * w * 0.12
            y = h * 0.12 + row * h * 0.06
            pins.append(swf.ellipse(x, y, w * 0.03, h * 0.035))
    return [((200, 150, 90), [swf.box(w * 0.15, 0, w * 0.7, h)], (0, 0)),
            ((250, 250, 250), pins, (0, 0))] + ball_with_shine(w * 0.5, h * 0.8, w * 0.1, (30, 40, 140))


def draw_crossword(w, h):
    cell = min(w, h) / 12
    x0, y0 = (w - 9 * cell) / 2, (h - 9 * cell) / 2
    rng = random.Random(5)
    white, black = [], []
    for r in range(9):
        for c in range(9):
            square = swf.box(x0 + c * cell + 1, y0 + r * cell + 1, cell - 2, cell - 2)
            (black if rng.random() < 0.2 else white).append(square)
    return [((255, 255, 255), white, (0, 0)), ((25, 25, 25), black, (0, 0))]


def draw_cucaracha(w, h):
    legs = [bar(w * 0.5 + dx * w * 0.08, h * 0.5, w * 0.5 + dx * w * 0.2, h * (0.5 + dy * 0.22), 6)
            for dx in (-1, 1) for dy in (-1, 0, 1)]
    return [((50, 30, 15), legs, (0, 0)),
            ((110, 60, 25), [swf.ellipse(0, 0, w * 0.12, h * 0.25)], (w * 0.5, h * 0.55)),
            ((80, 40, 20), [swf.circle(0, 0, w * 0.06)], (w * 0.5, h * 0.25))]


def diamond(cx, cy, r):
    return swf.polygon([(cx, cy - r), (cx + r * 0.75, cy), (cx, cy + r), (cx - r * 0.75, cy)])


def draw_diam(w, h):
    return [((90, 220, 250), [diamond(w * (0.2 + 0.3 * i), h * 0.5, h * 0.2) for i in range(3)], (0, 0)),
            ((200, 245, 255), [diamond(w * (0.2 + 0.3 * i), h * 0.45, h * 0.07) for i in range(3)], (0, 0))]


def draw_magicballs(w, h):
    colors = [(230, 50, 50), (50, 200, 70), (60, 110, 240), (240, 220, 50), (200, 80, 220)]
    shapes = []
    for r in range(4):
        for c in range(4):
            shapes += ball_with_shine(w * (0.2 + 0.2 * c), h * (0.25 + 0.17 * r), w * 0.08,
                                      colors[(r * 3 + c) % len(colors)])
    return shapes


def draw_mumu(w, h):
    return [((250, 250, 250), [swf.ellipse(0, 0, w * 0.25, h * 0.2)], (w * 0.45, h * 0.55)),
            ((250, 250, 250), [swf.ellipse(0, 0, w * 0.1, h * 0.12)], (w * 0.75, h * 0.38)),
            ((20, 20, 20), [swf.circle(w * 0.38, h * 0.5, h * 0.06),
                            swf.circle(w * 0.55, h * 0.6, h * 0.05)], (0, 0)),
            ((240, 170, 170), [swf.ellipse(0, 0, w * 0.05, h * 0.04)], (w * 0.8, h * 0.46)),
            ((80, 50, 30), [swf.box(w * 0.3, h * 0.7, w * 0.03, h * 0.15),
                            swf.box(w * 0.55, h * 0.7, w * 0.03, h * 0.15)], (0, 0))]


def draw_numbers(w, h):
    colors = [(255, 230, 120), (250, 250, 250), (200, 60, 30)]
    tiles = [[], [], []]
    size = min(w, h) * 0.18
    for r in range(3):
        for c in range(4):
            tiles[(r + c) % 3].append(swf.box(w * 0.15 + c * size * 1.2, h * 0.15 + r * size * 1.2,
                                              size, size))
    return [(colors[i], tiles[i], (0, 0)) for i in range(3)]


def draw_piskvorky(w, h):
    cell = min(w, h) / 4
    x0, y0 = (w - 3 * cell) / 2, (h - 3 * cell) / 2
    lines = ([swf.box(x0 + i * cell - 2, y0, 4, 3 * cell) for i in (1, 2)]
             + [swf.box(x0, y0 + i * cell - 2, 3 * cell, 4) for i in (1, 2)])
    cx, cy = x0 + cell / 2, y0 + cell / 2
    m = cell * 0.3
    return [((40, 40, 40), lines, (0, 0)),
            ((210, 40, 40), [bar(cx - m, cy - m, cx + m, cy + m, 8)], (0, 0)),
            ((210, 40, 40), [bar(cx + m, cy - m, cx - m, cy + m, 8)], (0, 0)),
            ((40, 60, 200), [swf.circle(0, 0, m)], (x0 + cell * 1.5, y0 + cell * 1.5)),
            ((245, 245, 235), [swf.circle(0, 0, m - 7)], (x0 + cell * 1.5, y0 + cell * 1.5))]


def draw_simon(w, h):
    s = min(w, h) * 0.35
    x0, y0 = w / 2 - s - 5, h / 2 - s - 5
    colors = [(40, 200, 60), (220, 40, 40), (240, 210, 40), (40, 90, 230)]
    shapes = [(colors[i], [swf.box(x0 + (i % 2) * (s + 10), y0 + (i // 2) * (s + 10), s, s)], (0, 0))
              for i in range(4)]
    return shapes + [((20, 20, 20), [swf.circle(0, 0, s * 0.35)], (w / 2, h / 2))]


def draw_twins(w, h):
    cw, ch = w * 0.16, h * 0.4
    cards = [swf.box(w * (0.1 + 0.21 * i), h * 0.3, cw, ch) for i in range(4)]
    marks = [(230, 80, 80), (230, 80, 80), (250, 210, 60), (250, 210, 60)]
    shapes = [((250, 250, 250), cards, (0, 0))]
    for i, c in enumerate(marks):
        shapes.append((c, [swf.circle(0, 0, cw * 0.3)], (w * (0.1 + 0.21 * i) + cw / 2, h * 0.5)))
    return shapes


def draw_word(w, h):
    cell = min(w, h) / 10
    x0, y0 = (w - 8 * cell) / 2, (h - 8 * cell) / 2
    squares = [swf.box(x0 + c * cell + 2, y0 + r * cell + 2, cell - 4, cell - 4)
               for r in range(8) for c in range(8) if r != 3]
    band = [swf.box(x0 + 2, y0 + 3 * cell + 2, 8 * cell - 4, cell - 4)]
    return [((255, 255, 255), squares, (0, 0)), ((250, 170, 60), band, (0, 0))]


DRAWINGS = {
    "GBall": draw_gball, "Cannon": draw_cannon, "Bile2": draw_bile2,
    "Bowling": draw_bowling, "Crossword": draw_crossword, "Cucaracha": draw_cucaracha,
    "Diam": draw_diam, "MagicBalls": draw_magicballs, "Mumu": draw_mumu,
    "Numbers": draw_numbers, "Piskvorky": draw_piskvorky, "Simon": draw_simon,
    "Twins": draw_twins, "Word": draw_word,
}


# --- bodies and padding -------------------------------------------------------

def content_tags(movie):
    """Every tag before the padding: the visible movie."""
    w, h = movie.stage
    tags = swf.file_attributes() if movie.version >= 8 else b""
    tags += swf.set_background_color(movie.background)
    tags += swf.frame_label(movie.caption)
    shapes = DRAWINGS[movie.name](w, h)
    for i, (color, outlines, _) in enumerate(shapes):
        tags += swf.solid_shape(i + 1, color, outlines)
    for i, (_, _, (tx, ty)) in enumerate(shapes):
        tags += swf.place_object2(i + 1, i + 1, swf.Matrix.translate(tx, ty))
    tags += swf.show_frame() * movie.frames
    return tags


def body(movie, content, noise, noise_len, payload_len, salt=0):
    """The bytes after the 8-byte header. The padding payload is `noise_len`
    incompressible bytes, then `salt` bytes of a second value, then zeros,
    which deflate to almost nothing."""
    filler = (b"\x55" * salt + bytes(payload_len))[:payload_len - noise_len]
    return (swf.header_fields(*movie.stage, movie.fps, movie.frames) + content
            + swf.unused(noise[:noise_len] + filler) + swf.end())


def uncompressed_file(movie, content, noise):
    fixed = len(swf.header_fields(*movie.stage, movie.fps, movie.frames)) + len(content) \
        + swf.LONG_TAG_HEADER + len(swf.end())
    payload_len = movie.size - 8 - fixed
    return swf.assemble(False, movie.version,
                        body(movie, content, noise, payload_len // 2, payload_len))


def compressed_file(movie, content, noise):
    """Finds how much noise makes the deflated body land on the exact size."""
    inflated = movie.inflated or int(movie.size * 1.75)
    fixed = len(swf.header_fields(*movie.stage, movie.fps, movie.frames)) + len(content) \
        + swf.LONG_TAG_HEADER + len(swf.end())
    payload_len = inflated - 8 - fixed
    target = movie.size - 8

    def packed(n, salt=0):
        return zlib.compress(body(movie, content, noise, n, payload_len, salt), 9)

    lo, hi = 0, min(payload_len, len(noise))
    while lo < hi:                       # smallest noise that reaches the size
        mid = (lo + hi) // 2
        if len(packed(mid)) < target:
            lo = mid + 1
        else:
            hi = mid
    # Deflate's output does not grow by exactly one byte per noise byte, so
    # look near the crossing, with a few salts to shift the Huffman coding.
    for salt in range(16):
        for n in range(max(0, lo - 32), min(payload_len - salt, lo + 32)):
            if len(packed(n, salt)) == target:
                return swf.assemble(True, movie.version,
                                    body(movie, content, noise, n, payload_len, salt))
    sys.exit(f"{movie.name}: no padding deflates to {target} bytes")


def main():
    os.makedirs(OUT, exist_ok=True)
    for index, movie in enumerate(MOVIES):
        noise = random.Random(1000 + index).randbytes(movie.size)
        content = content_tags(movie)
        data = (compressed_file if movie.compressed else uncompressed_file)(movie, content, noise)
        assert len(data) == movie.size, (movie.name, len(data))
        with open(os.path.join(OUT, movie.name + ".swf"), "wb") as f:
            f.write(data)
        print(f"{movie.name}.swf {len(data)} bytes")


if __name__ == "__main__":
    main()
