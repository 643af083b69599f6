"""Three stand-in movies that are games a person plays with the mouse:
Piskvorky (noughts and crosses against the computer), Simon (repeat a
growing sequence of colours) and Twins (find the pairs among face-down
cards). Each is one root frame of definitions and a script, buttons whose
release calls the script's functions, and a message line and a score line
in edit texts bound to variables. They use what a version 5 movie knows
(functions, variables, properties, targets, random numbers).

`GAMES` maps a movie's name to the function that makes its root frames;
`BUTTONS` to where its buttons are, for the README and the tests.
"""

import avm1build
import sound
import swf
import ttf
from avm1build import Lit
from swf import Line, Matrix, Shape, Solid

FONT = ttf.Font(ttf.LIBERATION_SANS_BOLD)
INK = (30, 30, 30)
BANNER = (250, 210, 60)      # behind the message when the game is won


class Ids:
    def __init__(self):
        self.next = 1

    def __call__(self):
        self.next += 1
        return self.next - 1


class Kit:
    """What every game has: backdrop, caption, message and score lines, a
    banner that lights up behind the message on a win, and buttons with a
    label in the embedded font."""

    def __init__(self, movie, labels, message_box, score_box):
        self.movie, self.ids = movie, Ids()
        self.boxes = {}
        self.version = movie.version
        self.tags = b""
        self.depth = 0
        self.places = b""
        self.buttons = []          # (name, (left, top, width, height)) for the README
        chars = set(movie.caption + "".join(labels))
        self.font = swf.EmbeddedFont(FONT, chars)
        self.font_id = self.ids()
        self.tags += self.font.define(self.font_id, "Liberation Sans", version=3 if self.version >= 8 else 2)
        self.device_font = self.ids()
        self.tags += swf.define_device_font(self.device_font)
        w, h = movie.stage
        back = self.ids()
        fill = swf.Gradient("linear", [(0, shade(movie.background, 1.15)), (255, shade(movie.background, 0.8))],
                            swf.linear_matrix(0, 0, 0, h))
        self.tags += swf.define_shape(back, Shape([fill]).path(swf.box(0, 0, w, h), fill1=1), version=1)
        self.place(back)
        caption = self.ids()
        height = 34
        light = sum(movie.background) / 3 > 150
        self.tags += swf.define_text(caption, self.font, self.font_id,
                                     [(movie.caption, 20, 12 + height * 0.75, height,
                                       (INK if light else (250, 250, 240)) + (255,))], version=2)
        self.place(caption)
        self.message_box, self.score_box = message_box, score_box
        x, y, bw, bh = message_box
        self.place(self.shape([swf.box(x, y, bw, bh)], (255, 255, 255)))
        # A clip, not a bare shape: a path naming a shape reaches the clip
        # that holds it, so hiding "banner" would hide the whole stage.
        banner = self.sprite([self.shape([swf.box(x, y, bw, bh)], BANNER)])
        self.place(banner, name="banner")
        self.place(self.text_field("msg", message_box, 18))
        sx, sy, sw, sh = score_box
        self.place(self.shape([swf.box(sx, sy, sw, sh)], (255, 255, 255)))
        self.place(self.text_field("score", score_box, 14))

    def box(self, w, h, color):
        """A plain rectangle at (0, 0), defined once for each size and colour."""
        key = (w, h, tuple(color))
        if key not in self.boxes:
            self.boxes[key] = self.shape([swf.box(0, 0, w, h)], color)
        return self.boxes[key]

    def shape(self, outlines, color, line=None):
        shape_id = self.ids()
        shape = Shape([Solid(tuple(color) + (255,) * (4 - len(color)))], [line] if line else [])
        for i, outline in enumerate(outlines):
            shape.path(outline, fill1=1 if i == 0 else None, line=1 if line else None)
        self.tags += swf.define_shape(shape_id, shape, version=3)
        return shape_id

    def text_field(self, variable, box, height):
        x, y, w, h = box
        text_id = self.ids()
        self.tags += swf.define_edit_text(text_id, (x + 4, x + w - 4, y + 2, y + h - 2), "", self.device_font,
                                          height, INK + (255,), align=swf.ALIGN_CENTER, variable=variable)
        return text_id

    def place(self, character, matrix=None, name=None):
        self.depth += 1
        self.places += swf.place_object2(self.depth, character, matrix or Matrix(), name=name)
        return self.depth

    def sprite(self, frames_of_shapes):
        """A clip whose frame n shows the shape given for it (None: nothing);
        each frame stops."""
        sprite_id = self.ids()
        stop = swf.do_action(avm1build.assemble([("stop",)], self.version))
        frames = []
        shown = 0
        for shapes in frames_of_shapes:
            shapes = [shapes] if isinstance(shapes, int) else list(shapes or [])
            tags = b"".join(swf.remove_object2(depth) for depth in range(1, shown + 1))
            tags += b"".join(swf.place_object2(depth, shape, Matrix()) for depth, shape in enumerate(shapes, 1))
            shown = len(shapes)
            frames.append(tags + stop)
        self.tags += swf.define_sprite(sprite_id, frames)
        return sprite_id

    def button(self, name, box, code, face=None, label=None, hover=(255, 255, 255, 90),
               down=(255, 255, 255, 160)):
        """A button over `box` whose release runs the statements `code`. With
        a face colour it draws itself (rounded, with its label); without, it
        is a hit area over something drawn below that lights on hover."""
        x, y, w, h = box
        records = []
        hit = self.box(w, h, (0, 0, 0))
        records.append(swf.button_record(swf.HIT, hit, 1))
        if face is not None:
            outline = Line(2, INK + (255,))
            for state, color in ((swf.UP, face), (swf.OVER, mix(face, (255, 255, 255), 0.35)),
                                 (swf.DOWN, mix(face, (0, 0, 0), 0.25))):
                records.append(swf.button_record(state, self.shape([swf.rounded_box(0, 0, w, h, h / 3)], color,
                                                                   outline), 1))
            if label:
                text_id = self.ids()
                size = h * 0.45
                width = self.font.text_width(label, size)
                self.tags += swf.define_text(text_id, self.font, self.font_id,
                                             [(label, (w - width) / 2, h / 2 + size * 0.36, size, INK)], version=1)
                records.append(swf.button_record(swf.UP | swf.OVER | swf.DOWN, text_id, 2))
        else:
            records.append(swf.button_record(swf.OVER, self.box(w, h, hover), 1))
            records.append(swf.button_record(swf.DOWN, self.box(w, h, down), 1))
        button_id = self.ids()
        actions = avm1build.assemble(code, self.version)
        self.tags += swf.define_button2(button_id, records, actions=[(swf.COND_RELEASE, actions)])
        self.place(button_id, Matrix.translate(x, y), name=name)
        self.buttons.append((name, box))

    def sound(self, name, samples):
        """A sound (ADPCM, 4 bits at 11,025 Hz) and an empty clip named `name`
        whose second frame starts it: play(name) sounds it from a script."""
        sound_id = self.ids()
        self.tags += swf.define_sound(sound_id, swf.SOUND_ADPCM, swf.RATE_11K, True, False, len(samples),
                                      sound.adpcm_encode([samples], 4))
        stop = swf.do_action(avm1build.assemble([("stop",)], self.version))
        clip = self.ids()
        self.tags += swf.define_sprite(clip, [stop, swf.start_sound(sound_id) + stop])
        self.place(clip, name=name)

    def frames(self, script, more=()):
        """The root's first frame: the caption as its label, what was defined
        and placed, then the script; then a frame for each further script."""
        first = swf.frame_label(self.movie.caption) + self.tags + self.places
        return [first + swf.do_action(avm1build.assemble(script, self.version))] + [
            swf.do_action(avm1build.assemble(code, self.version)) for code in more]


