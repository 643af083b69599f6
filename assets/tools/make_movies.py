#!/usr/bin/python3
"""Writes the fourteen stand-in game movies into assets/movies/.

Each movie is an animated title card: a gradient backdrop, the game's
drawing in vector shapes (bobbing, on a pulsing halo), its caption in an
embedded font, a band of bitmap pattern, two spinning stars (a sprite with
a timeline of its own), a shape that morphs back and forth, a line of
system-font text and a PLAY button whose up, over and down states differ.
It uses only tags its SWF version knows. It is padded to the byte size,
kind, version, stage and frame rate of the game it stands in for.

The games come from the launcher's catalogue; FORMATS below holds what the
catalogue does not say. Deterministic: run it again and the files come out
the same (with the same zlib).
"""

import math
import os
import random
import sys
import zlib

import catalogue
import games
import sound
import swf
import ttf
from swf import ColorTransform, Line, Matrix, Shape, Solid

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "movies")


class Format:
    def __init__(self, size, kind, version, stage, fps, background, inflated=None):
        self.size = size                  # bytes on disk
        self.compressed = kind == "CWS"
        self.version = version
        self.stage = stage                # pixels
        self.fps = fps
        self.background = background
        # What the header announces for a compressed movie; None lets the
        # generator pick a plausible ratio.
        self.inflated = inflated


FORMATS = {
    "GBall": Format(1_041_345, "CWS", 6, (550, 525), 50, (20, 90, 40)),
    "Cannon": Format(173_768, "FWS", 5, (550, 400), 30, (120, 180, 230)),
    "Bile2": Format(261_268, "CWS", 7, (360, 400), 32, (70, 30, 110), inflated=472_265),
    "Bowling": Format(423_294, "FWS", 5, (400, 570), 40, (90, 50, 25)),
    "Crossword": Format(577_725, "CWS", 8, (800, 600), 20, (200, 200, 205)),
    "Cucaracha": Format(191_453, "CWS", 8, (600, 460), 15, (230, 200, 120)),
    "Diam": Format(612_348, "FWS", 4, (950, 560), 12, (15, 20, 60)),
    "MagicBalls": Format(113_678, "FWS", 5, (394, 500), 50, (10, 10, 10)),
    "Mumu": Format(12_012, "CWS", 6, (355, 255), 40, (110, 190, 80)),
    "Numbers": Format(192_982, "CWS", 8, (640, 440), 41, (240, 140, 30)),
    "Piskvorky": Format(22_986, "CWS", 6, (520, 400), 25, (245, 245, 235)),
    "Simon": Format(61_445, "FWS", 5, (550, 400), 12, (50, 50, 55)),
    "Twins": Format(92_438, "CWS", 8, (600, 400), 15, (20, 120, 120)),
    "Word": Format(29_014, "FWS", 4, (468, 432), 12, (250, 240, 210)),
}
catalogue.covers(FORMATS, "FORMATS in make_movies.py")


class Movie:
    """A game of the catalogue with its format."""

    def __init__(self, game, fmt):
        self.name, self.caption = game.movie, game.caption
        self.__dict__.update(vars(fmt))


MOVIES = [Movie(g, FORMATS[g.movie]) for g in catalogue.games()]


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
catalogue.covers(DRAWINGS, "DRAWINGS in make_movies.py")


# --- the animated title card -----------------------------------------------------

FONT = ttf.Font(ttf.LIBERATION_SANS_BOLD)
BUTTON_LABEL = "PLAY"

# Characters.
BACKDROP, HALO, BAND_BITMAP, BAND, FONT_ID, CAPTION, STAR, DOT, STAR_SPRITE = range(1, 10)
MORPH, BUTTON_UP, BUTTON_OVER, BUTTON_DOWN, BUTTON_HIT, BUTTON_TEXT, BUTTON = range(10, 17)
DEVICE_FONT, INFO, DRAWING = 17, 18, 19
SOUND_PRESS, SOUND_RELEASE, SOUND_CHIME = 90, 91, 92
DRAWING_SHAPES = 100
# Depths on the root timeline, bottom to top.
(D_BACKDROP, D_HALO, D_DRAWING, D_BAND, D_INFO, D_MORPH, D_STAR_LEFT, D_STAR_RIGHT,
 D_SHADOW, D_CAPTION, D_BUTTON) = (1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14)
