#!/usr/bin/python3
"""An assembler and disassembler for the action records of SWF versions 3
to 7, which DoAction, DoInitAction, button conditions and clip events carry.

The text is one action a line; `#` or `;` starts a comment; mnemonics are
the records' names in camel case and match in any letter case.

    start:                          a label: a place jumps and ifs name
    push "hi", 1, -2.5, null, undefined, true, r1, c0
    trace
    if start                        jump, if: a label or a byte offset (+5)
    gotoFrame 3                     frame numbers count from 0, as stored
    getUrl "http://x", "_blank"
    waitForFrame 7, skipped         skip count: a label, or a number of records
    getUrl2 POST target variables   method NONE|GET|POST, the two flags
    gotoFrame2 play bias 2
    storeRegister 1                 (or r1)
    constantPool "a", "b"
    bytes 96 02 00 08 00            raw bytes, for damaged code
    action 0x2d 01 02               any record by code, with its payload

Push values: "text" (\\n \\t \\" \\\\ \\xNN \\uNNNN), a whole number in the
32-bit range (integer), any other number or NaN / Infinity / -Infinity
(double), null, undefined, true, false, rN (register), cN (constant, 8 or
16 bits as it needs), and the typed forms float:1.5, int:7, double:7,
c8:N, c16:N, prop:_alpha (a property number, as a float).

Blocks hold their body between braces; a label may be used across blocks:

    function name(a, b) { ... }             name may be a "string" or empty
    function2 name(r1:a, b) registers 4 preload this arguments root
        suppress super { ... }              parameter b in no register
    with { ... }
    try { ... } catch e { ... } finally { ... }     catch r2 for a register;
                                                    `try "e" {` names it
                                                    when there is no catch

assemble(text, version=None) returns the record bytes without the closing
ActionEnd; with a version it refuses records that version does not know.
disassemble(bytes) gives text that assembles to the same bytes.
"""

import re
import struct
import sys

# code: (mnemonic, first SWF version)
SIMPLE = {
    0x00: ("end", 1),
    0x04: ("nextFrame", 3), 0x05: ("prevFrame", 3), 0x06: ("play", 3), 0x07: ("stop", 3),
    0x08: ("toggleQuality", 3), 0x09: ("stopSounds", 3),
    0x0A: ("add", 4), 0x0B: ("subtract", 4), 0x0C: ("multiply", 4), 0x0D: ("divide", 4),
    0x0E: ("equals", 4), 0x0F: ("less", 4), 0x10: ("and", 4), 0x11: ("or", 4), 0x12: ("not", 4),
    0x13: ("stringEquals", 4), 0x14: ("stringLength", 4), 0x15: ("stringExtract", 4),
    0x17: ("pop", 4), 0x18: ("toInteger", 4), 0x1C: ("getVariable", 4), 0x1D: ("setVariable", 4),
    0x20: ("setTarget2", 4), 0x21: ("stringAdd", 4), 0x22: ("getProperty", 4),
    0x23: ("setProperty", 4), 0x24: ("cloneSprite", 4), 0x25: ("removeSprite", 4),
    0x26: ("trace", 4), 0x27: ("startDrag", 4), 0x28: ("endDrag", 4), 0x29: ("stringLess", 4),
    0x2A: ("throw", 7), 0x2B: ("castOp", 7), 0x2C: ("implementsOp", 7),
    0x30: ("randomNumber", 4), 0x31: ("mbStringLength", 4), 0x32: ("charToAscii", 4),
    0x33: ("asciiToChar", 4), 0x34: ("getTime", 4), 0x35: ("mbStringExtract", 4),
    0x36: ("mbCharToAscii", 4), 0x37: ("mbAsciiToChar", 4),
    0x3A: ("delete", 5), 0x3B: ("delete2", 5), 0x3C: ("defineLocal", 5), 0x3D: ("callFunction", 5),
    0x3E: ("return", 5), 0x3F: ("modulo", 5), 0x40: ("newObject", 5), 0x41: ("defineLocal2", 5),
    0x42: ("initArray", 5), 0x43: ("initObject", 5), 0x44: ("typeOf", 5), 0x45: ("targetPath", 5),
    0x46: ("enumerate", 5), 0x47: ("add2", 5), 0x48: ("less2", 5), 0x49: ("equals2", 5),
    0x4A: ("toNumber", 5), 0x4B: ("toString", 5), 0x4C: ("pushDuplicate", 5), 0x4D: ("stackSwap", 5),
    0x4E: ("getMember", 5), 0x4F: ("setMember", 5), 0x50: ("increment", 5), 0x51: ("decrement", 5),
    0x52: ("callMethod", 5), 0x53: ("newMethod", 5), 0x54: ("instanceOf", 6), 0x55: ("enumerate2", 6),
    0x60: ("bitAnd", 5), 0x61: ("bitOr", 5), 0x62: ("bitXor", 5), 0x63: ("bitLShift", 5),
    0x64: ("bitRShift", 5), 0x65: ("bitURShift", 5), 0x66: ("strictEquals", 6), 0x67: ("greater", 6),
    0x68: ("stringGreater", 6), 0x69: ("extends", 7),
}
WITH_PAYLOAD = {
    0x81: ("gotoFrame", 3), 0x83: ("getUrl", 3), 0x87: ("storeRegister", 5), 0x88: ("constantPool", 5),
    0x8A: ("waitForFrame", 3), 0x8B: ("setTarget", 3), 0x8C: ("gotoLabel", 3), 0x8D: ("waitForFrame2", 4),
    0x8E: ("function2", 7), 0x8F: ("try", 7), 0x94: ("with", 5), 0x96: ("push", 4), 0x99: ("jump", 4),
    0x9A: ("getUrl2", 4), 0x9B: ("function", 5), 0x9D: ("if", 4), 0x9E: ("call", 4), 0x9F: ("gotoFrame2", 4),
}
CODES = {name.lower(): (code, version) for table in (SIMPLE, WITH_PAYLOAD)
         for code, (name, version) in table.items()}
