#!/usr/bin/python3
"""Makes a movie and its expected trace for each case of the script tables
(tests/scripts/*.cases), for the test that runs them through the player.

    make_script_fixtures.py OUT_FOLDER TABLE.cases...

writes OUT_FOLDER/<case>.swf, OUT_FOLDER/<case>.expected (the trace lines,
each ended by a line feed) and OUT_FOLDER/cases.tsv (case, frames to run,
the table it came from). A case with @pointer or @key steps is listed in
OUT_FOLDER/pointer.tsv instead, its steps in OUT_FOLDER/<case>.pointer, one
a line: the root frames run before it, then move/down/up and the stage
pixel (x y), wheel with the pixel and the notches (x y n), or key and the
keysym. A case is written in the table as:

    @case add_numbers           the case's name: letters, digits, _
    @version 5                  the movie's SWF version (default 6)
    @frames 2                   frames the player runs (default: the root's)
    push 1, 2                   action text (avm1asm) for the root's first frame
    add2
    trace
    @frame done                 the next root frame, with an optional label
    stop
    @sprite ball                a sprite placed in this frame, named "ball"
      @on load enterFrame       its clip event handler, code below (any
      push "loaded"             number of @on; each ends at the next @)
      trace
      @frame                    the sprite's own frames, the first implied
      stop
    @end                        back to the root's frame
    @remove ball                a RemoveObject2 tag for that sprite of this
                                timeline, between the frame's code before
                                and after it
    @limits 5 10                a ScriptLimits tag: call depth, seconds
    @sound beep 100             a sound exported as "beep", 100 ms long
                                (8-bit samples at 5,512.5 Hz, mono, a
                                constant level), in the first frame
    @pointer move 25 25         the mouse, after the root frames so far have
    @pointer down               run: move to a stage pixel, press or release
    @pointer up 70 20           the button (where it is, or after moving)
    @pointer wheel -1           the wheel turned where the pointer is, by
                                notches (up is positive)
    @key a shift+a Return       keys pressed and released in turn, after
                                the root frames so far (xdotool's keysym
                                names; + joins a modifier)
    @expect                     the trace, one line each, to the next @case
    3

Inside a @sprite, `@unshown` leaves its last frame without a ShowFrame and
`@unended` its tags without an End tag, as some compilers write them.

The first @frame of a timeline that holds nothing yet (no code, sprite,
label or @pointer step) is its first frame.
Sprites hold a 20 x 20 pixel square at their origin and are placed at
(10, 10) each further 30 pixels along, on the next free depth. Lines
starting with `@#` are comments; trailing empty lines of @expect are dropped.
"""

import os
import re
import sys

import avm1asm
import swf
from swf import Matrix

STAGE = (200, 150)
SQUARE = 1           # the shape every sprite shows
EVENTS = {
    "load": swf.EVENT_LOAD, "enterframe": swf.EVENT_ENTER_FRAME, "unload": swf.EVENT_UNLOAD,
    "mousemove": swf.EVENT_MOUSE_MOVE, "mousedown": swf.EVENT_MOUSE_DOWN, "mouseup": swf.EVENT_MOUSE_UP,
    "keydown": swf.EVENT_KEY_DOWN, "keyup": swf.EVENT_KEY_UP, "data": swf.EVENT_DATA,
    "initialize": swf.EVENT_INITIALIZE, "construct": swf.EVENT_CONSTRUCT,
    "press": swf.EVENT_PRESS, "release": swf.EVENT_RELEASE, "releaseoutside": swf.EVENT_RELEASE_OUTSIDE,
    "rollover": swf.EVENT_ROLL_OVER, "rollout": swf.EVENT_ROLL_OUT, "dragover": swf.EVENT_DRAG_OVER,
    "dragout": swf.EVENT_DRAG_OUT,
}


class CaseError(Exception):
    pass


class Timeline:
    def __init__(self, name=None):
        self.name = name
        self.frames = [[]]          # per frame: ("code", lines) / ("label", text) / ("sprite", Timeline) /
                                    # ("remove", sprite name)
        self.handlers = []          # (event bits, lines) for the sprite's placement
        self.current = None         # the code lines being collected
        self.last_shown = True      # the last frame closed by a ShowFrame
        self.ended = True           # the tags closed by an End tag
        self.stepped = False        # @pointer steps follow its first frame

    def code(self):
        if self.current is None:
            self.current = []
            self.frames[-1].append(("code", self.current))
        return self.current

    def new_frame(self, label):
        # The first @frame of a timeline that holds nothing yet is its first.
        if len(self.frames) > 1 or self.frames[0] or self.stepped:
            self.frames.append([])
        self.current = None
        if label:
            self.frames[-1].append(("label", label))


class Case:
    def __init__(self, name, where):
        self.name, self.where = name, where
        self.version, self.frames = 6, None
        self.limits = None          # (call depth, seconds) of a ScriptLimits tag
        self.sounds = []            # (exported name, milliseconds)
        self.pointer = []           # (root frames run before it, "move"/"down"/"up", x, y)
        self.root = Timeline()
        self.expect = None