# The caption's outline: copies at D_SHADOW and the depths up to D_CAPTION,
# one pixel and a half off in each diagonal, so the name reads on any drawing.
OUTLINE = [(-1.5, -1.5), (1.5, -1.5), (-1.5, 1.5), (2, 2)]

STAR_FRAMES = 16
BAND_HEIGHT = 22


def shade(color, factor):
    return tuple(max(0, min(255, round(c * factor))) for c in color)


def is_light(color):
    return sum(color[:3]) / 3 > 150


def accent_of(background):
    """A colour that stands out on the background."""
    inverse = tuple(255 - c for c in background)
    return shade(inverse, 0.8) if is_light(background) else shade(inverse, 1.15)


def root_frame_count(movie):
    """One to four seconds a loop."""
    return min(48, max(24, movie.fps))


class Card:
    """Where everything sits on a stage of w x h pixels."""

    def __init__(self, movie):
        w, h = movie.stage
        self.w, self.h = w, h
        m = min(w, h)
        self.caption_height = min(0.12 * h, 0.84 * w / FONT_WIDTH(movie.caption))
        self.caption_x = (w - FONT_WIDTH(movie.caption) * self.caption_height) / 2
        self.caption_baseline = 0.03 * h + self.caption_height * FONT.ascent / FONT.units_per_em
        self.row = max(28, 0.09 * h)
        self.row_top = h - BAND_HEIGHT - 8 - self.row
        self.star_radius = self.row * 0.45
        self.button_width = max(84, 0.2 * w)
        self.button_at = (w - self.button_width - 10, self.row_top)
        self.halo_radius = 0.42 * m
        self.bob = 0.02 * h


def FONT_WIDTH(text):
    """Width of text at one pixel a em."""
    return sum(FONT.glyph(c).advance for c in text) / FONT.units_per_em


def backdrop(movie):
    w, h = movie.stage
    fill = swf.Gradient("linear", [(0, shade(movie.background, 1.25)), (255, shade(movie.background, 0.6))],
                        swf.linear_matrix(0, 0, 0, h))
    return swf.define_shape(BACKDROP, Shape([fill]).path(swf.box(0, 0, w, h), fill1=1), version=1)


def halo(movie, card):
    """Centred on (0, 0); the root scales it to pulse."""
    r = card.halo_radius
    glow = shade(accent_of(movie.background), 1.2)
    stops = [(0, (255, 255, 255, 150)), (120, glow + (90,)), (255, glow + (0,))]
    if movie.version >= 8:
        fill = swf.Gradient("focal", stops, swf.radial_matrix(0, 0, r), focal=-0.4,
                            interpolation=swf.INTERPOLATE_LINEAR_RGB)
        return swf.define_shape(HALO, Shape([fill]).path(swf.circle(0, 0, r), fill1=1), version=4)
    fill = swf.Gradient("radial", stops, swf.radial_matrix(0, 0, r))
    return swf.define_shape(HALO, Shape([fill]).path(swf.circle(0, 0, r), fill1=1), version=3)


def band(movie, card):
    """A strip of bitmap pattern along the bottom with a thin rule above it,
    the rule from a second style array."""
    w, h = movie.stage
    accent = accent_of(movie.background)
    dark = shade(movie.background, 0.4)
    pixels = [[accent if (x + y) % 8 < 4 else dark for x in range(8)] for y in range(8)]
    if movie.version >= 8:
        pixels = [[c + ((255,) if c == accent else (170,)) for c in row] for row in pixels]
        bitmap = swf.define_bits_lossless(BAND_BITMAP, 8, 8, pixels, alpha=True, pixel_format=5)
    else:
        bitmap = swf.define_bits_lossless(BAND_BITMAP, 8, 8, pixels, pixel_format=3)
    top = h - BAND_HEIGHT
    fill = swf.BitmapFill(BAND_BITMAP, Matrix.scale(3, tx=0, ty=top), repeat=True,
                          smooth=movie.version < 8)
    shape = Shape([fill], [Line(1, dark)]).path(swf.box(0, top, w, BAND_HEIGHT), fill1=1, line=1)
    shape.new_styles([Solid(shade(accent, 1.2))]).path(swf.box(0, top - 3, w, 2), fill1=1)
    return bitmap + swf.define_shape(BAND, shape, version=2)


