#!/usr/bin/python3
"""Prints a movie's tags as a player would read them back: the header, each
tag's code and length, and decoded shapes, placements, sprites, buttons and
texts. A check on what swf.py writes, read independently of it. With
--actions the action records of frames, buttons and clip events are
disassembled (by avm1asm, in the text it assembles).

    python3 assets/tools/swfdump.py MOVIE.swf [--edges] [--actions]
"""

import struct
import sys
import zlib

import avm1asm

NAMES = {0: "End", 1: "ShowFrame", 2: "DefineShape", 4: "PlaceObject", 5: "RemoveObject",
         7: "DefineButton", 9: "SetBackgroundColor", 10: "DefineFont", 11: "DefineText",
         12: "DoAction", 20: "DefineBitsLossless", 21: "DefineBitsJPEG2", 22: "DefineShape2",
         26: "PlaceObject2", 28: "RemoveObject2", 32: "DefineShape3", 33: "DefineText2",
         34: "DefineButton2", 35: "DefineBitsJPEG3", 36: "DefineBitsLossless2", 37: "DefineEditText",
         39: "DefineSprite", 43: "FrameLabel", 46: "DefineMorphShape", 48: "DefineFont2",
         69: "FileAttributes", 70: "PlaceObject3", 75: "DefineFont3", 83: "DefineShape4",
         84: "DefineMorphShape2", 56: "ExportAssets", 59: "DoInitAction"}

SHOW_ACTIONS = False


def actions_text(code, indent):
    """The records before the closing ActionEnd, one a line."""
    if not SHOW_ACTIONS:
        return f" actions {len(code)} bytes"
    if code.endswith(b"\0"):
        code = code[:-1]
    return "".join(f"\n{indent}    | {line}" for line in avm1asm.disassemble(code).splitlines())


def clip_actions_text(r, body, version, indent):
    wide = version >= 6
    r.u16()
    r.u32() if wide else r.u16()
    out = ""
    while True:
        events = r.u32() if wide else r.u16()
        if not events:
            return out
        size = r.u32()
        at = r.at
        key = ""
        if events & 0x20000:
            key = f" key {body[at]}"
            at += 1
        out += f"\n{indent}  on events 0x{events:x}{key}" + actions_text(body[at:r.at + size], indent + "  ")
        r.bit = (r.at + size) * 8