def shade(color, factor):
    return tuple(max(0, min(255, round(c * factor))) for c in color)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b)) + tuple(a[3:])


def var(*parts):
    """The variable whose name is the parts joined: var("b", "k") is b<k>."""
    name = Lit(parts[0])
    for p in parts[1:]:
        name = ("+", name, p)
    return ("var", name)


def name_of(*parts):
    name = Lit(parts[0])
    for p in parts[1:]:
        name = ("+", name, p)
    return name


def play(name):
    """Sounds the clip that Kit.sound named (a name or an expression giving it)."""
    return ("tell", Lit(name) if isinstance(name, str) else name, [("goto", 1), ("goto", 2)])


def notes(*pairs, amplitude=0.4):
    """Tones one after another: (Hz, seconds) pairs."""
    out = []
    for freq, seconds in pairs:
        out += sound.tone(freq, seconds, 11025, amplitude=amplitude, fade=0.01)
    return out


WIN_TUNE = ((523.25, 0.12), (659.25, 0.12), (783.99, 0.12), (1046.5, 0.3))
LOSE_TUNE = ((392.0, 0.2), (311.13, 0.35))


def show_banner(on):
    return ("setprop", Lit("banner"), "_visible", 1 if on else 0)


# --- Piskvorky: noughts and crosses ---------------------------------------------------
# The person is X and begins; the computer (O) wins when it can, blocks a
# line the person would complete, else takes the centre, the first free
# corner, the first free side. Lines are tried in the order of LINES, so
# the game is the same for the same clicks: 0, 8, 6, 3 wins.

