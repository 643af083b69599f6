#!/usr/bin/python3
"""Writes the script machine's benchmark movies into the folder given:

- script_loop.swf: each frame runs a million turns of a loop of arithmetic
  and property access (a clip's _x written and read back), then traces the
  sum; two root frames that play on, so every frame runs it.
- clips_200.swf: 200 clips, each moved by its onEnterFrame handler (a
  function that reads and writes its own properties), bouncing between the
  stage's edges.

    make_bench_movies.py OUT_FOLDER
"""

import os
import sys

import avm1build
import swf
from avm1build import Lit
from swf import Matrix

STAGE = (550, 400)
FPS = 30
LOOP_TURNS = 1_000_000
CLIPS = 200
VERSION = 6


def ball(shape_id, sprite_id, color):
    return (swf.solid_shape(shape_id, color, [swf.circle(0, 0, 8)])
            + swf.define_sprite(sprite_id, [swf.place_object2(1, shape_id, Matrix())]))


def script_loop():
    work = [("function", "work", [], [
        ("local", "i", 0), ("local", "sum", 0),
        ("while", ("<", "i", LOOP_TURNS), [
            ("set", "sum", ("+", "sum", ("%", ("*", "i", 2), 7))),
            ("setprop", Lit("ball"), "_x", ("%", "i", 200)),
            ("set", "sum", ("+", "sum", ("get", Lit("ball"), "_x"))),
            ("set", "i", ("+", "i", 1))]),
        ("return", "sum")]),
        ("trace", ("call", "work"))]
    again = [("trace", ("call", "work"))]
    first = (ball(1, 2, (200, 60, 60)) + swf.place_object2(1, 2, Matrix.translate(100, 100), name="ball")
             + swf.do_action(avm1build.assemble(work, VERSION)))
    return swf.movie(VERSION, STAGE, FPS, [first, swf.do_action(avm1build.assemble(again, VERSION))],
                     background=(255, 255, 255))


def clips_200():
    w, h = STAGE
    mover = [
        ("setmember", "this", "_x", ("+", ("member", "this", "_x"), ("member", "this", "dx"))),
        ("setmember", "this", "_y", ("+", ("member", "this", "_y"), ("member", "this", "dy"))),
        ("if", ("or", ("<", ("member", "this", "_x"), 0), (">", ("member", "this", "_x"), w)),
         [("setmember", "this", "dx", ("-", 0, ("member", "this", "dx")))]),
        ("if", ("or", ("<", ("member", "this", "_y"), 0), (">", ("member", "this", "_y"), h)),
         [("setmember", "this", "dy", ("-", 0, ("member", "this", "dy")))]),
        ("setmember", "this", "_rotation", ("+", ("member", "this", "_rotation"), 6))]
    setup = [
        ("function", "mover", [], mover),
        ("local", "i", 0),
        ("while", ("<", "i", CLIPS), [
            ("local", "clip", ("var", ("+", Lit("c"), "i"))),
            ("setmember", "clip", "dx", ("+", 1, ("%", "i", 5))),
            ("setmember", "clip", "dy", ("+", 1, ("%", "i", 3))),
            ("setmember", "clip", "onEnterFrame", "mover"),
            ("set", "i", ("+", "i", 1))]),
        ("stop",)]
    tags = ball(1, 2, (60, 120, 220))
    for i in range(CLIPS):
        x, y = 20 + (i % 20) * 26, 30 + (i // 20) * 36
        tags += swf.place_object2(i + 1, 2, Matrix.translate(x, y), name=f"c{i}")
    tags += swf.do_action(avm1build.assemble(setup, VERSION))
    return swf.movie(VERSION, STAGE, FPS, [tags], background=(255, 255, 255))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in (("script_loop.swf", script_loop), ("clips_200.swf", clips_200)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
