#!/usr/bin/python3
"""Writes the player's test movies into tests/fixtures/movies/, with the
README that lists what each shows and where (probes.tsv holds the same
probes for programs).

Each fixture shows one thing at exact pixel places. Pixel (x, y) covers
[x, x+1) x [y, y+1) of the stage; probe places are chosen so that the
expected colour does not hang on anti-aliasing unless the probe says so.
The probes are the one record of these facts: tests read probes.tsv or
mirror its rows.

Deterministic: run it again and the files come out the same.
"""

import os
import struct
import zlib

import swf
import ttf
from swf import ColorTransform, Line, Matrix, Shape, Solid

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "fixtures", "movies")

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)


class Probe:
    """After `frames` frames shown (the player's --frames N), pixel (x, y)
    of the stage is `color`, each channel within `tolerance`. `pointer` is
    where the mouse is, in stage pixels, with `pressed` its button."""

    def __init__(self, x, y, color, tolerance=0, frames=1, pointer=None, pressed=False, why=""):
        self.x, self.y, self.color, self.tolerance = x, y, color, tolerance
        self.frames, self.pointer, self.pressed, self.why = frames, pointer, pressed, why


class Fixture:
    def __init__(self, name, shows, data, probes=(), outcome="plays"):
        self.name, self.shows, self.data = name, shows, data
        self.probes, self.outcome = list(probes), outcome


def solid(shape_id, color, outline, version=1):
    return swf.solid_shape(shape_id, color, [outline], version)


# --- drawing ---------------------------------------------------------------------

def solid_square():
    frame = (solid(1, RED, swf.box(0, 0, 40, 40))
             + swf.place_object2(1, 1, Matrix.translate(20, 30)))
    data = swf.movie(6, (100, 100), 12, [frame], background=WHITE)
    inside = [(20, 30), (59, 30), (20, 69), (59, 69), (40, 50)]
    outside = [(19, 50), (60, 50), (40, 29), (40, 70)]
    return Fixture(
        "solid_square.swf",
        "A red square drawn at (0, 0)-(40, 40) and placed 20 right, 30 down: it covers "
        "pixels x 20-59, y 30-69 exactly, on white. Version 6, DefineShape, PlaceObject2.",
        data,
        [Probe(x, y, RED, why="inside, edge pixels included") for x, y in inside]
        + [Probe(x, y, WHITE, why="outside by one pixel") for x, y in outside])


def linear_gradient():
    fill = swf.Gradient("linear", [(0, RED), (255, BLUE)], swf.linear_matrix(0, 0, 200, 0))
    shape = Shape([fill]).path(swf.box(0, 0, 200, 40), fill1=1)
    frame = swf.define_shape(1, shape, version=3) + swf.place_object2(1, 1, Matrix())
    data = swf.movie(8, (200, 40), 12, [frame], compressed=True, background=BLACK)

    def at(x):
        t = (x + 0.5) / 200
        return (round(255 * (1 - t)), 0, round(255 * t))
    return Fixture(
        "linear_gradient.swf",
        "A linear gradient from red at x = 0 to blue at x = 200 across the whole 200 x 40 "
        "stage. Version 8, compressed (CWS), DefineShape3.",
        data,
        [Probe(0, 20, at(0), 4, why="left end"), Probe(199, 20, at(199), 4, why="right end"),
         Probe(100, 20, at(100), 4, why="middle"), Probe(50, 5, at(50), 4, why="a quarter in")])