CODES["constants"] = CODES["constantpool"]
CODES["previousframe"] = CODES["prevframe"]
CODES["definefunction"] = CODES["function"]
CODES["definefunction2"] = CODES["function2"]

# The numbers getProperty and setProperty take.
PROPERTIES = ["_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
              "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url",
              "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse"]

# DefineFunction2's flags; the preloaded ones take registers from 1 in this order.
FUNCTION2_FLAGS = {
    ("preload", "this"): 0x0001, ("suppress", "this"): 0x0002,
    ("preload", "arguments"): 0x0004, ("suppress", "arguments"): 0x0008,
    ("preload", "super"): 0x0010, ("suppress", "super"): 0x0020,
    ("preload", "root"): 0x0040, ("preload", "parent"): 0x0080, ("preload", "global"): 0x0100,
}
PRELOAD_ORDER = ["this", "arguments", "super", "root", "parent", "global"]

GET_URL2_METHODS = {"none": 0, "get": 1, "post": 2}
GET_URL2_TARGET, GET_URL2_VARIABLES = 0x40, 0x80
GOTO_FRAME2_PLAY, GOTO_FRAME2_BIAS = 0x01, 0x02
TRY_CATCH, TRY_FINALLY, TRY_CATCH_IN_REGISTER = 0x01, 0x02, 0x04


class AsmError(Exception):
    pass


# --- reading the text ------------------------------------------------------------

TOKEN = re.compile(r"""
    (?P<space>[ \t\r]+|[#;][^\n]*)
  | (?P<newline>\n)
  | (?P<string>"(?:[^"\\\n]|\\.)*")
  | (?P<number>[-+]?(?:0[xX][0-9a-fA-F]+|(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)(?![\w$]))
  | (?P<hexbyte>\d[a-fA-F](?![\w$]))
  | (?P<word>-?[A-Za-z_$][\w$]*)
  | (?P<punct>[(){},:])
""", re.VERBOSE)


class Token:
    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line

    def __repr__(self):
        return self.text if self.kind != "newline" else "end of line"


def tokens(text):
    out, at, line = [], 0, 1
    while at < len(text):
        m = TOKEN.match(text, at)
        if not m:
            raise AsmError(f"line {line}: cannot read {text[at:at + 20]!r}")
        kind = m.lastgroup
        if kind != "space":
            out.append(Token(kind, m.group(), line))
        line += m.group().count("\n")
        at = m.end()
    out.append(Token("newline", "\n", line))
    return out