LINES = [(0, 1, 2), (3, 4, 5), (6, 7, 8), (0, 3, 6), (1, 4, 7), (2, 5, 8), (0, 4, 8), (2, 4, 6)]
PISKVORKY_CELL = 90
PISKVORKY_BOARD = (40, 70)
PISKVORKY_WIN = [0, 8, 6, 3]


def piskvorky_cell_box(k):
    x0, y0 = PISKVORKY_BOARD
    return (x0 + (k % 3) * PISKVORKY_CELL + 2, y0 + (k // 3) * PISKVORKY_CELL + 2,
            PISKVORKY_CELL - 4, PISKVORKY_CELL - 4)


def piskvorky(movie):
    kit = Kit(movie, ["NEW GAME"], (330, 70, 170, 60), (330, 140, 170, 30))
    s = PISKVORKY_CELL - 4
    m = s * 0.28
    c = s / 2
    cross = kit.shape([_cross(c, c, m * 1.4, 5)], (210, 40, 40))
    ring = Shape([Solid((40, 60, 200, 255))])
    ring.path(swf.circle(c, c, m + 4), fill1=1)
    ring.path(swf.circle(c, c, m - 5), fill0=1, fill1=0)
    ring_id = kit.ids()
    kit.tags += swf.define_shape(ring_id, ring, version=3)
    tile = kit.shape([swf.box(0, 0, s, s)], (255, 255, 250), Line(1, (150, 150, 140, 255)))
    marks = kit.sprite([None, cross, ring_id])
    for k in range(9):
        x, y, _, _ = piskvorky_cell_box(k)
        kit.place(tile, Matrix.translate(x, y))
        kit.place(marks, Matrix.translate(x, y), name=f"c{k}")
    for k in range(9):
        kit.button(f"b{k}", piskvorky_cell_box(k), [("do", ("call", "human", k))])
    kit.button("again", (330, 300, 170, 44), [("do", ("call", "newGame"))], face=(120, 200, 120), label="NEW GAME")
    kit.sound("sx", notes((880, 0.08)))
    kit.sound("so", notes((587.33, 0.1)))
    kit.sound("swin", notes(*WIN_TUNE))
    kit.sound("send", notes(*LOSE_TUNE))

    def cell(k):
        return var("b", k)

    winner = []
    for a, b, c2 in LINES:
        winner.append(("if", ("and", ("!=", f"b{a}", 0), ("and", ("==", f"b{a}", f"b{b}"), ("==", f"b{a}", f"b{c2}"))),
                       [("return", f"b{a}")]))
    winner.append(("return", 0))
    find = []
    for line in LINES:
        for empty in line:
            full = [i for i in line if i != empty]
            find.append(("if", ("and", ("==", f"b{empty}", 0),
                                ("and", ("==", f"b{full[0]}", "p"), ("==", f"b{full[1]}", "p"))),
                         [("return", empty)]))
    find.append(("return", -1))
    choose = [("local", "m", ("call", "find", 2)),
              ("if", ("<", "m", 0), [("set", "m", ("call", "find", 1))])]
    for k in (4, 0, 2, 6, 8, 1, 3, 5, 7):
        choose.append(("if", ("and", ("<", "m", 0), ("==", f"b{k}", 0)), [("set", "m", k)]))
    choose.append(("do", ("call", "put", "m", 2)))
    filled = ("!=", "b0", 0)
    for k in range(1, 9):
        filled = ("and", filled, ("!=", f"b{k}", 0))
    score = ("set", "score", ("+", ("+", ("+", Lit("You "), "wins"), Lit(" : ")), ("+", "losses", Lit(" Me"))))
    script = [
        ("function", "winner", [], winner),
        ("function", "find", ["p"], find),
        ("function", "filled", [], [("return", filled)]),
        ("function", "put", ["k", "p"], [("set", name_of("b", "k"), "p"),
                                         ("tell", name_of("c", "k"), [("gotoexpr", ("+", "p", 1))]),
                                         ("if", ("==", "p", 1), [play("sx")], [play("so")]),
                                         ("return", 0)]),
        ("function", "computer", [], choose),
        ("function", "human", ["k"], [
            ("if", ("or", ("!=", "over", 0), ("!=", cell("k"), 0)), [("return", 0)]),
            ("do", ("call", "put", "k", 1)),
            ("if", ("==", ("call", "winner"), 1),
             [("set", "over", 1), ("set", "wins", ("+", "wins", 1)), ("set", "msg", Lit("You win!")),
              show_banner(True), score, play("swin"), ("return", 0)]),
            ("if", ("call", "filled"), [("set", "over", 1), ("set", "msg", Lit("Draw")), play("send"), ("return", 0)]),
            ("do", ("call", "computer")),
            ("if", ("==", ("call", "winner"), 2),
             [("set", "over", 1), ("set", "losses", ("+", "losses", 1)), ("set", "msg", Lit("I win!")), score,
              play("send")],
             [("if", ("call", "filled"), [("set", "over", 1), ("set", "msg", Lit("Draw")), play("send")],
                                         [("set", "msg", Lit("Your move"))])]),
            ("return", 0)]),
        ("function", "newGame", [], [("set", name_of("b", k), 0) for k in range(9)]
         + [("tell", Lit(f"c{k}"), [("goto", 1)]) for k in range(9)]
         + [("set", "over", 0), ("set", "msg", Lit("Your move")), show_banner(False), ("return", 0)]),
        ("set", "wins", 0), ("set", "losses", 0), score,
        ("do", ("call", "newGame")),
        ("stop",),
    ]
    return kit, kit.frames(script)


def _cross(cx, cy, arm, half):
    """An X as one outline: a plus sign of arms `arm` long, `half` thick on
    each side, turned by 45 degrees; clockwise on screen."""
    import math
    plus = [(-half, -arm), (half, -arm), (half, -half), (arm, -half), (arm, half), (half, half),
            (half, arm), (-half, arm), (-half, half), (-arm, half), (-arm, -half), (-half, -half)]
    k = math.sqrt(0.5)
    return swf.polygon([(cx + k * (x - y), cy + k * (x + y)) for x, y in plus])


# --- Simon: repeat the colours -------------------------------------------------------------
# The root stops in frame 1; while the computer shows the sequence it plays
# frames 2 and 3, which call tick() and loop. A pad is a clip dimmed by its
# _alpha and lit at 100; the button over it shows the pad lit while pressed.

SIMON_PADS = [(40, 200, 70), (230, 50, 50), (240, 210, 40), (50, 100, 230)]
SIMON_PAD = 130
SIMON_WIN = 8          # a sequence this long repeated wins
SIMON_DIM = 35
SIMON_TONES = [415.3, 310.0, 252.0, 209.0]   # green, red, yellow, blue: each pad its own tone


def simon_pad_box(k):
    return (40 + (k % 2) * (SIMON_PAD + 10), 70 + (k // 2) * (SIMON_PAD + 10), SIMON_PAD, SIMON_PAD)


def simon(movie):
    kit = Kit(movie, ["START"], (350, 70, 180, 60), (350, 140, 180, 30))
    for k, color in enumerate(SIMON_PADS):
        x, y, w, h = simon_pad_box(k)
        pad = kit.shape([swf.rounded_box(0, 0, w, h, 14)], color)
        kit.place(kit.sprite([pad]), Matrix.translate(x, y), name=f"p{k}")
    for k, color in enumerate(SIMON_PADS):
        kit.button(f"b{k}", simon_pad_box(k), [("do", ("call", "press", k))], hover=(255, 255, 255, 50),
                   down=color + (255,))
    kit.button("start", (350, 300, 180, 44), [("do", ("call", "start"))], face=(120, 200, 120), label="START")
    for k, tone in enumerate(SIMON_TONES):
        kit.sound(f"t{k}", notes((tone, 0.3)))
    kit.sound("swin", notes(*WIN_TUNE))
    kit.sound("swrong", notes((98.0, 0.5), amplitude=0.5))

    def pad(k):
        return name_of("p", k)

    score = ("set", "score", ("+", Lit("Score "), "best"))
    script = [
        ("function", "dim", [], [("setprop", Lit(f"p{k}"), "_alpha", SIMON_DIM) for k in range(4)]
         + [("return", 0)]),
        ("function", "addColour", [], [("set", name_of("s", "size"), ("random", 4)),
                                       ("set", "size", ("+", "size", 1)), ("return", 0)]),
        ("function", "show", [], [("set", "state", Lit("show")), ("set", "t", -4),
                                  ("set", "msg", Lit("Watch...")), ("goto", 2, True), ("return", 0)]),
        ("function", "start", [], [("set", "size", 0), ("set", "best", 0), score, show_banner(False),
                                   ("do", ("call", "dim")), ("do", ("call", "addColour")),
                                   ("do", ("call", "show")), ("return", 0)]),
        ("function", "tick", [], [
            ("set", "t", ("+", "t", 1)),
            ("if", ("<", "t", 0), [("return", 0)]),
            ("local", "step", ("int", ("/", "t", 5))),
            ("if", (">=", "step", "size"),
             [("set", "state", Lit("input")), ("set", "index", 0), ("set", "msg", Lit("Your turn")), ("stop",),
              ("return", 0)]),
            ("local", "phase", ("%", "t", 5)),
            ("if", ("==", "phase", 0), [("setprop", pad(var("s", "step")), "_alpha", 100),
                                        play(name_of("t", var("s", "step")))]),
            ("if", ("==", "phase", 3), [("setprop", pad(var("s", "step")), "_alpha", SIMON_DIM)]),
            ("return", 0)]),
        ("function", "press", ["k"], [
            ("if", ("!=", "state", Lit("input")), [("return", 0)]),
            ("if", ("!=", "k", var("s", "index")),
             [("set", "state", Lit("over")), ("set", "msg", Lit("Wrong! Press START")), play("swrong"),
              ("return", 0)]),
            play(name_of("t", "k")),
            ("set", "index", ("+", "index", 1)),
            ("if", ("<", "index", "size"), [("return", 0)]),
            ("set", "best", "size"), score,
            ("if", (">=", "size", SIMON_WIN),
             [("set", "state", Lit("over")), ("set", "msg", Lit("You win!")), show_banner(True), play("swin"),
              ("return", 0)]),
            ("do", ("call", "addColour")), ("do", ("call", "show")), ("return", 0)]),
        ("set", "state", Lit("idle")), ("set", "size", 0), ("set", "best", 0), score,
        ("set", "msg", Lit("Press START")), show_banner(False), ("do", ("call", "dim")),
        ("stop",),
    ]
    return kit, kit.frames(script, more=[[("do", ("call", "tick"))], [("goto", 2, True)]])


# --- Twins: find the pairs ---------------------------------------------------------------
# Twelve cards, six pairs, dealt at random. A click turns a card; two that
# differ stay open until the next click, which turns them back (and then
# turns its own card, whichever it is).

TWINS_FACES = [((230, 60, 60), "circle"), ((60, 160, 60), "square"), ((60, 90, 220), "diamond"),
               ((240, 180, 30), "star"), ((160, 60, 190), "ring"), ((30, 170, 180), "cross")]
TWINS_CARD = (80, 100)


def twins_card_box(k):
    w, h = TWINS_CARD
    return (30 + (k % 4) * (w + 10), 70 + (k // 4) * (h + 10), w, h)


def twins(movie):
    kit = Kit(movie, ["NEW GAME"], (400, 70, 180, 60), (400, 140, 180, 30))
    w, h = TWINS_CARD
    cx, cy = w / 2, h / 2
    back = Shape([Solid((60, 80, 160, 255)), Solid((90, 120, 210, 255))], [Line(2, INK + (255,))])
    back.path(swf.rounded_box(0, 0, w, h, 8), fill1=1, line=1)
    back.path(swf.rounded_box(8, 8, w - 16, h - 16, 6), fill1=2, line=0)
    back_id = kit.ids()
    kit.tags += swf.define_shape(back_id, back, version=3)
    blank = kit.shape([swf.rounded_box(0, 0, w, h, 8)], (255, 255, 255), Line(2, INK + (255,)))
    outlines = {"circle": [swf.circle(cx, cy, 22)], "square": [swf.box(cx - 20, cy - 20, 40, 40)],
                "diamond": [swf.polygon([(cx, cy - 26), (cx + 20, cy), (cx, cy + 26), (cx - 20, cy)])],
                "star": [swf.star(cx, cy, 26, 11)], "cross": [_cross(cx, cy, 24, 7)]}
    faces = []
    for color, kind in TWINS_FACES:
        if kind == "ring":
            ring = Shape([Solid(color + (255,))])
            ring.path(swf.circle(cx, cy, 24), fill1=1)
            ring.path(swf.circle(cx, cy, 12), fill0=1, fill1=0)
            face = kit.ids()
            kit.tags += swf.define_shape(face, ring, version=3)
        else:
            face = kit.shape(outlines[kind], color)
        faces.append([blank, face])
    card = kit.sprite([back_id] + faces)
    for k in range(12):
        x, y, _, _ = twins_card_box(k)
        kit.place(card, Matrix.translate(x, y), name=f"k{k}")
    for k in range(12):
        kit.button(f"b{k}", twins_card_box(k), [("do", ("call", "flip", k))])
    kit.button("again", (400, 330, 180, 44), [("do", ("call", "deal"))], face=(120, 200, 120), label="NEW GAME")
    kit.sound("sflip", notes((740, 0.05)))
    kit.sound("spair", notes((659.25, 0.1), (987.77, 0.15)))
    kit.sound("swin", notes(*WIN_TUNE))

    def card_of(k):
        return name_of("k", k)

    def turn(k, frame):
        # The frame is worked out before the tell, which may look variables up on the card.
        return ("block", [("local", "face", frame), ("tell", card_of(k), [("gotoexpr", "face")])])

    score = ("set", "score", ("+", ("+", ("+", Lit("Pairs "), "pairs"), Lit("   Tries ")), "tries"))
    script = [
        ("function", "deal", [], [
            ("local", "i", 0),
            ("while", ("<", "i", 12), [("set", name_of("v", "i"), ("int", ("/", "i", 2))),
                                       ("set", name_of("o", "i"), 0), turn("i", 1),
                                       ("set", "i", ("+", "i", 1))]),
            ("set", "i", 11),
            ("while", (">", "i", 0), [("local", "j", ("random", ("+", "i", 1))),
                                      ("local", "t", var("v", "i")),
                                      ("set", name_of("v", "i"), var("v", "j")),
                                      ("set", name_of("v", "j"), "t"),
                                      ("set", "i", ("-", "i", 1))]),
            ("set", "first", -1), ("set", "second", -1), ("set", "pairs", 0), ("set", "tries", 0), score,
            ("set", "msg", Lit("Find the pairs")), show_banner(False), ("return", 0)]),
        ("function", "flip", ["k"], [
            ("if", (">=", "second", 0),
             [("set", name_of("o", "first"), 0), ("set", name_of("o", "second"), 0),
              turn("first", 1), turn("second", 1), ("set", "first", -1), ("set", "second", -1)]),
            ("if", ("!=", var("o", "k"), 0), [("return", 0)]),
            ("set", name_of("o", "k"), 1),
            turn("k", ("+", var("v", "k"), 2)),
            play("sflip"),
            ("if", ("<", "first", 0), [("set", "first", "k"), ("return", 0)]),
            ("set", "second", "k"),
            ("set", "tries", ("+", "tries", 1)),
            ("if", ("==", var("v", "first"), var("v", "second")),
             [("set", name_of("o", "first"), 2), ("set", name_of("o", "second"), 2),
              ("set", "pairs", ("+", "pairs", 1)), ("set", "first", -1), ("set", "second", -1), play("spair")]),
            score,
            ("if", ("==", "pairs", 6), [("set", "msg", Lit("You win!")), show_banner(True), play("swin")]),
            ("return", 0)]),
        ("do", ("call", "deal")),
        ("stop",),
    ]
    return kit, kit.frames(script)


GAMES = {"Piskvorky": piskvorky, "Simon": simon, "Twins": twins}