def radial_gradients():
    """Spread modes beyond the gradient's circle, and a focal point."""
    stops = [(0, WHITE), (255, BLACK)]
    frame = b""
    for i, spread in enumerate((swf.SPREAD_PAD, swf.SPREAD_REFLECT, swf.SPREAD_REPEAT)):
        x = 10 + 60 * i
        fill = swf.Gradient("radial", stops, swf.radial_matrix(x + 25, 35, 15), spread=spread)
        frame += swf.define_shape(i + 1, Shape([fill]).path(swf.box(x, 10, 50, 50), fill1=1), version=4)
        frame += swf.place_object2(i + 1, i + 1, Matrix())
    focal = swf.Gradient("focal", stops, swf.radial_matrix(215, 35, 25), focal=0.75)
    frame += swf.define_shape(4, Shape([focal]).path(swf.box(190, 10, 50, 50), fill1=1), version=4)
    frame += swf.place_object2(4, 4, Matrix())
    data = swf.movie(8, (250, 70), 12, [frame], background=(0, 0, 255))
    # Pixel centres lie half a pixel off the gradients' centres. At 22.5
    # pixels out, 1.5 radii: pad stays black, reflect comes back to half
    # grey, repeat restarts and is at half again; at 16.5 out (1.1 radii)
    # repeat is nearly white again.
    return Fixture(
        "radial_gradients.swf",
        "Radial gradients, white at the centre to black at radius 15, in 50 x 50 squares "
        "from x = 10, 70, 130, y = 10 (centres (35, 35), (95, 35), (155, 35)), spread pad, "
        "reflect, repeat; in the square from x = 190 a focal gradient (radius 25, centre "
        "(215, 35), focal point 0.75 of the radius to the right, at (233.75, 35)), on blue. "
        "Version 8, DefineShape4.",
        data,
        [Probe(35, 35, WHITE, 16, why="pad: centre"), Probe(65, 35, BLUE, why="between squares: background"),
         Probe(35 + 22, 35, BLACK, 8, why="pad: beyond the circle stays the last colour"),
         Probe(95 + 22, 35, (128, 128, 128), 24, why="reflect: at 1.5 radii, back to the middle"),
         Probe(155 + 22, 35, (128, 128, 128), 24, why="repeat: at 1.5 radii, the middle again"),
         Probe(155 + 16, 35, (230, 230, 230), 24, why="repeat: just past the circle, starts again near white"),
         Probe(233, 35, WHITE, 24, why="focal: at the focal point"),
         Probe(195, 35, (32, 32, 32), 24, why="focal: far side, near the circle")])


def curve():
    shape = Shape([Solid((0, 128, 0))])
    shape.move(20, 20, fill1=1).curve_to(100, 50, 20, 80).line_to(20, 20)
    frame = swf.define_shape(1, shape) + swf.place_object2(1, 1, Matrix())
    data = swf.movie(6, (100, 100), 12, [frame], background=WHITE)
    green = (0, 128, 0)
    return Fixture(
        "curve.swf",
        "A green region between the straight edge x = 20 (y 20-80) and one quadratic curve "
        "from (20, 20) through control (100, 50) to (20, 80): the curve reaches x = 60 at "
        "y = 50 and x = 43.1 at y = 30.5. Drawn straight between its ends it would be empty. "
        "Version 6.",
        data,
        [Probe(40, 50, green, why="inside, between chord and curve"),
         Probe(57, 50, green, why="inside, near the curve's tip (x = 60)"),
         Probe(62, 50, WHITE, why="outside, past the tip"),
         Probe(38, 30, green, why="inside (curve at x = 43.1)"),
         Probe(46, 30, WHITE, why="outside (curve at x = 43.1)"),
         Probe(19, 50, WHITE, why="left of the straight edge")])


def shared_edge():
    # One shape: the diagonal from (20, 20) to (80, 80) carries both fills,
    # red below-left (its right side as drawn) and blue above-right.
    shape = Shape([Solid(RED), Solid(BLUE)])
    shape.move(20, 20, fill0=2, fill1=1).line_to(80, 80)
    shape.style(fill0=0, fill1=1).line_to(20, 80).line_to(20, 20)
    shape.style(fill1=2).line_to(80, 20).line_to(80, 80)
    frame = swf.define_shape(1, shape) + swf.place_object2(1, 1, Matrix())
    data = swf.movie(6, (100, 100), 12, [frame], background=GREEN)
    seam = [Probe(k, k, (128, 0, 128), 40, why="on the shared edge: half each, no green")
            for k in (20, 35, 50, 79)]
    return Fixture(
        "shared_edge.swf",
        "Two fills of one shape meet along the diagonal (20, 20)-(80, 80): red below-left, "
        "blue above-right, on green. The diagonal halves each pixel (k, k), 20 <= k <= 79, "
        "so those pixels are half red, half blue; green there means a gap (or each fill "
        "anti-aliased on its own against the background). Version 6, DefineShape with "
        "fill style 0 and 1 on the same edge.",
        data,
        [Probe(30, 70, RED), Probe(70, 30, BLUE), Probe(50, 51, RED), Probe(51, 50, BLUE)] + seam)


CHECKER = [[RED, GREEN], [BLUE, YELLOW]]