def texts(movie, card, font_chars):
    """The embedded font, the caption and the button's label, and the info
    line in a system font."""
    embedded = swf.EmbeddedFont(FONT, font_chars)
    light = is_light(movie.background)
    color = (40, 25, 10) if light else (255, 250, 230)
    tags = embedded.define(FONT_ID, "Liberation Sans", version=3 if movie.version >= 8 else 2)
    tags += swf.define_text(CAPTION, embedded, FONT_ID,
                            [(movie.caption, card.caption_x, card.caption_baseline, card.caption_height,
                              color + (255,))], version=2)
    accent = accent_of(movie.background)
    label_height = card.row * 0.55
    label_width = embedded.text_width(BUTTON_LABEL, label_height)
    label_color = (20, 20, 20) if is_light(accent) else (255, 255, 255)
    tags += swf.define_text(BUTTON_TEXT, embedded, FONT_ID,
                            [(BUTTON_LABEL, (card.button_width - label_width) / 2,
                              card.row / 2 + label_height * 0.36, label_height, label_color)], version=1)
    tags += swf.define_device_font(DEVICE_FONT)
    w, h = movie.stage
    info = f"SWF {movie.version}   {movie.fps} fps   {w} x {h}"
    tags += swf.define_edit_text(INFO, (6, 6 + 190, h - BAND_HEIGHT + 3, h - 3), info, DEVICE_FONT, 12,
                                 (0, 0, 0, 255), border=True)
    return tags


def drawing(movie):
    """The game's own drawing, in a sprite the root moves as a whole."""
    w, h = movie.stage
    shapes = DRAWINGS[movie.name](w, h)
    tags = b"".join(swf.solid_shape(DRAWING_SHAPES + i, color, outlines)
                    for i, (color, outlines, _) in enumerate(shapes))
    frame = b"".join(swf.place_object2(i + 1, DRAWING_SHAPES + i, Matrix.translate(tx, ty))
                     for i, (_, _, (tx, ty)) in enumerate(shapes))
    return tags + swf.define_sprite(DRAWING, [frame])


def star_sprite(movie, card):
    """A star that turns and changes colour, with a dot that blinks, on a
    timeline of its own."""
    r = card.star_radius
    accent = accent_of(movie.background)
    version = 4 if movie.version >= 8 else 3
    line = Line(1.5, shade(accent, 0.5) + (255,), join=swf.JOIN_MITER, miter_limit=4) if version >= 4 \
        else Line(1.5, shade(accent, 0.5) + (255,))
    star = Shape([Solid((255, 220, 60, 255))], [line]).path(swf.star(0, 0, r, r * 0.45), fill1=1, line=1)
    tags = swf.define_shape(STAR, star, version=version)
    tags += swf.solid_shape(DOT, (255, 255, 255), [swf.circle(0, 0, r * 0.18)])
    frames = []
    for i in range(STAR_FRAMES):
        turn = Matrix.rotate(360 * i / STAR_FRAMES)
        tint = ColorTransform(mult=(1, 0.6 + 0.4 * math.cos(2 * math.pi * i / STAR_FRAMES), 1, 1))
        if i == 0:
            frame = swf.place_object2(1, STAR, turn, tint) + swf.place_object2(2, DOT, Matrix())
        else:
            frame = swf.place_object2(1, matrix=turn, cxform=tint, move=True)
            if i == STAR_FRAMES // 2:
                frame += swf.remove_object2(2)
        frames.append(frame)
    return tags + swf.define_sprite(STAR_SPRITE, frames)


def morph(movie, card):
    """A square that rounds into a circle and back; the root sets the ratio."""
    s = card.row / 2
    anchors = [(math.cos(a), math.sin(a)) for a in (i * math.pi / 4 for i in range(9))]
    square = [(max(-1, min(1, x * 1.5)), max(-1, min(1, y * 1.5))) for x, y in anchors]
    start, end = Shape(), Shape()
    start.move(square[0][0] * s, square[0][1] * s, fill1=1)
    for (x0, y0), (x1, y1) in zip(square, square[1:]):
        start.curve_to((x0 + x1) / 2 * s, (y0 + y1) / 2 * s, x1 * s, y1 * s)
    end.path(swf.circle(0, 0, s * 0.9))
    accent = accent_of(movie.background)
    fills = [swf.MorphFill(Solid(accent + (255,)), Solid((255, 255, 255, 200)))]
    return swf.define_morph_shape(MORPH, start, end, fills, version=2 if movie.version >= 8 else 1)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def button_colors(movie):
    """Up, over, down: the accent, then drawn towards yellow and towards
    red, so that each state differs plainly whatever the accent."""
    accent = accent_of(movie.background)
    return accent, mix(accent, (255, 220, 40), 0.6), mix(accent, (200, 40, 40), 0.6)


