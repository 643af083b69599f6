"""Action text (for avm1asm) from small Python trees, so that a game's logic
reads as logic rather than as a stack machine's steps. Only the actions of
SWF version 5 are used (functions, add2, less2, equals2), plus version 4's
properties, targets and random numbers.

Expressions:
    3, 2.5              a number
    "name"              the variable of that name (slash or dot paths too)
    Lit("text")         a string
    (op, a, b)          + - * / % == != < > <= >= and or
    ("not", a), ("int", a)
    ("var", e)          the variable named by the value of e
    ("call", "f", e...) the result of a function call
    ("get", target, "_alpha")   a property of the clip the target names
    ("random", e)       a whole number from 0 to e - 1
    ("member", o, "name")       a member of the object (or clip) o

Statements:
    ("set", "name" or expression naming it, e)
    ("local", "name", e)
    ("if", cond, [then...], [else...])      the else part may be left out
    ("while", cond, [body...])
    ("setprop", target, "_visible", e)
    ("setmember", o, "name", e)
    ("tell", target, [statements...])       what runs with the target as the
                                            current clip (tellTarget)
    ("goto", frame, play=False)             frame counts from 1, as people count
    ("gotoexpr", e, play=False)             the frame e names (from 1, or a label)
    ("stop",), ("play",)
    ("do", ("call", ...))                   a call whose result is dropped
    ("return", e), ("trace", e)
    ("function", "name", ["param"...], [body...])
    ("block", [statements...])
    ("asm", "text")

Inside a tell, variables may be looked up on the target clip: compute what
the told statements need into locals first.
"""

import avm1asm


class Lit:
    def __init__(self, text):
        self.text = text


BINARY = {"+": ["add2"], "-": ["subtract"], "*": ["multiply"], "/": ["divide"], "%": ["modulo"],
          "==": ["equals2"], "!=": ["equals2", "not"], "<": ["less2"], "and": ["and"], "or": ["or"]}
# a > b is b < a; a <= b is not (b < a); a >= b is not (a < b).
SWAPPED = {">": ["less2"], "<=": ["less2", "not"]}


class Builder:
    def __init__(self):
        self.lines = []
        self.labels = 0

    def label(self):
        self.labels += 1
        return f"_L{self.labels}"

    def emit(self, *lines):
        self.lines.extend(lines)

    def expr(self, e):
        if isinstance(e, bool):
            self.emit("push " + ("true" if e else "false"))
        elif isinstance(e, (int, float)):
            self.emit(f"push {e!r}")
        elif isinstance(e, Lit):
            self.emit("push " + avm1asm.quote(e.text.encode("utf-8")))
        elif isinstance(e, str):
            self.emit("push " + avm1asm.quote(e.encode("utf-8")), "getVariable")
        elif e[0] in BINARY:
            self.expr(e[1])
            self.expr(e[2])
            self.emit(*BINARY[e[0]])
        elif e[0] in SWAPPED:
            self.expr(e[2])
            self.expr(e[1])
            self.emit(*SWAPPED[e[0]])
        elif e[0] == ">=":
            self.expr(e[1])
            self.expr(e[2])
            self.emit("less2", "not")
        elif e[0] == "not":
            self.expr(e[1])
            self.emit("not")
        elif e[0] == "int":
            self.expr(e[1])
            self.emit("toInteger")
        elif e[0] == "var":
            self.expr(e[1])
            self.emit("getVariable")
        elif e[0] == "call":
            for arg in reversed(e[2:]):
                self.expr(arg)
            self.emit(f"push {len(e) - 2}, " + avm1asm.quote(e[1].encode("utf-8")), "callFunction")
        elif e[0] == "get":
            self.expr(e[1])
            self.emit(f"push prop:{e[2]}", "getProperty")
        elif e[0] == "member":
            self.expr(e[1])
            self.emit("push " + avm1asm.quote(e[2].encode("utf-8")), "getMember")
        elif e[0] == "random":
            self.expr(e[1])
            self.emit("randomNumber")
        else:
            raise ValueError(f"unknown expression {e!r}")

    def name(self, n):
        if isinstance(n, str):
            self.emit("push " + avm1asm.quote(n.encode("utf-8")))
        else:
            self.expr(n)

    def block(self, statements):
        for s in statements:
            self.statement(s)

    def statement(self, s):
        kind = s[0]
        if kind == "set":
            self.name(s[1])
            self.expr(s[2])
            self.emit("setVariable")
        elif kind == "local":
            self.name(s[1])
            self.expr(s[2])
            self.emit("defineLocal")
        elif kind == "if":
            otherwise, done = self.label(), self.label()
            self.expr(s[1])
            self.emit("not", f"if {otherwise}")
            self.block(s[2])
            if len(s) > 3 and s[3]:
                self.emit(f"jump {done}", f"{otherwise}:")
                self.block(s[3])
                self.emit(f"{done}:")
            else:
                self.emit(f"{otherwise}:")
        elif kind == "while":
            top, done = self.label(), self.label()
            self.emit(f"{top}:")
            self.expr(s[1])
            self.emit("not", f"if {done}")
            self.block(s[2])
            self.emit(f"jump {top}", f"{done}:")
        elif kind == "setprop":
            self.expr(s[1])
            self.emit(f"push prop:{s[2]}")
            self.expr(s[3])
            self.emit("setProperty")
        elif kind == "setmember":
            self.expr(s[1])
            self.emit("push " + avm1asm.quote(s[2].encode("utf-8")))
            self.expr(s[3])
            self.emit("setMember")
        elif kind == "tell":
            self.expr(s[1])
            self.emit("setTarget2")
            self.block(s[2])
            self.emit('setTarget ""')
        elif kind == "goto":
            self.emit(f"gotoFrame {s[1] - 1}", "play" if len(s) > 2 and s[2] else "stop")
        elif kind == "gotoexpr":
            self.expr(s[1])
            self.emit("gotoFrame2 play" if len(s) > 2 and s[2] else "gotoFrame2")
        elif kind in ("stop", "play"):
            self.emit(kind)
        elif kind == "do":
            self.expr(s[1])
            self.emit("pop")
        elif kind == "return":
            self.expr(s[1])
            self.emit("return")
        elif kind == "trace":
            self.expr(s[1])
            self.emit("trace")
        elif kind == "function":
            params = ", ".join(s[2])
            self.emit(f"function {s[1]}({params}) {{")
            self.block(s[3])
            self.emit("}")
        elif kind == "block":
            self.block(s[1])
        elif kind == "asm":
            self.emit(s[1])
        else:
            raise ValueError(f"unknown statement {s!r}")


def text(statements):
    b = Builder()
    b.block(statements)
    return "\n".join(b.lines) + "\n"


def assemble(statements, version):
    return avm1asm.assemble(text(statements), version=version)