def bitmap_fill():
    bitmaps = (swf.define_bits_lossless(1, 2, 2, CHECKER, pixel_format=3)
               + swf.define_bits_lossless(2, 2, 2, CHECKER, alpha=True, pixel_format=5))
    clipped = swf.BitmapFill(1, Matrix.scale(10, tx=10, ty=10))
    repeating = swf.BitmapFill(2, Matrix.scale(10, tx=110, ty=10), repeat=True)
    frame = (bitmaps
             + swf.define_shape(3, Shape([clipped]).path(swf.box(10, 10, 80, 80), fill1=1), version=3)
             + swf.define_shape(4, Shape([repeating]).path(swf.box(110, 10, 80, 80), fill1=1), version=3)
             + swf.place_object2(1, 3, Matrix()) + swf.place_object2(2, 4, Matrix()))
    data = swf.movie(8, (200, 100), 12, [frame], background=WHITE)

    def texel(x, y, ox, repeat):
        col, row = (x - ox) // 10, (y - 10) // 10
        if repeat:
            return CHECKER[row % 2][col % 2]
        return CHECKER[min(max(row, 0), 1)][min(max(col, 0), 1)]
    probes = [Probe(x, y, texel(x, y, 10, False), why="clipped, inside the bitmap")
              for x, y in ((15, 15), (25, 15), (15, 25), (25, 25))]
    probes += [Probe(x, y, texel(x, y, 10, False), why="clipped, past the bitmap: its edge pixels drawn outward")
               for x, y in ((70, 15), (15, 70), (70, 70))]
    probes += [Probe(x, y, texel(x, y, 110, True), why="repeating")
               for x, y in ((115, 15), (125, 25), (135, 15), (145, 35), (185, 85))]
    return Fixture(
        "bitmap_fill.swf",
        "A 2 x 2 bitmap (red, green / blue, yellow), each pixel drawn 10 x 10 without "
        "smoothing: clipped in the square (10, 10)-(90, 90) from its corner "
        "(DefineBitsLossless, palette), repeating in (110, 10)-(190, 90) "
        "(DefineBitsLossless2, 32-bit). Version 8, DefineShape3, fill types 0x43 and 0x42.",
        data, probes)


def mask():
    frame = (solid(1, BLACK, swf.box(40, 40, 55, 55)) + solid(2, RED, swf.box(10, 10, 70, 70))
             + solid(3, BLUE, swf.box(0, 20, 100, 10))
             + swf.place_object2(1, 1, Matrix(), clip_depth=2)
             + swf.place_object2(2, 2, Matrix()) + swf.place_object2(3, 3, Matrix()))
    data = swf.movie(6, (100, 100), 12, [frame], background=WHITE)
    return Fixture(
        "mask.swf",
        "A black square (40, 40)-(95, 95) at depth 1 masks depth 2 (clip depth 2): a red "
        "square (10, 10)-(80, 80) shows only where both lie, (40, 40)-(80, 80). The mask "
        "itself is not drawn. A blue bar y 20-30 at depth 3 is above the mask's reach. "
        "Version 6.",
        data,
        [Probe(60, 70, RED, why="inside mask and square"), Probe(20, 60, WHITE, why="square outside the mask"),
         Probe(60, 35, WHITE, why="square above the mask"), Probe(90, 90, WHITE, why="mask alone: not drawn"),
         Probe(5, 25, BLUE, why="unmasked depth"), Probe(60, 25, BLUE, why="unmasked depth over the square")])


def sprite():
    first = (swf.place_object2(1, 1, Matrix())
             + swf.place_object2(3, 3, Matrix.translate(50, 0)))
    second = (swf.remove_object2(1) + swf.place_object2(2, 2, Matrix())
              + swf.place_object2(3, matrix=Matrix.translate(50, 30), move=True))
    frame = (solid(1, RED, swf.box(0, 0, 40, 40)) + solid(2, BLUE, swf.box(0, 0, 40, 40))
             + solid(3, BLACK, swf.box(0, 0, 10, 10))
             + swf.define_sprite(10, [first, second])
             + swf.place_object2(1, 10, Matrix.translate(20, 20)))
    data = swf.movie(6, (100, 100), 12, [frame], background=WHITE)
    probes = []
    for frames, square, dot_at, empty_at in ((1, RED, (75, 25), (75, 55)), (2, BLUE, (75, 55), (75, 25)),
                                             (3, RED, (75, 25), (75, 55))):
        probes += [Probe(40, 40, square, frames=frames, why=f"sprite frame {(frames - 1) % 2 + 1}'s square"),
                   Probe(*dot_at, BLACK, frames=frames, why="the moved dot"),
                   Probe(*empty_at, WHITE, frames=frames, why="where the dot is not")]
    return Fixture(
        "sprite.swf",
        "The root has one frame; a sprite placed at (20, 20) has two. Its frame 1: a red "
        "square 40 x 40 (stage (20, 20)-(60, 60)) and a black 10 x 10 dot at stage (70, 20). "
        "Frame 2: the red square removed (RemoveObject2), a blue one placed at depth 2, "
        "the dot moved 30 down to (70, 50). The sprite loops while the root stands on its "
        "only frame. Version 6.",
        data, probes)