class Bits:
    def __init__(self, data, at=0):
        self.data, self.bit = data, at * 8

    def u(self, n):
        v = 0
        for _ in range(n):
            if self.bit // 8 >= len(self.data):
                raise ValueError("read past the end")
            v = v << 1 | (self.data[self.bit // 8] >> (7 - self.bit % 8)) & 1
            self.bit += 1
        return v

    def s(self, n):
        v = self.u(n)
        return v - (1 << n) if n and v >> (n - 1) else v

    def align(self):
        self.bit = (self.bit + 7) // 8 * 8

    @property
    def at(self):
        self.align()
        return self.bit // 8

    def byte(self):
        self.align()
        return self.u(8)

    def u16(self):
        self.align()
        v = struct.unpack_from("<H", self.data, self.bit // 8)[0]
        self.bit += 16
        return v

    def u32(self):
        self.align()
        v = struct.unpack_from("<I", self.data, self.bit // 8)[0]
        self.bit += 32
        return v

    def rect(self):
        self.align()
        n = self.u(5)
        return tuple(self.s(n) for _ in range(4))

    def matrix(self):
        self.align()
        a = d = 1.0
        b = c = 0.0
        if self.u(1):
            n = self.u(5)
            a, d = self.s(n) / 65536, self.s(n) / 65536
        if self.u(1):
            n = self.u(5)
            b, c = self.s(n) / 65536, self.s(n) / 65536
        n = self.u(5)
        tx, ty = (self.s(n), self.s(n)) if n else (0, 0)
        self.align()
        return (round(a, 4), round(b, 4), round(c, 4), round(d, 4), tx, ty)

    def cxform(self, alpha):
        self.align()
        has_add, has_mult, n = self.u(1), self.u(1), self.u(4)
        k = 4 if alpha else 3
        mult = tuple(self.s(n) for _ in range(k)) if has_mult else None
        add = tuple(self.s(n) for _ in range(k)) if has_add else None
        self.align()
        return mult, add

    def string(self):
        self.align()
        end = self.data.index(0, self.bit // 8)
        text = self.data[self.bit // 8:end].decode("latin-1")
        self.bit = (end + 1) * 8
        return text


def fill_styles(r, version, morph=False):
    count = r.byte()
    if count == 0xFF:
        count = r.u16()
    out = []
    for _ in range(count):
        kind = r.byte()
        colors = 2 if morph else 1
        if kind == 0:
            out.append(("solid", [tuple(r.byte() for _ in range(4 if version >= 3 else 3)) for _ in range(colors)]))
        elif kind in (0x10, 0x12, 0x13):
            ms = [r.matrix() for _ in range(colors)]
            head = r.byte()
            stops = [[(r.byte(), tuple(r.byte() for _ in range(4 if version >= 3 else 3))) for _ in range(colors)]
                     for _ in range(head & 15)]
            focal = [struct.unpack("<h", bytes([r.byte(), r.byte()]))[0] / 256 for _ in range(colors)] if kind == 0x13 else None
            out.append(({0x10: "linear", 0x12: "radial", 0x13: "focal"}[kind], ms, head >> 4, stops, focal))
        elif 0x40 <= kind <= 0x43:
            out.append(("bitmap%x" % kind, r.u16(), [r.matrix() for _ in range(colors)]))
        else:
            raise ValueError(f"fill type {kind:#x}")
    return out


def line_styles(r, version, morph=False):
    count = r.byte()
    if count == 0xFF:
        count = r.u16()
    out = []
    for _ in range(count):
        widths = [r.u16() for _ in range(2 if morph else 1)]
        if version >= 4:
            flags = r.u16()
            if (flags >> 4) & 3 == 2:
                r.u16()
            if flags & 0x0800:
                out.append(("line-fill", widths, fill_styles_one(r, version, morph)))
                continue
        out.append(("line", widths, [tuple(r.byte() for _ in range(4 if version >= 3 else 3))
                                     for _ in range(2 if morph else 1)]))
    return out


def fill_styles_one(r, version, morph):
    fake = bytes([1]) + r.data[r.at:]
    sub = Bits(fake)
    style = fill_styles(sub, version, morph)
    r.bit += (sub.at - 1) * 8
    return style


def shape_records(r, version, with_styles=True):
    """Decoded records: ("move", x, y, fill0, fill1, line) / ("edge", x0, y0, [cx, cy,] x, y)."""
    fb, lb = r.u(4), r.u(4)
    x = y = 0
    out = []
    while True:
        if r.u(1) == 0:
            flags = r.u(5)
            if flags == 0:
                break
            new, line, f1, f0, move = (flags >> 4) & 1, (flags >> 3) & 1, (flags >> 2) & 1, (flags >> 1) & 1, flags & 1
            rec = {}
            if move:
                n = r.u(5)
                x, y = r.s(n), r.s(n)
                rec["move"] = (x, y)
            if f0:
                rec["fill0"] = r.u(fb)
            if f1:
                rec["fill1"] = r.u(fb)
            if line:
                rec["line"] = r.u(lb)
            if new:
                rec["fills"] = fill_styles(r, version)
                rec["lines"] = line_styles(r, version)
                fb, lb = r.u(4), r.u(4)
            out.append(("style", rec))
        elif r.u(1):
            n = r.u(4) + 2
            if r.u(1):
                dx, dy = r.s(n), r.s(n)
            elif r.u(1):
                dx, dy = 0, r.s(n)
            else:
                dx, dy = r.s(n), 0
            out.append(("line", x, y, x + dx, y + dy))
            x, y = x + dx, y + dy
        else:
            n = r.u(4) + 2
            cdx, cdy, adx, ady = (r.s(n) for _ in range(4))
            out.append(("curve", x, y, x + cdx, y + cdy, x + cdx + adx, y + cdy + ady))
            x, y = x + cdx + adx, y + cdy + ady
    r.align()
    return out


def filter_list(r):
    """PlaceObject3's filters as (name, fields) pairs; fixed-point fields as numbers."""
    def fixed():
        return round(struct.unpack("<i", bytes(r.byte() for _ in range(4)))[0] / 65536, 3)

    def fixed8():
        return round(struct.unpack("<h", bytes(r.byte() for _ in range(2)))[0] / 256, 3)

    def single():
        return round(struct.unpack("<f", bytes(r.byte() for _ in range(4)))[0], 4)

    def rgba():
        return tuple(r.byte() for _ in range(4))

    def shadow_flags(bits_passes):
        names = ["inner", "knockout", "composite"] + (["ontop"] if bits_passes == 4 else [])
        flags = {n: r.u(1) for n in names}
        flags["passes"] = r.u(bits_passes)
        return flags

    out = []
    for _ in range(r.byte()):
        kind = r.byte()
        if kind == 0:
            f = {"color": rgba(), "blur": (fixed(), fixed()), "angle": fixed(), "distance": fixed(),
                 "strength": fixed8(), **shadow_flags(5)}
            out.append(("dropshadow", f))
        elif kind == 1:
            f = {"blur": (fixed(), fixed()), "passes": r.u(5)}
            r.u(3)
            out.append(("blur", f))
        elif kind == 2:
            f = {"color": rgba(), "blur": (fixed(), fixed()), "strength": fixed8(), **shadow_flags(5)}
            out.append(("glow", f))
        elif kind == 3:
            f = {"colors": (rgba(), rgba()), "blur": (fixed(), fixed()), "angle": fixed(), "distance": fixed(),
                 "strength": fixed8(), **shadow_flags(4)}
            out.append(("bevel", f))
        elif kind in (4, 7):
            n = r.byte()
            colors = [rgba() for _ in range(n)]
            ratios = [r.byte() for _ in range(n)]
            f = {"colors": colors, "ratios": ratios, "blur": (fixed(), fixed()), "angle": fixed(),
                 "distance": fixed(), "strength": fixed8(), **shadow_flags(4)}
            out.append(("gradientglow" if kind == 4 else "gradientbevel", f))
        elif kind == 5:
            w, h = r.byte(), r.byte()
            f = {"size": (w, h), "divisor": single(), "bias": single(),
                 "matrix": [single() for _ in range(w * h)], "default": rgba()}
            r.u(6)
            f["clamp"], f["preserve_alpha"] = r.u(1), r.u(1)
            out.append(("convolution", f))
        elif kind == 6:
            out.append(("colormatrix", [single() for _ in range(20)]))
        else:
            raise ValueError(f"filter kind {kind}")
    return out


def describe_tag(code, body, version, edges, indent=""):
    r = Bits(body)
    name = NAMES.get(code, f"tag {code}")
    line = f"{indent}{name} ({len(body)} bytes)"
    if code in (2, 22, 32, 83):
        sv = {2: 1, 22: 2, 32: 3, 83: 4}[code]
        sid, bounds = r.u16(), r.rect()
        if sv == 4:
            r.rect()
            r.byte()
        fills, lines = fill_styles(r, sv), line_styles(r, sv)
        recs = shape_records(r, sv)
        line += f" id {sid} bounds {bounds} fills {fills} lines {lines} records {len(recs)}"
        if edges:
            line += "".join(f"\n{indent}    {rec}" for rec in recs)
        assert r.at == len(body), f"{len(body) - r.at} bytes left in the shape"
    elif code in (26, 70):
        flags = r.byte()
        flags3 = r.byte() if code == 70 else 0
        depth = r.u16()
        parts = [f"depth {depth}"]
        if flags3 & 8 or (flags3 & 16 and flags & 2):
            parts.append(f"class {r.string()!r}")
        if flags & 2:
            parts.append(f"char {r.u16()}")
        if flags & 4:
            parts.append(f"matrix {r.matrix()}")
        if flags & 8:
            parts.append(f"cxform {r.cxform(True)}")
        if flags & 16:
            parts.append(f"ratio {r.u16()}")
        if flags & 32:
            parts.append(f"name {r.string()!r}")
        if flags & 64:
            parts.append(f"clip {r.u16()}")
        if flags3 & 1:
            parts.append(f"filters {filter_list(r)}")
        if flags3 & 2:
            parts.append(f"blend {r.byte()}")
        if flags3 & 4:
            parts.append(f"cache {r.byte()}")
        if flags3 & 32:
            parts.append(f"visible {r.byte()}")
        if flags3 & 64:
            parts.append(f"background {tuple(r.byte() for _ in range(4))}")
        line += (" move " if flags & 1 else " ") + " ".join(parts)
        if flags & 0x80:
            line += clip_actions_text(r, body, version, indent)
        assert r.at == len(body), "bytes left in the placement"
    elif code == 39:
        sid, frames = r.u16(), r.u16()
        line += f" id {sid} frames {frames}"
        line += "".join("\n" + t for t in walk_tags(body, 4, version, edges, indent + "    "))
    elif code == 34:
        bid, _, offset = r.u16(), r.byte(), r.u16()
        line += f" id {bid} action offset {offset}"
        while True:
            flags = r.byte()
            if flags == 0:
                break
            char, depth, m = r.u16(), r.u16(), r.matrix()
            cx = r.cxform(True)
            line += f"\n{indent}    states {flags:04b} char {char} depth {depth} matrix {m} cxform {cx}"
        at = 3 + offset if offset else len(body)
        while at < len(body):
            size, cond = struct.unpack_from("<HH", body, at)
            cond = (cond & 0xFF) << 8 | cond >> 8
            end = at + size if size else len(body)
            line += f"\n{indent}    on condition 0x{cond:04x}" + actions_text(body[at + 4:end], indent + "  ")
            at = end
    elif code == 12:
        line += actions_text(body, indent)
    elif code == 59:
        line += f" sprite {r.u16()}" + actions_text(body[2:], indent)
    elif code == 56:
        count = r.u16()
        line += " " + ", ".join(f"{r.u16()} as {r.string()!r}" for _ in range(count))
    elif code == 46 or code == 84:
        sid, sb, eb = r.u16(), r.rect(), r.rect()
        if code == 84:
            r.rect(), r.rect(), r.byte()
        offset = r.u32()
        end_at = r.at + offset
        fills, lines = fill_styles(r, 3, True), line_styles(r, 4 if code == 84 else 3, True)
        start = shape_records(r, 3)
        assert r.at == end_at, "morph offset does not point at the end edges"
        end = shape_records(r, 3)
        line += f" id {sid} fills {fills} lines {lines} start edges {len(start)} end edges {len(end)}"
        if edges:
            line += "".join(f"\n{indent}    {a}  ->  {b}" for a, b in zip(
                [x for x in start if x[0] != "style" or "move" in x[1]], end))
    elif code in (48, 75):
        fid, flags, _, n = r.u16(), r.byte(), r.byte(), r.byte()
        fname = body[5:5 + n].decode("latin-1")
        count = struct.unpack_from("<H", body, 5 + n)[0]
        line += f" id {fid} {fname!r} glyphs {count} flags {flags:08b}"
        base = 7 + n
        wide = flags & 8
        offs = [struct.unpack_from("<I" if wide else "<H", body, base + i * (4 if wide else 2))[0]
                for i in range(count + 1)] if count else []
        for i in range(count):
            g = Bits(body, base + offs[i])
            recs = shape_records(g, 1)
            assert g.at <= base + offs[i + 1], "glyph runs into the next"
        if count:
            codes_at = base + offs[count]
            chars = "".join(chr(struct.unpack_from("<H", body, codes_at + 2 * i)[0]) for i in range(count))
            line += f" chars {chars!r}"
    elif code in (11, 33):
        tid, bounds, m = r.u16(), r.rect(), r.matrix()
        gb, ab = r.byte(), r.byte()
        line += f" id {tid} bounds {bounds} matrix {m}"
        while True:
            flags = r.byte()
            if flags == 0:
                break
            font = r.u16() if flags & 8 else None
            color = tuple(r.byte() for _ in range(4 if code == 33 else 3)) if flags & 4 else None
            x = struct.unpack("<h", struct.pack("<H", r.u16()))[0] if flags & 1 else None
            y = struct.unpack("<h", struct.pack("<H", r.u16()))[0] if flags & 2 else None
            h = r.u16() if flags & 8 else None
            count = r.byte()
            glyphs = [(r.u(gb), r.s(ab)) for _ in range(count)]
            r.align()
            line += f"\n{indent}    font {font} colour {color} at {x},{y} height {h} glyphs {glyphs}"
    elif code in (20, 36):
        bid, fmt, w, h = struct.unpack_from("<HBHH", body)
        extra = 1 if fmt == 3 else 0
        data = zlib.decompress(body[7 + extra:])
        line += f" id {bid} format {fmt} {w}x{h} inflated {len(data)}"
    elif code == 43:
        line += f" {r.string()!r}"
    elif code == 9:
        line += f" {tuple(body)}"
    elif code == 37:
        tid, bounds = r.u16(), r.rect()
        line += f" id {tid} bounds {bounds} flags {body[r.at]:08b} {body[r.at + 1]:08b}"
    return line


def walk_tags(data, at, version, edges, indent=""):
    lines = []
    while at < len(data):
        if at + 2 > len(data):
            lines.append(f"{indent}!! tag header cut")
            break
        word = struct.unpack_from("<H", data, at)[0]
        code, length = word >> 6, word & 0x3F
        at += 2
        if length == 0x3F:
            length = struct.unpack_from("<I", data, at)[0]
            at += 4
        if at + length > len(data):
            lines.append(f"{indent}!! {NAMES.get(code, code)} runs past the end")
            break
        lines.append(describe_tag(code, data[at:at + length], version, edges, indent))
        at += length
        if code == 0:
            break
    return lines


def dump(path, edges=False):
    with open(path, "rb") as f:
        raw = f.read()
    sig, version, length = raw[:3], raw[3], struct.unpack_from("<I", raw, 4)[0]
    data = raw[:8] + (zlib.decompressobj().decompress(raw[8:]) if sig == b"CWS" else raw[8:])
    r = Bits(data, 8)
    stage = r.rect()
    rate, frames = struct.unpack_from("<HH", data, r.at)
    print(f"{sig.decode()} version {version} length {length} (read {len(data)}) stage {stage} "
          f"rate {rate / 256} frames {frames}")
    for line in walk_tags(data, r.at + 4, version, edges):
        print(line)


if __name__ == "__main__":
    SHOW_ACTIONS = "--actions" in sys.argv
    dump(sys.argv[1], "--edges" in sys.argv)