def button(movie, card):
    """Up, over and down in distinct colours, the label on each; the hit
    area is the whole button."""
    bw, bh = card.button_width, card.row
    version = 4 if movie.version >= 8 else 3
    tags = b""
    for shape_id, color in zip((BUTTON_UP, BUTTON_OVER, BUTTON_DOWN), button_colors(movie)):
        outline = Line(2, (30, 30, 30, 255), join=swf.JOIN_ROUND) if version >= 4 else Line(2, (30, 30, 30, 255))
        shape = Shape([Solid(color + (255,))], [outline]).path(swf.rounded_box(0, 0, bw, bh, bh / 3),
                                                               fill1=1, line=1)
        tags += swf.define_shape(shape_id, shape, version=version)
    tags += swf.solid_shape(BUTTON_HIT, (0, 0, 0), [swf.box(0, 0, bw, bh)])
    pressed = Matrix.translate(1, 1)
    records = [swf.button_record(swf.UP, BUTTON_UP, 1), swf.button_record(swf.OVER, BUTTON_OVER, 1),
               swf.button_record(swf.DOWN, BUTTON_DOWN, 1), swf.button_record(swf.HIT, BUTTON_HIT, 1),
               swf.button_record(swf.UP | swf.OVER, BUTTON_TEXT, 2),
               swf.button_record(swf.DOWN, BUTTON_TEXT, 2, pressed)]
    return tags + swf.define_button2(BUTTON, records)


# --- sounds ----------------------------------------------------------------------
# The PLAY button clicks when pressed and released; three cards play a tune
# along their timeline as a stream sound, the others a chime twice at the
# start of each loop. ADPCM of 4 bits at 11,025 Hz throughout.

SOUND_RATE_CODE = swf.RATE_11K
SOUND_RATE = 11025
STREAMING = ("Cannon", "Bowling", "Diam")
# The tune's notes (Hz), one after another over a loop.
TUNE = [523.25, 659.25, 783.99, 1046.5, 783.99, 659.25]


def adpcm_sound(sound_id, samples):
    return swf.define_sound(sound_id, swf.SOUND_ADPCM, SOUND_RATE_CODE, True, False, len(samples),
                            sound.adpcm_encode([samples], 4))


def card_sounds(movie):
    """The sounds' definitions, with the button's."""
    press = sound.tone(1320, 0.05, SOUND_RATE, amplitude=0.45, fade=0.005)
    release = sound.tone(880, 0.07, SOUND_RATE, amplitude=0.45, fade=0.005)
    tags = adpcm_sound(SOUND_PRESS, press) + adpcm_sound(SOUND_RELEASE, release)
    tags += swf.define_button_sound(BUTTON, [None, None, (SOUND_PRESS, swf.sound_info()),
                                             (SOUND_RELEASE, swf.sound_info())])
    if movie.name not in STREAMING:
        chime = (sound.tone(1046.5, 0.15, SOUND_RATE, amplitude=0.2) +
                 sound.tone(1318.5, 0.2, SOUND_RATE, amplitude=0.2))
        tags += adpcm_sound(SOUND_CHIME, chime)
    return tags


def card_stream(movie, frame_count):
    """The stream's head and one block for each frame: the tune over the loop."""
    total = round(frame_count * SOUND_RATE / movie.fps)
    note = total // len(TUNE)
    samples = []
    for freq in TUNE:
        samples += sound.tone(freq, note / SOUND_RATE, SOUND_RATE, amplitude=0.18, fade=0.02)
    samples += [0] * (total - len(samples))
    cuts = [round(k * SOUND_RATE / movie.fps) for k in range(frame_count + 1)]
    head = swf.sound_stream_head(swf.SOUND_ADPCM, SOUND_RATE_CODE, True, False, round(SOUND_RATE / movie.fps))
    blocks = [swf.sound_stream_block(sound.adpcm_encode([samples[cuts[k]:cuts[k + 1]]], 4))
              for k in range(frame_count)]
    return head, blocks