def morph():
    start, end = Shape(), Shape()
    start.path(swf.box(10, 10, 40, 40), fill1=1)
    end.path(swf.box(50, 30, 60, 60), fill1=1)
    fills = [swf.MorphFill(Solid(RED), Solid(BLUE))]
    frame = (swf.define_morph_shape(1, start, end, fills)
             + swf.place_object2(1, 1, Matrix(), ratio=32768)
             + swf.place_object2(2, 1, Matrix.translate(120, 0), ratio=65535))
    data = swf.movie(6, (240, 100), 12, [frame], background=WHITE)
    half = (127, 0, 128)
    return Fixture(
        "morph.swf",
        "One DefineMorphShape, red square (10, 10)-(50, 50) to blue (50, 30)-(110, 90). "
        "At ratio 32768 (one half) it is (30, 20)-(80, 70) in purple; a second placement "
        "120 to the right at ratio 65535 is the end shape, (170, 30)-(230, 90) in blue. "
        "Version 6.",
        data,
        [Probe(55, 45, half, 3, why="half way: colour"), Probe(31, 21, half, 3, why="half way: near its corner"),
         Probe(79, 69, half, 3, why="half way: near the far corner"),
         Probe(28, 45, WHITE, why="left of it"), Probe(82, 45, WHITE, why="right of it"),
         Probe(55, 18, WHITE, why="above it"), Probe(55, 72, WHITE, why="below it"),
         Probe(200, 60, BLUE, why="the end shape"), Probe(135, 25, WHITE, why="where the start shape would be")])


def button():
    shapes = (solid(1, RED, swf.box(0, 0, 100, 100)) + solid(2, GREEN, swf.box(0, 0, 100, 100))
              + solid(3, BLUE, swf.box(0, 0, 100, 100)) + solid(4, BLACK, swf.box(0, 0, 50, 100)))
    records = [swf.button_record(swf.UP, 1, 1), swf.button_record(swf.OVER, 2, 1),
               swf.button_record(swf.DOWN, 3, 1), swf.button_record(swf.HIT, 4, 1)]
    frame = shapes + swf.define_button2(10, records) + swf.place_object2(1, 10, Matrix.translate(50, 50))
    data = swf.movie(6, (200, 200), 12, [frame], background=WHITE)
    return Fixture(
        "button.swf",
        "A DefineButton2 placed at (50, 50): its states cover (50, 50)-(150, 150), red up, "
        "green over, blue down; its hit area is only the left half, (50, 50)-(100, 150), "
        "and is never drawn. The hand cursor shows over the hit area only. Version 6.",
        data,
        [Probe(100, 100, RED, why="pointer away: up"),
         Probe(100, 100, RED, pointer=(10, 10), why="pointer away: up"),
         Probe(100, 100, GREEN, pointer=(75, 100), why="pointer over the hit area: over"),
         Probe(100, 100, BLUE, pointer=(75, 100), pressed=True, why="pressed over the hit area: down"),
         Probe(100, 100, RED, pointer=(125, 100), why="over the drawing but not the hit area: up"),
         Probe(60, 60, RED, why="the hit area's black is not drawn")])


def text():
    font = ttf.Font(ttf.LIBERATION_SANS_BOLD)
    embedded = swf.EmbeddedFont(font, "HI")
    frame = (embedded.define(1, "Liberation Sans")
             + swf.define_text(2, embedded, 1, [("HI", 10, 90, 100, BLACK)])
             + swf.place_object2(1, 2, Matrix()))
    data = swf.movie(6, (200, 100), 12, [frame], background=WHITE)
    # Liberation Sans Bold, 2048 units an em, drawn at 100 pixels an em from
    # x = 10 on the baseline y = 90: H's stems span units 137-432 and
    # 1046-1341, its bar 604-848 high, the cap height 1409; I follows H's
    # advance of 1479.
    k = 100 / 2048
    stem_x = 10 + (137 + 432) / 2 * k
    gap_x = 10 + (432 + 1046) / 2 * k
    i_x = 10 + (1479 + (137 + 432) / 2) * k
    return Fixture(
        "text.swf",
        "\"HI\" in Liberation Sans Bold (DefineFont2 with its glyph outlines, DefineText) at "
        "100 pixels an em, from x = 10 on the baseline y = 90, black on white. Version 6.",
        data,
        [Probe(int(stem_x), 60, BLACK, why="H's left stem"),
         Probe(int(gap_x), int(90 - (848 + 1409) / 2 * k), WHITE, why="H, between the stems above the bar"),
         Probe(int(gap_x), int(90 - (604 + 848) / 2 * k), BLACK, why="H's bar"),
         Probe(int(i_x), 50, BLACK, why="I's stem"),
         Probe(int(stem_x), 92, WHITE, why="below the baseline")])