def unquote(literal):
    """The bytes of a quoted string: characters as UTF-8, \\xNN as one byte."""
    out = bytearray()
    body, i = literal[1:-1], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            out.append(int(body[i + 2:i + 4], 16))
            i += 4
        elif e == "u":
            out += chr(int(body[i + 2:i + 6], 16)).encode("utf-8")
            i += 6
        else:
            out += {"n": b"\n", "t": b"\t", "r": b"\r", '"': b'"', "\\": b"\\"}[e]
            i += 2
    if 0 in out:
        raise AsmError("a string cannot hold a zero byte")
    return bytes(out)


def quote(data):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = None
    out = '"'
    if text is None:
        for b in data:
            ch = chr(b)
            out += ch if 32 <= b < 127 and ch not in '"\\' else ("\\" + ch if ch in '"\\' else f"\\x{b:02x}")
        return out + '"'
    for ch in text:
        if ch in '"\\':
            out += "\\" + ch
        elif ch == "\n":
            out += "\\n"
        elif ch == "\t":
            out += "\\t"
        elif ch == "\r":
            out += "\\r"
        elif ord(ch) < 32 or ord(ch) == 127:
            out += f"\\u{ord(ch):04x}"
        else:
            out += ch
    return out + '"'


class Stream:
    def __init__(self, toks):
        self.toks, self.at = toks, 0

    def peek(self, ahead=0):
        return self.toks[min(self.at + ahead, len(self.toks) - 1)]

    def next(self):
        tok = self.peek()
        self.at += 1
        return tok

    def fail(self, what, tok=None):
        tok = tok or self.peek()
        raise AsmError(f"line {tok.line}: {what}, found {tok!r}")

    def accept(self, text):
        if self.peek().text == text:
            return self.next()
        return None

    def expect(self, text):
        if not self.accept(text):
            self.fail(f"expected {text!r}")

    def at_line_end(self):
        return self.peek().kind == "newline" or self.peek().text in ("}",)

    def end_line(self):
        if self.peek().kind != "newline" and self.peek().text != "}":
            self.fail("expected the end of the line")
        while self.peek().kind == "newline" and self.at < len(self.toks) - 1:
            self.next()


def integer(tok):
    try:
        return int(tok.text, 0)
    except ValueError:
        raise AsmError(f"line {tok.line}: {tok.text!r} is not a whole number") from None


# Parsed program: lists of nodes.
# ("label", name), ("op", code, payload bytes), ("jump", code, target), ("wait", code, frame or None, target),
# ("raw", bytes), ("function", name, params, body), ("function2", name, params, regs, flags, body),
# ("with", body), ("try", catch target, catch body or None, finally body or None, try body)

def parse_block(s, closing):
    nodes = []
    while True:
        while s.peek().kind == "newline" and s.at < len(s.toks) - 1:
            s.next()
        tok = s.peek()
        if tok.text == "}":
            if not closing:
                s.fail("a '}' without its block")
            return nodes
        if s.at >= len(s.toks) - 1:
            if closing:
                s.fail("a block not closed")
            return nodes
        if tok.kind == "word" and s.peek(1).text == ":":
            s.next(), s.next()
            nodes.append(("label", tok.text))
            continue
        if tok.kind != "word":
            s.fail("expected an action")
        s.next()
        nodes.append(parse_statement(s, tok))
        # A block's statement ends at its closing brace.
        if nodes[-1][0] not in ("function", "function2", "with", "try"):
            s.end_line()


def parse_body(s):
    s.expect("{")
    body = parse_block(s, True)
    s.expect("}")
    return body


def comma_list(s, item):
    values = []
    while not s.at_line_end():
        values.append(item(s))
        if not s.accept(","):
            break
    return values


def target_of(s):
    tok = s.next()
    if tok.kind == "word":
        return tok.text
    if tok.kind == "number":
        return integer(tok)
    s.fail("expected a label or an offset", tok)


def name_of(s):
    tok = s.peek()
    if tok.kind == "string":
        s.next()
        return unquote(tok.text)
    if tok.kind == "word":
        s.next()
        return tok.text.encode("utf-8")
    return b""


def string_of(s):
    tok = s.next()
    if tok.kind != "string":
        s.fail("expected a quoted string", tok)
    return unquote(tok.text)