def read_cases(path):
    cases = []
    case = None
    stack = []
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        where = f"{os.path.basename(path)}:{number}"
        words = line.strip().split()
        if line.strip().startswith("@#"):
            continue
        if case is not None and case.expect is not None and not (words and words[0] == "@case"):
            case.expect.append(line)
            continue
        if not words or not words[0].startswith("@"):
            if line.strip():
                if case is None:
                    raise CaseError(f"{where}: code before the first @case")
                stack[-1].code().append(line)
            continue
        word, args = words[0], words[1:]
        if word == "@case":
            if not args or not re.fullmatch(r"\w+", args[0]):
                raise CaseError(f"{where}: @case needs a name of letters, digits and _")
            case = Case(args[0], where)
            cases.append(case)
            stack = [case.root]
        elif case is None:
            raise CaseError(f"{where}: {word} before the first @case")
        elif word == "@version":
            case.version = int(args[0])
        elif word == "@frames":
            case.frames = int(args[0])
        elif word == "@frame":
            stack[-1].new_frame(args[0] if args else None)
        elif word == "@sprite":
            sprite = Timeline(args[0])
            stack[-1].frames[-1].append(("sprite", sprite))
            stack[-1].current = None
            stack.append(sprite)
        elif word == "@on":
            if len(stack) < 2:
                raise CaseError(f"{where}: @on belongs to a @sprite")
            events = 0
            for name in args:
                if name.lower() not in EVENTS:
                    raise CaseError(f"{where}: no clip event {name!r}")
                events |= EVENTS[name.lower()]
            stack[-1].current = []
            stack[-1].handlers.append((events, stack[-1].current))
        elif word in ("@unshown", "@unended"):
            if len(stack) < 2:
                raise CaseError(f"{where}: {word} belongs to a @sprite")
            if word == "@unshown":
                stack[-1].last_shown = False
            else:
                stack[-1].ended = False
        elif word == "@remove":
            if not args:
                raise CaseError(f"{where}: @remove needs the sprite's name")
            stack[-1].frames[-1].append(("remove", args[0]))
            stack[-1].current = None
        elif word == "@limits":
            case.limits = (int(args[0]), int(args[1]))
        elif word == "@sound":
            if len(args) != 2:
                raise CaseError(f"{where}: @sound NAME MILLISECONDS")
            case.sounds.append((args[0], int(args[1])))
        elif word == "@pointer":
            if len(stack) > 1:
                raise CaseError(f"{where}: @pointer belongs to the root, after a @sprite's @end")
            if args and args[0] == "wheel":
                moved = [step for step in case.pointer if step[1] not in ("key", "wheel")]
                if len(args) != 2 or not re.fullmatch(r"-?[1-9][0-9]*", args[1]) or not moved:
                    raise CaseError(f"{where}: @pointer wheel NOTCHES (up positive), after a move")
                case.pointer.append((len(case.root.frames), "wheel", f"{moved[-1][2]} {moved[-1][3]}", args[1]))
                case.root.stepped = True
                continue
            if not args or args[0] not in ("move", "down", "up") or len(args) not in (1, 3) or \
                    (args[0] == "move" and len(args) != 3):
                raise CaseError(f"{where}: @pointer move X Y, down [X Y], up [X Y] or wheel N")
            if len(args) == 3:
                at = (int(args[1]), int(args[2]))
            elif any(step[1] not in ("key", "wheel") for step in case.pointer):
                at = [step for step in case.pointer if step[1] not in ("key", "wheel")][-1][2:]
            else:
                raise CaseError(f"{where}: @pointer {args[0]} needs X Y before the first move")
            case.pointer.append((len(case.root.frames), args[0]) + at)
            case.root.stepped = True
        elif word == "@key":
            if len(stack) > 1:
                raise CaseError(f"{where}: @key belongs to the root, after a @sprite's @end")
            if not args or not all(re.fullmatch(r"[A-Za-z0-9_+]{1,64}", k) for k in args):
                raise CaseError(f"{where}: @key KEYSYM... (xdotool's names: a, A, Return, shift+Tab)")
            for keysym in args:
                case.pointer.append((len(case.root.frames), "key", keysym, None))
            case.root.stepped = True
        elif word == "@end":
            if len(stack) < 2:
                raise CaseError(f"{where}: @end without its @sprite")
            stack.pop()
            stack[-1].current = None
        elif word == "@expect":
            if len(stack) > 1:
                raise CaseError(f"{where}: @sprite {stack[-1].name} has no @end")
            case.expect = []
        else:
            raise CaseError(f"{where}: unknown directive {word}")
    for case in cases:
        if case.expect is None:
            raise CaseError(f"{case.where}: case {case.name} has no @expect")
        while case.expect and not case.expect[-1].strip():
            case.expect.pop()
    return cases