def device_font_partial():
    # The movie embeds only "x" of a font named Arial; the field does not
    # draw with outlines, so Arial (here Liberation Sans) draws it all.
    font = ttf.Font(ttf.LIBERATION_SANS_BOLD)
    embedded = swf.EmbeddedFont(font, "x")
    frame = (embedded.define(1, "Arial", bold=False)
             + swf.define_edit_text(2, (0, 200, 0, 100), "HH", 1, 80, BLACK, use_outlines=False)
             + swf.place_object2(1, 2, Matrix()))
    data = swf.movie(6, (200, 100), 12, [frame], background=WHITE)
    return Fixture(
        "device_font_partial.swf",
        "A DefineEditText \"HH\" at 80 pixels an em in black, without outlines, in a font named "
        "Arial of which the movie embeds only \"x\": the system's Arial draws both letters, "
        "from the 2-pixel gutter at (2, 2). Version 6.",
        data,
        [Probe(12, 50, BLACK, 60, why="the first H's left stem, which the embedded glyphs lack"),
         Probe(190, 50, WHITE, why="right of the text")])


def timeline():
    frames = [
        swf.frame_label("start") + swf.place_object2(1, 1, Matrix.translate(10, 10)),
        (swf.frame_label("middle")
         + swf.place_object2(1, cxform=ColorTransform(mult=(0, 0, 0, 1), add=(0, 0, 255, 0)), move=True)
         + swf.place_object2(2, 2, Matrix.translate(60, 60))),
        swf.remove_object2(1),
    ]
    frames[0] = solid(1, RED, swf.box(0, 0, 40, 40)) + solid(2, GREEN, swf.box(0, 0, 30, 30)) + frames[0]
    data = swf.movie(6, (100, 100), 12, frames, background=WHITE)
    probes = []
    for n, square, small in ((1, RED, WHITE), (2, BLUE, GREEN), (3, WHITE, GREEN), (4, RED, WHITE)):
        probes += [Probe(30, 30, square, frames=n, why=f"root frame {(n - 1) % 3 + 1}: the square"),
                   Probe(75, 75, small, frames=n, why=f"root frame {(n - 1) % 3 + 1}: the small square")]
    return Fixture(
        "timeline.swf",
        "Three root frames, looping. Frame 1 (label \"start\"): a red square at (10, 10)-(50, 50). "
        "Frame 2 (label \"middle\"): the square turned blue by a colour transform (PlaceObject2 "
        "move), a green square placed at (60, 60)-(90, 90). Frame 3: the first square removed. "
        "After frame 3 the root loops to frame 1: the green square, placed in frame 2, is gone "
        "again. Version 6.",
        data, probes)


def color_transform():
    inner = swf.place_object2(1, 4, Matrix(), ColorTransform(add=(0, -255, 0, 0)))
    frame = (solid(1, BLUE, swf.box(0, 0, 30, 30))
             + swf.define_shape(2, Shape([Solid((255, 0, 0, 128))]).path(swf.box(0, 0, 30, 30), fill1=1),
                                version=3)
             + solid(3, GREEN, swf.box(0, 0, 30, 30)) + solid(4, WHITE, swf.box(0, 0, 30, 30))
             + swf.define_sprite(5, [inner])
             + swf.place_object2(1, 1, Matrix.translate(10, 10), ColorTransform(mult=(1, 1, 1, 0.5)))
             + swf.place_object2(2, 2, Matrix.translate(50, 10))
             + swf.place_object2(3, 3, Matrix.translate(90, 10), ColorTransform(add=(255, 0, 0, 0)))
             + swf.place_object2(4, 5, Matrix.translate(130, 10), ColorTransform(mult=(0.5, 1, 1, 1))))
    data = swf.movie(6, (170, 50), 12, [frame], background=WHITE)
    return Fixture(
        "color_transform.swf",
        "Four 30 x 30 squares on white, tops at y = 10, from x = 10, 50, 90, 130: blue at half "
        "alpha by a colour transform; red with alpha 128 in its fill (DefineShape3); green with "
        "255 added to red (yellow); a sprite (colour transform: red times one half) holding a "
        "white square whose green is lowered by 255 (magenta), so the two compose to "
        "(128, 0, 255). Version 6.",
        data,
        [Probe(25, 25, (127, 127, 255), 2, why="alpha one half by transform"),
         Probe(65, 25, (255, 127, 127), 2, why="alpha 128 in the fill"),
         Probe(105, 25, YELLOW, why="an add term"),
         Probe(145, 25, (128, 0, 255), 2, why="transforms composed parent over child")])