def register_of(s):
    tok = s.next()
    if tok.kind == "word" and re.fullmatch(r"[rR]\d+", tok.text):
        value = int(tok.text[1:])
    elif tok.kind == "number":
        value = integer(tok)
    else:
        s.fail("expected a register", tok)
    if not 0 <= value <= 255:
        raise AsmError(f"line {tok.line}: register {value} is out of range")
    return value


def parse_statement(s, tok):
    name = tok.text.lower()
    if name == "bytes":
        data = bytearray()
        while not s.at_line_end():
            t = s.next()
            if not re.fullmatch(r"[0-9a-fA-F]{2}", t.text):
                s.fail("expected bytes in hex", t)
            data.append(int(t.text, 16))
        return ("raw", bytes(data))
    if name == "action":
        code = integer(s.next())
        data = bytearray()
        while not s.at_line_end():
            data.append(int(s.next().text, 16))
        if code < 0x80 and data:
            raise AsmError(f"line {tok.line}: codes below 0x80 carry no payload")
        return ("op", code, bytes(data))
    if name not in CODES:
        s.fail("unknown action", tok)
    code, _ = CODES[name]
    if code in SIMPLE:
        return ("op", code, b"")
    if code in (0x99, 0x9D):
        return ("jump", code, target_of(s))
    if code == 0x81:
        return ("op", code, struct.pack("<H", integer(s.next())))
    if code == 0x83:
        url = string_of(s)
        s.expect(",")
        return ("op", code, url + b"\0" + string_of(s) + b"\0")
    if code in (0x8B, 0x8C):
        return ("op", code, string_of(s) + b"\0")
    if code == 0x87:
        return ("op", code, bytes([register_of(s)]))
    if code == 0x88:
        pool = comma_list(s, string_of)
        return ("op", code, struct.pack("<H", len(pool)) + b"".join(p + b"\0" for p in pool))
    if code == 0x8A:
        frame = integer(s.next())
        s.expect(",")
        return ("wait", code, frame, target_of(s))
    if code == 0x8D:
        return ("wait", code, None, target_of(s))
    if code == 0x9E:
        return ("op", code, b"")
    if code == 0x96:
        return ("op", code, b"".join(comma_list(s, push_value)))
    if code == 0x9A:
        flags = 0
        while not s.at_line_end():
            t = s.next()
            word = t.text.lower()
            if word in GET_URL2_METHODS:
                flags |= GET_URL2_METHODS[word]
            elif word == "target":
                flags |= GET_URL2_TARGET
            elif word == "variables":
                flags |= GET_URL2_VARIABLES
            elif t.kind == "number":
                flags |= integer(t)
            else:
                s.fail("expected GET, POST, target or variables", t)
        return ("op", code, bytes([flags]))
    if code == 0x9F:
        flags, bias = 0, None
        while not s.at_line_end():
            t = s.next()
            if t.text.lower() == "play":
                flags |= GOTO_FRAME2_PLAY
            elif t.text.lower() == "bias":
                bias = integer(s.next())
            elif t.kind == "number":
                flags |= integer(t)
            else:
                s.fail("expected play or bias N", t)
        if bias is not None:
            flags |= GOTO_FRAME2_BIAS
        return ("op", code, bytes([flags]) + (struct.pack("<H", bias) if bias is not None else b""))
    if code == 0x9B:
        fname = name_of(s)
        s.expect("(")
        params = comma_list(s, lambda s: name_of(s)) if s.peek().text != ")" else []
        s.expect(")")
        return ("function", fname, params, parse_body(s))
    if code == 0x8E:
        return parse_function2(s)
    if code == 0x94:
        return ("with", parse_body(s))
    if code == 0x8F:
        return parse_try(s)
    s.fail("unhandled action", tok)


def parse_function2(s):
    fname = name_of(s)
    s.expect("(")
    params = []
    while s.peek().text != ")":
        reg = 0
        if re.fullmatch(r"[rR]\d+", s.peek().text) and s.peek(1).text == ":":
            reg = register_of(s)
            s.expect(":")
        params.append((reg, name_of(s)))
        if not s.accept(","):
            break
    s.expect(")")
    flags, registers, mode = 0, None, None
    while s.peek().text != "{":
        t = s.next()
        word = t.text.lower()
        if word in ("preload", "suppress"):
            mode = word
        elif word == "registers":
            registers = integer(s.next())
        elif word == "flags":
            flags |= integer(s.next())
        elif mode and (mode, word) in FUNCTION2_FLAGS:
            flags |= FUNCTION2_FLAGS[(mode, word)]
        elif t.kind == "newline":
            continue
        else:
            s.fail("expected registers N, preload or suppress and their names", t)
    if registers is None:
        preloaded = sum(1 for w in PRELOAD_ORDER if flags & FUNCTION2_FLAGS[("preload", w)])
        registers = max([preloaded] + [r for r, _ in params]) + 1
    return ("function2", fname, params, registers, flags, parse_body(s))