class Builder:
    def __init__(self, case):
        self.case = case
        self.next_id = SQUARE + 1
        self.depths = {}             # per timeline: the last depth used
        self.placed = {}             # per timeline: sprite name -> its depth
        self.hoisted = b""           # nested sprites' definitions: they belong to the movie's own tags

    def assemble(self, lines, what):
        try:
            return avm1asm.assemble("\n".join(lines), version=self.case.version)
        except avm1asm.AsmError as e:
            raise CaseError(f"{self.case.where}: case {self.case.name}, {what}: {e}") from None

    def frames(self, timeline, what):
        """Each frame's tags: definitions and placements first, then its code."""
        # A sprite's own square is at depth 1: what it holds goes above.
        self.depths.setdefault(id(timeline), 0 if timeline is self.case.root else 1)
        out = []
        for index, items in enumerate(timeline.frames):
            tags = b""
            for kind, item in items:
                if kind == "label":
                    tags += swf.frame_label(item)
                elif kind == "sprite":
                    definition, place = self.sprite(item, timeline)
                    if timeline is self.case.root:
                        tags += self.hoisted + definition + place
                        self.hoisted = b""
                    else:
                        self.hoisted += definition
                        tags += place
            for kind, item in items:
                if kind == "code":
                    tags += swf.do_action(self.assemble(item, f"{what} frame {index + 1}"))
                elif kind == "remove":
                    depth = self.placed.get(id(timeline), {}).get(item)
                    if depth is None:
                        raise CaseError(f"{self.case.where}: case {self.case.name}: no sprite {item} to remove")
                    tags += swf.remove_object2(depth)
            out.append(tags)
        return out

    def sprite(self, sprite, parent):
        sprite_id = self.next_id
        self.next_id += 1
        frames = self.frames(sprite, f"sprite {sprite.name}")
        frames[0] = swf.place_object2(1, SQUARE, Matrix()) + frames[0]
        self.depths[id(parent)] += 1
        depth = self.depths[id(parent)]
        self.placed.setdefault(id(parent), {})[sprite.name] = depth
        handlers = [(events, self.assemble(lines, f"sprite {sprite.name} @on"))
                    for events, lines in sprite.handlers]
        actions = swf.clip_actions(handlers, self.case.version) if handlers else None
        place = swf.place_object2(depth, sprite_id, Matrix.translate(10 + 30 * (depth - 1), 10),
                                  name=sprite.name, clip_actions=actions)
        return swf.define_sprite(sprite_id, frames, sprite.last_shown, sprite.ended), place

    def movie(self):
        first = swf.solid_shape(SQUARE, (40, 120, 200), [swf.box(0, 0, 20, 20)])
        frames = self.frames(self.case.root, "root")
        frames[0] = first + frames[0]
        if self.case.limits:
            frames[0] = swf.script_limits(*self.case.limits) + frames[0]
        sounds = b""
        for name, ms in self.case.sounds:
            samples = round(5512.5 * ms / 1000)
            sounds += swf.define_sound(self.next_id, swf.SOUND_PCM_NATIVE, swf.RATE_5K, False, False, samples,
                                       bytes([160]) * samples)
            sounds += swf.export_assets([(self.next_id, name)])
            self.next_id += 1
        frames[0] = sounds + frames[0]
        return swf.movie(self.case.version, STAGE, 30, frames, background=(255, 255, 255))


def main():
    out, tables = sys.argv[1], sys.argv[2:]
    os.makedirs(out, exist_ok=True)
    rows, pointer_rows, seen = [], [], {}
    try:
        for table in tables:
            for case in read_cases(table):
                if case.name in seen:
                    raise CaseError(f"{case.where}: case {case.name} is also at {seen[case.name]}")
                seen[case.name] = case.where
                data = Builder(case).movie()
                with open(os.path.join(out, case.name + ".swf"), "wb") as f:
                    f.write(data)
                with open(os.path.join(out, case.name + ".expected"), "w", encoding="utf-8", newline="\n") as f:
                    f.write("".join(line + "\n" for line in case.expect))
                frames = case.frames or len(case.root.frames)
                row = f"{case.name}\t{frames}\t{os.path.basename(table)}\n"
                if case.pointer:
                    if case.pointer[-1][0] > frames:
                        raise CaseError(f"{case.where}: case {case.name} moves the pointer after frame "
                                        f"{case.pointer[-1][0]} of the {frames} it runs")
                    with open(os.path.join(out, case.name + ".pointer"), "w", encoding="utf-8",
                              newline="\n") as f:
                        f.write("".join(f"{after} {kind} {x}\n" if y is None else f"{after} {kind} {x} {y}\n"
                                        for after, kind, x, y in case.pointer))
                    pointer_rows.append(row)
                else:
                    rows.append(row)
    except (CaseError, OSError, ValueError) as e:
        sys.exit(f"script fixtures: {e}")
    with open(os.path.join(out, "pointer.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(pointer_rows))
    with open(os.path.join(out, "cases.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(rows))


if __name__ == "__main__":
    main()