def jpeg():
    with open(os.path.join(HERE, "..", "pictures", "Mumu.jpg"), "rb") as f:
        picture = f.read()
    w, h = 480, 360
    fill = swf.BitmapFill(1, Matrix(), smooth=False)
    frame = (swf.define_bits_jpeg2(1, picture)
             + swf.define_shape(2, Shape([fill]).path(swf.box(0, 0, w, h), fill1=1), version=3)
             + swf.place_object2(1, 2, Matrix()))
    data = swf.movie(8, (w, h), 12, [frame], background=BLACK)
    # The picture is a vertical gradient from (138, 238, 100) at the top to
    # (60, 104, 44) at the bottom row; JPEG moves colours a little.
    return Fixture(
        "jpeg.swf",
        "The tile picture assets/pictures/Mumu.jpg (480 x 360, progressive JPEG) in "
        "DefineBitsJPEG2, drawn 1:1 over the whole stage by a clipped bitmap fill. Its "
        "background is a vertical gradient, lighter green at the top. Version 8.",
        data,
        [Probe(5, 2, (138, 238, 100), 14, why="top left: the gradient's top"),
         Probe(5, 357, (61, 105, 44), 14, why="bottom left: the gradient's bottom")])


def strokes():
    """Caps on three straight strokes; joins on three right-angled corners."""
    frame = b""
    caps = ((swf.CAP_ROUND, "round"), (swf.CAP_NONE, "none"), (swf.CAP_SQUARE, "square"))
    for i, (cap, _) in enumerate(caps):
        y = 20 + 30 * i
        line = Line(10, BLACK, start_cap=cap)
        frame += swf.define_shape(i + 1, Shape(lines=[line]).move(20, y, line=1).line_to(80, y), version=4)
        frame += swf.place_object2(i + 1, i + 1, Matrix())
    joins = ((swf.JOIN_ROUND, "round"), (swf.JOIN_BEVEL, "bevel"), (swf.JOIN_MITER, "miter"))
    for i, (join, _) in enumerate(joins):
        x = 150 + 50 * i
        line = Line(10, BLUE, start_cap=swf.CAP_NONE, join=join, miter_limit=3)
        shape = Shape(lines=[line]).move(x - 30, 20, line=1).line_to(x, 20).line_to(x, 50)
        frame += swf.define_shape(4 + i, shape, version=4)
        frame += swf.place_object2(4 + i, 4 + i, Matrix())
    data = swf.movie(8, (270, 100), 12, [frame], background=WHITE)
    probes = []
    for i, (_, name) in enumerate(caps):
        y = 20 + 30 * i
        probes += [Probe(50, y, BLACK, why=f"cap {name}: the stroke, 10 wide"),
                   Probe(50, y + 6, WHITE, why=f"cap {name}: past half the width"),
                   Probe(16, y, BLACK if name != "none" else WHITE, why=f"cap {name}: 3.5 before the start"),
                   Probe(15, y - 4, BLACK if name == "square" else WHITE, 8,
                         why=f"cap {name}: beside the start, its centre 5.7 from it")]
    for i, (_, name) in enumerate(joins):
        x = 150 + 50 * i
        probes += [Probe(x, 35, BLUE, why=f"join {name}: the second leg"),
                   Probe(x + 2, 16, BLUE if name != "bevel" else WHITE, 8,
                         why=f"join {name}: outside the corner, its centre 4.3 from it"),
                   Probe(x + 4, 16, BLUE if name == "miter" else WHITE, 8,
                         why=f"join {name}: outside the corner, its centre 5.7 from it")]
    return Fixture(
        "strokes.swf",
        "Black strokes 10 wide from (20, y) to (80, y) at y = 20, 50, 80 with round, no and "
        "square caps; blue strokes 10 wide from (x - 30, 20) to (x, 20) to (x, 50), no caps, "
        "at x = 150, 200, 250 with round, bevel and miter joins (limit 3). Version 8, "
        "DefineShape4 with LineStyle2.",
        data, probes)