def parse_try(s):
    target = b""
    if s.peek().text != "{":
        target = catch_target(s)
    try_body = parse_body(s)
    catch_body = finally_body = None
    if s.peek().text.lower() == "catch":
        s.next()
        if s.peek().text != "{":
            target = catch_target(s)
        catch_body = parse_body(s)
    if s.peek().text.lower() == "finally":
        s.next()
        finally_body = parse_body(s)
    return ("try", target, catch_body, finally_body, try_body)


def catch_target(s):
    if re.fullmatch(r"[rR]\d+", s.peek().text):
        return register_of(s)
    return name_of(s)


def push_value(s):
    tok = s.next()
    text = tok.text
    if tok.kind == "string":
        return b"\0" + unquote(text) + b"\0"
    if tok.kind == "number":
        if re.fullmatch(r"[-+]?(0[xX][0-9a-fA-F]+|\d+)", text) and -2**31 <= int(text, 0) < 2**31:
            return b"\7" + struct.pack("<i", int(text, 0))
        return double(float(text))
    if tok.kind != "word":
        s.fail("expected a value", tok)
    word = text.lower()
    if word in ("nan", "infinity", "-infinity"):
        return double(float(word.replace("infinity", "inf")))
    if word == "null":
        return b"\2"
    if word == "undefined":
        return b"\3"
    if word in ("true", "false"):
        return b"\5" + bytes([word == "true"])
    if s.accept(":"):
        arg = s.next()
        if word == "float":
            return b"\1" + struct.pack("<f", number_of(arg))
        if word == "double":
            return double(number_of(arg))
        if word == "int":
            return b"\7" + struct.pack("<I", integer(arg) & 0xFFFFFFFF)
        if word == "c8":
            return b"\x08" + bytes([integer(arg)])
        if word == "c16":
            return b"\x09" + struct.pack("<H", integer(arg))
        if word == "prop" and arg.text in PROPERTIES:
            return b"\1" + struct.pack("<f", PROPERTIES.index(arg.text))
        s.fail("unknown typed value", tok)
    if re.fullmatch(r"r\d+", word):
        return b"\4" + bytes([int(word[1:])])
    if re.fullmatch(r"c\d+", word):
        index = int(word[1:])
        return b"\x08" + bytes([index]) if index < 256 else b"\x09" + struct.pack("<H", index)
    s.fail("expected a value", tok)


def number_of(tok):
    word = tok.text.lower().replace("infinity", "inf")
    try:
        return float(int(word, 0)) if re.fullmatch(r"[-+]?0x[0-9a-f]+", word) else float(word)
    except ValueError:
        raise AsmError(f"line {tok.line}: {tok.text!r} is not a number") from None


def double(value):
    """The format stores a double's high 32 bits first, each half little-endian."""
    raw = struct.pack("<d", value)
    return b"\6" + raw[4:] + raw[:4]


# --- writing the bytes ---------------------------------------------------------------

def record(code, payload=b""):
    if code >= 0x80:
        if len(payload) > 0xFFFF:
            raise AsmError(f"record 0x{code:02x} is longer than 65535 bytes")
        return bytes([code]) + struct.pack("<H", len(payload)) + payload
    return bytes([code])