def content_tags(movie):
    """Every tag before the padding: the visible movie, as frames."""
    if movie.name in games.GAMES:
        return games.GAMES[movie.name](movie)[1]
    card = Card(movie)
    w, h = movie.stage
    chars = set(movie.caption + BUTTON_LABEL)
    defs = (backdrop(movie) + halo(movie, card) + band(movie, card) + texts(movie, card, chars)
            + drawing(movie) + star_sprite(movie, card) + morph(movie, card) + button(movie, card))
    v8 = movie.version >= 8
    place = swf.place_object3 if v8 else swf.place_object2
    halo_at = (w / 2, h * 0.5)
    star_y = card.row_top + card.row / 2
    left_star = 10 + card.row + 12 + card.star_radius
    shadow = (ColorTransform(mult=(0, 0, 0, 0.7), add=(255, 255, 255, 0)) if is_light(movie.background)
              else ColorTransform(mult=(0, 0, 0, 0.7)))
    first = (defs
             + swf.frame_label(movie.caption)
             + swf.place_object2(D_BACKDROP, BACKDROP, Matrix())
             + swf.place_object2(D_HALO, HALO, Matrix.translate(*halo_at))
             + (swf.place_object3(D_DRAWING, DRAWING, Matrix(), cache_as_bitmap=True) if v8
                else swf.place_object2(D_DRAWING, DRAWING, Matrix()))
             + swf.place_object2(D_BAND, BAND, Matrix())
             + swf.place_object2(D_INFO, INFO, Matrix())
             + swf.place_object2(D_MORPH, MORPH, Matrix.translate(10 + card.row / 2, star_y), ratio=0)
             + swf.place_object2(D_STAR_LEFT, STAR_SPRITE, Matrix.translate(left_star, star_y))
             + swf.place_object2(D_STAR_RIGHT, STAR_SPRITE,
                                 Matrix.rotate(22.5, 0.7, left_star + 2.2 * card.star_radius, star_y))
             + b"".join(swf.place_object2(D_SHADOW + i, CAPTION, Matrix.translate(dx, dy), shadow)
                        for i, (dx, dy) in enumerate(OUTLINE))
             + swf.place_object2(D_CAPTION, CAPTION, Matrix())
             + place(D_BUTTON, BUTTON, Matrix.translate(*card.button_at),
                     **({"blend_mode": swf.BLEND_NORMAL} if v8 else {})))
    count = root_frame_count(movie)
    first += card_sounds(movie)
    if movie.name in STREAMING:
        head, blocks = card_stream(movie, count)
        first += head + blocks[0]
    else:
        blocks = [b""] * count
        first += swf.start_sound(SOUND_CHIME, swf.sound_info(no_multiple=True, loops=2))
    frames = [first]
    for i in range(1, count):
        phase = 2 * math.pi * i / count
        frames.append(
            swf.place_object2(D_HALO, matrix=Matrix.scale(1 + 0.12 * math.sin(phase), tx=halo_at[0], ty=halo_at[1]),
                              move=True)
            + swf.place_object2(D_DRAWING, matrix=Matrix.translate(0, card.bob * math.sin(phase)), move=True)
            + swf.place_object2(D_MORPH, ratio=round(65535 * (1 - math.cos(phase)) / 2), move=True)
            + swf.place_object2(D_CAPTION, cxform=ColorTransform(
                mult=(1, 1, 1, 1), add=(round(-40 * (1 - math.cos(phase)) / 2),) * 3 + (0,)), move=True)
            + blocks[i])
    return frames


# --- bodies and padding -------------------------------------------------------

def tag_bytes(movie, frames):
    tags = swf.file_attributes() if movie.version >= 8 else b""
    tags += swf.set_background_color(movie.background)
    return tags + b"".join(f + swf.show_frame() for f in frames)


def body(movie, content, frame_count, noise, noise_len, payload_len, salt=0):
    """The bytes after the 8-byte header. The padding payload is `noise_len`
    incompressible bytes, then `salt` bytes of a second value, then zeros,
    which deflate to almost nothing."""
    filler = (b"\x55" * salt + bytes(payload_len))[:payload_len - noise_len]
    return (swf.header_fields(*movie.stage, movie.fps, frame_count) + content
            + swf.unused(noise[:noise_len] + filler) + swf.end())


def fixed_length(movie, content, frame_count):
    return (len(swf.header_fields(*movie.stage, movie.fps, frame_count)) + len(content)
            + swf.LONG_TAG_HEADER + len(swf.end()))