def bitmap_formats():
    # Black, so that the reading of a palette's alpha as premultiplied or
    # not makes no difference.
    half_black = (0, 0, 0, 128)
    plain = [[RED, GREEN], [BLUE, WHITE]]
    frame = (swf.define_bits_lossless(1, 2, 2, plain, pixel_format=4)
             + swf.define_bits_lossless(2, 2, 2, [[half_black, RED], [RED, (0, 0, 0, 0)]],
                                        alpha=True, pixel_format=3)
             + swf.define_bits_lossless(3, 2, 2, plain, pixel_format=5))
    for i in range(3):
        fill = swf.BitmapFill(i + 1, Matrix.scale(10, tx=10 + 40 * i, ty=10))
        frame += swf.define_shape(10 + i, Shape([fill]).path(swf.box(10 + 40 * i, 10, 20, 20), fill1=1),
                                  version=3)
        frame += swf.place_object2(i + 1, 10 + i, Matrix())
    data = swf.movie(8, (130, 40), 12, [frame], background=WHITE)
    return Fixture(
        "bitmap_formats.swf",
        "Three 2 x 2 bitmaps, each pixel drawn 10 x 10 without smoothing, in 20 x 20 squares "
        "from x = 10, 50, 90 (y = 10): 15-bit DefineBitsLossless (red, green / blue, white); "
        "DefineBitsLossless2 with a palette of alpha (black at alpha 128, red / red, "
        "clear); 24-bit DefineBitsLossless (as the first). Version 8.",
        data,
        [Probe(15, 15, RED, 8, why="15-bit red"), Probe(25, 15, GREEN, 8, why="15-bit green"),
         Probe(15, 25, BLUE, 8, why="15-bit blue"), Probe(25, 25, WHITE, 8, why="15-bit white"),
         Probe(55, 15, (127, 127, 127), 3, why="black at alpha 128 over white"),
         Probe(65, 15, RED, why="an opaque palette entry"),
         Probe(65, 25, WHITE, why="the clear pixel"),
         Probe(95, 15, RED, why="24-bit red"), Probe(105, 25, WHITE, why="24-bit white")])


def button_version1():
    shapes = (solid(1, RED, swf.box(0, 0, 100, 100)) + solid(2, GREEN, swf.box(0, 0, 100, 100))
              + solid(3, BLUE, swf.box(0, 0, 100, 100)) + solid(4, BLACK, swf.box(0, 0, 50, 100)))
    records = [swf.button_record(swf.UP, 1, 1, version=1), swf.button_record(swf.OVER, 2, 1, version=1),
               swf.button_record(swf.DOWN, 3, 1, version=1), swf.button_record(swf.HIT, 4, 1, version=1)]
    frame = shapes + swf.define_button(10, records) + swf.place_object2(1, 10, Matrix.translate(50, 50))
    data = swf.movie(4, (200, 200), 12, [frame], background=WHITE)
    return Fixture(
        "button_v1.swf",
        "button.swf's button as a version 1 DefineButton (records without colour "
        "transforms, an empty action list) in a version 4 movie: states cover "
        "(50, 50)-(150, 150), red up, green over, blue down; the hit area is the left half.",
        data,
        [Probe(100, 100, RED, why="pointer away: up"),
         Probe(100, 100, GREEN, pointer=(75, 100), why="pointer over the hit area: over"),
         Probe(100, 100, BLUE, pointer=(75, 100), pressed=True, why="pressed over the hit area: down"),
         Probe(100, 100, RED, pointer=(125, 100), why="over the drawing but not the hit area: up")])


# --- damaged files -----------------------------------------------------------------------

def damaged():
    good = solid_square().data
    body = good[8:]
    shape_tag_at = 8 + len(swf.header_fields(100, 100, 12, 1)) + len(swf.set_background_color(WHITE))
    cut = good[:shape_tag_at + 6]
    past_end = bytearray(good[:shape_tag_at]) + struct.pack("<HI", (swf.DEFINE_SHAPE << 6) | 0x3F, 100_000) + b"\0" * 16
    past_end[4:8] = struct.pack("<I", len(past_end))
    bad_zlib = b"CWS" + bytes([6]) + struct.pack("<I", len(good)) + b"\x78\x9c" + bytes(range(7, 200, 3))
    short_zlib = b"CWS" + bytes([6]) + struct.pack("<I", len(good)) + zlib.compress(body, 9)[:20]
    return [
        Fixture("empty.swf", "No bytes at all.", b"", outcome="refused"),
        Fixture("bad_signature.swf", "solid_square.swf with its signature changed to \"XWS\".",
                b"XWS" + good[3:], outcome="refused"),
        Fixture("truncated_header.swf", "The first 6 of the 8 header bytes.", good[:6], outcome="refused"),
        Fixture("truncated_stage.swf", "The header and the first byte of the stage rectangle.",
                good[:9], outcome="refused"),
        Fixture("bad_zlib.swf", "A CWS header followed by bytes that are not a zlib stream.",
                bad_zlib, outcome="refused"),
        Fixture("truncated_zlib.swf", "solid_square.swf compressed, its zlib stream cut after 20 bytes "
                "(the header and part of the first tag inflate).", short_zlib, outcome="ends early"),
        Fixture("truncated_tags.swf", "solid_square.swf cut 6 bytes into its DefineShape; the header "
                "still announces the whole length.", cut, outcome="ends early"),
        Fixture("tag_past_end.swf", "A DefineShape whose long length (100,000) runs past the end of "
                "the file; the header's length matches the file.", bytes(past_end), outcome="ends early"),
    ]