class Emitter:
    """Lays the program out twice: the first pass learns where each label
    and record falls (every record's size is known without its targets)."""

    def __init__(self, version):
        self.version = version
        self.labels, self.indices = {}, {}
        self.final = False

    def run(self, nodes):
        self.final = False
        self.out, self.count = bytearray(), 0
        self.block(nodes)
        self.final = True
        self.out, self.count = bytearray(), 0
        self.block(nodes)
        return bytes(self.out)

    def check(self, code):
        if self.version is None:
            return
        known = SIMPLE.get(code) or WITH_PAYLOAD.get(code)
        if known and known[1] > self.version:
            raise AsmError(f"{known[0]} needs SWF version {known[1]}, not {self.version}")

    def emit(self, data):
        self.out += data
        self.count += 1

    def position(self, target, end_of_record):
        if isinstance(target, int):
            return target
        if not self.final:
            return 0
        if target not in self.labels:
            raise AsmError(f"no label {target!r}")
        offset = self.labels[target] - end_of_record
        if not -0x8000 <= offset < 0x8000:
            raise AsmError(f"label {target!r} is too far for a jump")
        return offset

    def block(self, nodes):
        for node in nodes:
            kind = node[0]
            if kind == "label":
                if not self.final:
                    if node[1] in self.labels:
                        raise AsmError(f"label {node[1]!r} given twice")
                    self.labels[node[1]] = len(self.out)
                    self.indices[node[1]] = self.count
            elif kind == "raw":
                self.emit(node[1])
            elif kind == "op":
                self.check(node[1])
                self.emit(record(node[1], node[2]))
            elif kind == "jump":
                self.check(node[1])
                offset = self.position(node[2], len(self.out) + 5)
                self.emit(record(node[1], struct.pack("<h", offset)))
            elif kind == "wait":
                self.check(node[1])
                skip = node[3]
                if not isinstance(skip, int):
                    skip = 0 if not self.final else self.skip_count(skip)
                frame = struct.pack("<H", node[2]) if node[2] is not None else b""
                self.emit(record(node[1], frame + bytes([skip])))
            elif kind == "function":
                self.check(0x9B)
                _, name, params, body = node
                head = name + b"\0" + struct.pack("<H", len(params)) + b"".join(p + b"\0" for p in params)
                self.nested(0x9B, lambda size: head + struct.pack("<H", size), [body])
            elif kind == "function2":
                self.check(0x8E)
                _, name, params, registers, flags, body = node
                head = name + b"\0" + struct.pack("<HBH", len(params), registers, flags)
                head += b"".join(bytes([r]) + p + b"\0" for r, p in params)
                self.nested(0x8E, lambda size: head + struct.pack("<H", size), [body])
            elif kind == "with":
                self.check(0x94)
                self.nested(0x94, lambda size: struct.pack("<H", size), [node[1]])
            elif kind == "try":
                self.check(0x8F)
                _, target, catch_body, finally_body, try_body = node
                flags = ((TRY_CATCH if catch_body is not None else 0)
                         | (TRY_FINALLY if finally_body is not None else 0)
                         | (TRY_CATCH_IN_REGISTER if isinstance(target, int) else 0))
                name = bytes([target]) if isinstance(target, int) else target + b"\0"
                self.nested(0x8F, lambda *sizes: struct.pack("<BHHH", flags, *sizes) + name,
                            [try_body, catch_body or [], finally_body or []])

    def skip_count(self, label):
        if label not in self.indices:
            raise AsmError(f"no label {label!r}")
        skip = self.indices[label] - self.count - 1
        if not 0 <= skip <= 255:
            raise AsmError(f"label {label!r} is not within 255 records after the wait")
        return skip

    def nested(self, code, payload_of, bodies):
        """A record whose payload ends with the byte sizes of the bodies
        that follow it; the sizes come from laying the bodies out first."""
        start = len(self.out)
        placeholder = record(code, payload_of(*([0] * len(bodies))))
        self.emit(placeholder)
        sizes = []
        for body in bodies:
            before = len(self.out)
            self.block(body)
            sizes.append(len(self.out) - before)
        if any(size > 0xFFFF for size in sizes):
            raise AsmError("a block is longer than 65535 bytes")
        self.out[start:start + len(placeholder)] = record(code, payload_of(*sizes))


def assemble(text, version=None):
    s = Stream(tokens(text))
    nodes = parse_block(s, False)
    return Emitter(version).run(nodes)


# --- reading the bytes back ------------------------------------------------------------

class Reader:
    def __init__(self, data, at, end):
        self.data, self.at, self.end = data, at, end

    def take(self, n):
        if self.at + n > self.end:
            raise ValueError("cut short")
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def string(self):
        end = self.data.find(b"\0", self.at, self.end)
        if end < 0:
            raise ValueError("string without its end")
        text = self.data[self.at:end]
        self.at = end + 1
        return text