def uncompressed_file(movie, content, frame_count, noise):
    payload_len = movie.size - 8 - fixed_length(movie, content, frame_count)
    return swf.assemble(False, movie.version,
                        body(movie, content, frame_count, noise, payload_len // 2, payload_len))


def compressed_file(movie, content, frame_count, noise):
    """Finds how much noise makes the deflated body land on the exact size."""
    inflated = movie.inflated or int(movie.size * 1.75)
    payload_len = inflated - 8 - fixed_length(movie, content, frame_count)
    target = movie.size - 8

    def packed(n, salt=0):
        return zlib.compress(body(movie, content, frame_count, noise, n, payload_len, salt), 9)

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
                                    body(movie, content, frame_count, noise, n, payload_len, salt))
    sys.exit(f"{movie.name}: no padding deflates to {target} bytes")


README_HEAD = """# Stand-in movies

Written by `assets/tools/make_movies.py`; do not edit them by hand. Three are
games (below); each of the others is an
animated title card (see the project's README). The root timeline loops every
`frames` frames. The PLAY button is the topmost object: its rectangle is given
in stage pixels (left, top, width, height), with a point inside it clear of
its outline and label, and the colour there when the pointer is away (up),
over it (over) and pressed on it (down). The button clicks when pressed and
released; Cannon, Bowling and Diam play a tune along their loop as a stream
sound, the others a chime twice as each loop begins.

| movie | kind | version | stage | fps | frames | button | probe | up | over | down |
| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |
"""


def readme_row(movie):
    card = Card(movie)
    w, h = movie.stage
    left, top = card.button_at
    box = f"({left:.0f}, {top:.0f}, {card.button_width:.0f}, {card.row:.0f})"
    probe = f"({left + 8:.0f}, {top + card.row / 2:.0f})"
    kind = "CWS" if movie.compressed else "FWS"
    return (f"| {movie.name} | {kind} | {movie.version} | {w} x {h} | {movie.fps} | {root_frame_count(movie)} "
            f"| {box} | {probe} | " + " | ".join(map(str, button_colors(movie))) + " |\n")


GAMES_HEAD = """
## The games

Made by `assets/tools/games.py`, played with the mouse; their scripts need
the player's script machine. Each has a message line (`msg`) and a score
line (`score`), edit texts bound to those variables; a win shows the
message on a yellow banner (colour {banner}). Rectangles are in stage pixels
(left, top, width, height).

- **Piskvorky**: noughts and crosses; you are X and begin. The computer (O)
  completes a line of its own when it can, else blocks one of yours, else
  takes the centre, the first free corner (0, 2, 6, 8), the first free side.
  Cells are numbered 0-8 row by row; clicking {piskvorky_win} in turn wins
  ("You win!"). NEW GAME clears the board and keeps the score.
- **Simon**: START shows a growing sequence of the four pads; click them back
  in order. A wrong pad ends the game; repeating {simon_win} wins.
- **Twins**: twelve cards, six pairs, dealt at random; two cards that differ
  stay open until the next click. Finding all six wins; NEW GAME deals again.

| movie | message | score | buttons |
| --- | --- | --- | --- |
"""


def games_readme():
    text = GAMES_HEAD.format(banner=games.BANNER, piskvorky_win=", ".join(map(str, games.PISKVORKY_WIN)),
                             simon_win=games.SIMON_WIN)
    for movie in MOVIES:
        if movie.name not in games.GAMES:
            continue
        kit, _ = games.GAMES[movie.name](movie)
        buttons = "; ".join(f"{name} {box}" for name, box in kit.buttons)
        text += f"| {movie.name} | {kit.message_box} | {kit.score_box} | {buttons} |\n"
    return text


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "README.md"), "w") as f:
        f.write(README_HEAD + "".join(readme_row(m) for m in MOVIES if m.name not in games.GAMES)
                + games_readme())
    only = set(sys.argv[1:])
    for index, movie in enumerate(MOVIES):
        if only and movie.name not in only:
            continue
        noise = random.Random(1000 + index).randbytes(movie.size)
        frames = content_tags(movie)
        content = tag_bytes(movie, frames)
        write = compressed_file if movie.compressed else uncompressed_file
        data = write(movie, content, len(frames), noise)
        assert len(data) == movie.size, (movie.name, len(data))
        with open(os.path.join(OUT, movie.name + ".swf"), "wb") as f:
            f.write(data)
        print(f"{movie.name}.swf {len(data)} bytes, {len(frames)} frames, content {len(content)} bytes")


if __name__ == "__main__":
    main()