def runaway_script():
    # Frame 1's script jumps to itself forever; the movie allows its scripts one second.
    forever = swf.action_record(0x99, struct.pack("<h", -5))
    frames = [
        (swf.script_limits(0, 1) + solid(1, RED, swf.box(0, 0, 40, 40))
         + swf.place_object2(1, 1, Matrix.translate(30, 30)) + swf.do_action(forever)),
        swf.place_object2(1, cxform=ColorTransform(mult=(0, 0, 0, 1), add=(0, 0, 255, 0)), move=True),
    ]
    data = swf.movie(7, (100, 100), 12, frames, background=WHITE)
    return Fixture(
        "runaway_script.swf",
        "Frame 1 places a red square at (30, 30)-(70, 70) and runs a script that jumps to itself "
        "forever; a ScriptLimits tag gives scripts one second. The script is stopped and the "
        "timeline goes on: frame 2 turns the square blue (PlaceObject2 move with a colour "
        "transform), and the two frames loop. Version 7.",
        data,
        [Probe(50, 50, RED, frames=1, why="frame 1 drawn once its script is stopped"),
         Probe(50, 50, BLUE, frames=2, why="the timeline went on to frame 2")])


FIXTURES = [solid_square, linear_gradient, radial_gradients, curve, shared_edge, bitmap_fill, mask,
            sprite, morph, button, button_version1, text, device_font_partial, timeline, color_transform, jpeg,
            strokes, bitmap_formats, runaway_script]

README_HEAD = """# Player test movies

Written by `assets/tools/make_fixtures.py` (run `python3 assets/tools/make_fixtures.py`
from the repository's root); do not edit them by hand. The probes below come
from the same script, which is the one place these facts live; `probes.tsv`
has them for programs, one a line:

    file  frames  x  y  r  g  b  tolerance  pointer_x  pointer_y  pressed

A probe says: after `frames` frames shown (`Player.exe --frames N`), with the
mouse at (`pointer_x`, `pointer_y`) in stage pixels (`-` for none) and its
button pressed or not, stage pixel (x, y) has each channel of (r, g, b)
within `tolerance`. Pixel (x, y) covers [x, x+1) x [y, y+1) of the stage.
Colours are straight RGB as drawn over the movie's background.

"""

DAMAGED_HEAD = """
## Damaged files

| file | damage | outcome |
| --- | --- | --- |
"""

DAMAGED_TAIL = """
"refused": the player cannot read even the header or the stage, so it shows
its error box (or, with `--frames`, a message and the exit code). "ends
early": the header is sound and the tag stream stops inside a tag; a player
that plays what it has shows the frames complete before it (here: the
background only, white) and must never read past the data.
"""


def probe_row(fixture, p):
    pointer = (str(p.pointer[0]), str(p.pointer[1])) if p.pointer else ("-", "-")
    return "\t".join([fixture.name, str(p.frames), str(p.x), str(p.y), *map(str, p.color),
                      str(p.tolerance), *pointer, "1" if p.pressed else "0"])


def main():
    os.makedirs(OUT, exist_ok=True)
    readme, rows = README_HEAD, []
    for make in FIXTURES:
        fixture = make()
        with open(os.path.join(OUT, fixture.name), "wb") as f:
            f.write(fixture.data)
        readme += f"## {fixture.name}\n\n{fixture.shows}\n\n"
        readme += "| frames | pixel | colour | tolerance | mouse | why |\n| --- | --- | --- | --- | --- | --- |\n"
        for p in fixture.probes:
            mouse = "-" if not p.pointer else f"({p.pointer[0]}, {p.pointer[1]}){' pressed' if p.pressed else ''}"
            readme += f"| {p.frames} | ({p.x}, {p.y}) | {p.color} | {p.tolerance} | {mouse} | {p.why} |\n"
            rows.append(probe_row(fixture, p))
        readme += "\n"
    readme += DAMAGED_HEAD
    for fixture in damaged():
        with open(os.path.join(OUT, fixture.name), "wb") as f:
            f.write(fixture.data)
        readme += f"| {fixture.name} | {fixture.shows} | {fixture.outcome} |\n"
    readme += DAMAGED_TAIL
    with open(os.path.join(OUT, "README.md"), "w") as f:
        f.write(readme)
    with open(os.path.join(OUT, "probes.tsv"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