def disassemble(data, indent="    "):
    """Text for the records in `data`; what cannot be read as records is
    given as bytes."""
    starts = set()
    lines_of = {}
    jumps = {}

    def walk(at, end, depth):
        # Finds every record start so that jump targets can become labels.
        items = []
        while at < end:
            starts.add(at)
            try:
                item, at = read_record(at, end, depth)
            except (ValueError, struct.error):
                items.append((at, depth, "bytes " + " ".join(f"{b:02x}" for b in data[at:end])))
                at = end
                break
            items.append(item)
        return items

    def read_record(at, end, depth):
        code = data[at]
        if code < 0x80:
            name = SIMPLE.get(code, (None,))[0]
            return (at, depth, name or f"action 0x{code:02x}"), at + 1
        if at + 3 > end:
            raise ValueError("cut short")
        length = struct.unpack_from("<H", data, at + 1)[0]
        body_at, after = at + 3, at + 3 + length
        if after > end:
            raise ValueError("cut short")
        r = Reader(data, body_at, after)
        text = None
        if code in (0x99, 0x9D) and length == 2:
            offset = struct.unpack("<h", r.take(2))[0]
            jumps[at] = after + offset
            text = (WITH_PAYLOAD[code][0], after + offset, offset)
        elif code == 0x81 and length == 2:
            text = f"gotoFrame {r.u16()}"
        elif code == 0x83:
            text = f"getUrl {quote(r.string())}, {quote(r.string())}"
        elif code in (0x8B, 0x8C):
            text = f"{WITH_PAYLOAD[code][0]} {quote(r.string())}"
        elif code == 0x87 and length == 1:
            text = f"storeRegister r{r.u8()}"
        elif code == 0x88:
            count = r.u16()
            text = "constantPool " + ", ".join(quote(r.string()) for _ in range(count))
        elif code == 0x8A and length == 3:
            text = f"waitForFrame {r.u16()}, {r.u8()}"
        elif code == 0x8D and length == 1:
            text = f"waitForFrame2 {r.u8()}"
        elif code == 0x96:
            values = []
            while r.at < after:
                values.append(push_text(r))
            text = "push " + ", ".join(values)
        elif code == 0x9A and length == 1:
            flags = r.u8()
            if flags & 0x3C or flags & 3 == 3:
                text = f"getUrl2 0x{flags:02x}"
            else:
                words = [["NONE", "GET", "POST"][flags & 3]]
                words += ["target"] * bool(flags & GET_URL2_TARGET) + ["variables"] * bool(flags & GET_URL2_VARIABLES)
                text = "getUrl2 " + " ".join(words)
        elif code == 0x9E and length == 0:
            text = "call"
        elif code == 0x9F:
            flags = r.u8()
            words = ["play"] if flags & GOTO_FRAME2_PLAY else []
            if flags & GOTO_FRAME2_BIAS:
                words += ["bias", str(r.u16())]
            if flags & ~3:
                words.append(f"0x{flags & ~3:02x}")
            text = " ".join(["gotoFrame2"] + words)
        elif code == 0x9B:
            name, params = r.string(), []
            for _ in range(r.u16()):
                params.append(name_text(r.string()))
            size = r.u16()
            if r.at == after:
                body = walk(after, after + size, depth + 1) if after + size <= end else None
                if body is not None:
                    return (at, depth, (f"function {name_text(name, True)}({', '.join(params)}) {{", body)), after + size
        elif code == 0x8E:
            name = r.string()
            count, registers, flags = r.u16(), r.u8(), r.u16()
            params = []
            for _ in range(count):
                reg = r.u8()
                pname = name_text(r.string())
                params.append(f"r{reg}:{pname}" if reg else pname)
            size = r.u16()
            if r.at == after and after + size <= end:
                words = [f"registers {registers}"]
                named = 0
                for mode in ("preload", "suppress"):
                    names = [w for (m, w), bit in FUNCTION2_FLAGS.items() if m == mode and flags & bit]
                    named |= sum(bit for (m, w), bit in FUNCTION2_FLAGS.items() if m == mode and flags & bit)
                    if names:
                        words.append(mode + " " + " ".join(names))
                if flags & ~named:
                    words.append(f"flags 0x{flags & ~named:04x}")
                body = walk(after, after + size, depth + 1)
                head = f"function2 {name_text(name, True)}({', '.join(params)}) {' '.join(words)} {{"
                return (at, depth, (head, body)), after + size
        elif code == 0x94 and length == 2:
            size = r.u16()
            if after + size <= end:
                return (at, depth, ("with {", walk(after, after + size, depth + 1))), after + size
        elif code == 0x8F:
            flags = r.u8()
            sizes = [r.u16() for _ in range(3)]
            target = f"r{r.u8()}" if flags & TRY_CATCH_IN_REGISTER else name_text(r.string(), True)
            if flags & ~7 == 0 and r.at == after and after + sum(sizes) <= end \
                    and (flags & TRY_CATCH or sizes[1] == 0) and (flags & TRY_FINALLY or sizes[2] == 0):
                at_body = after
                parts = []
                for i, size in enumerate(sizes):
                    parts.append(walk(at_body, at_body + size, depth + 1))
                    at_body += size
                head = "try {" if flags & TRY_CATCH or target in ("", '""') else f"try {target} {{"
                blocks = [(head, parts[0])]
                if flags & TRY_CATCH:
                    blocks.append((f"}} catch {target} {{", parts[1]))
                if flags & TRY_FINALLY:
                    blocks.append(("} finally {", parts[2]))
                return (at, depth, ("try", blocks)), at_body
        if text is None or (isinstance(text, str) and r.at != after):
            payload = " ".join(f"{b:02x}" for b in data[body_at:after])
            text = f"action 0x{code:02x} {payload}".rstrip()
        return (at, depth, text), after

    def push_text(r):
        kind = r.u8()
        if kind == 0:
            return quote(r.string())
        if kind == 1:
            return f"float:{struct.unpack('<f', r.take(4))[0]!r}"
        if kind == 2:
            return "null"
        if kind == 3:
            return "undefined"
        if kind == 4:
            return f"r{r.u8()}"
        if kind == 5:
            value = r.u8()
            if value > 1:
                raise ValueError("boolean")
            return "true" if value else "false"
        if kind == 6:
            raw = r.take(8)
            value = struct.unpack("<d", raw[4:] + raw[:4])[0]
            if double(value)[1:] != raw:
                raise ValueError("a NaN of its own")
            if value != value:
                return "NaN"
            if value in (float("inf"), float("-inf")):
                return "Infinity" if value > 0 else "-Infinity"
            return repr(value)
        if kind == 7:
            return str(struct.unpack("<i", r.take(4))[0])
        if kind == 8:
            return f"c8:{r.u8()}"
        if kind == 9:
            return f"c16:{r.u16()}"
        raise ValueError("push type")

    items = walk(0, len(data), 0)
    targets = {t for t in jumps.values()}
    names = {t: f"L{i + 1}" for i, t in enumerate(sorted(t for t in targets if t in starts or t == len(data)))}
    out = []

    def write(items):
        for at, depth, text in items:
            pad = indent * depth
            if at in names:
                out.append(f"{pad}{names[at]}:")
            if isinstance(text, tuple) and text[0] == "try":
                for i, (head, body) in enumerate(text[1]):
                    out.append(pad + head)
                    write(body)
                out.append(pad + "}")
            elif isinstance(text, tuple) and isinstance(text[1], list):
                out.append(pad + text[0])
                write(text[1])
                out.append(pad + "}")
            elif isinstance(text, tuple):
                mnemonic, target, offset = text
                out.append(f"{pad}{mnemonic} {names[target]}" if target in names else f"{pad}{mnemonic} {offset:+d}")
            else:
                out.append(pad + text)

    write(items)
    if len(data) in names:
        out.append(f"{names[len(data)]}:")
    return "\n".join(out) + "\n"


def name_text(name, may_be_empty=False):
    text = name.decode("utf-8", "replace")
    if re.fullmatch(r"[A-Za-z_$][\w$]*", text) and text.lower() not in ("registers", "preload", "suppress",
                                                                          "flags", "catch", "finally"):
        return text
    if not name and may_be_empty:
        return '""'
    return quote(name)


if __name__ == "__main__":
    # avm1asm.py FILE.asm: the bytes in hex; avm1asm.py -d HEX: the text.
    if sys.argv[1:2] == ["-d"]:
        sys.stdout.write(disassemble(bytes.fromhex("".join(sys.argv[2:]))))
    else:
        with open(sys.argv[1], encoding="utf-8") as f:
            print(assemble(f.read()).hex(" "))
