#!/usr/bin/python3
"""Writes small movies into the folder given, as the fuzz target's seeds:
together they hold every tag the player reads, in the forms that take a
different path through the reader (each fill kind, line style 2, morph
gradients, the three lossless formats, JPEG tables, alpha planes, fonts
1-3 with font info, both text versions, edit text with every field,
buttons 1-2 with condition actions, PlaceObject 1-3 with clip actions and
filters, sprites, labels, actions, exports, and the sound tags). Deterministic."""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "tools"))
import sound  # noqa: E402
import swf  # noqa: E402
from swf import ColorTransform, Gradient, Line, Matrix, Shape, Solid  # noqa: E402

RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)
# The smallest JPEG frame a decoder would look at: SOI, a table, EOI.
JPEG_TABLES = bytes([0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x00, 0x01, 0xFF, 0xD9])
JPEG_IMAGE = bytes([0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x05, 8, 0, 1, 0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34,
                    0xFF, 0x00, 0x56, 0xFF, 0xD9])


def tag(code, body):
    return swf.tag(code, body)


def shapes():
    out = b""
    for version in (1, 2, 3, 4):
        shape = Shape([Solid(RED), Gradient("linear", [(0, RED), (255, BLUE)], swf.linear_matrix(0, 0, 20, 0)),
                       Gradient("radial", [(0, GREEN), (128, RED), (255, BLUE)], swf.radial_matrix(10, 10, 10),
                                spread=swf.SPREAD_REFLECT)],
                      [Line(1, BLUE)])
        shape.path(swf.box(0, 0, 20, 20), fill1=1, line=1)
        shape.path(swf.circle(10, 10, 5), fill0=1, fill1=2)
        out += swf.define_shape(version, shape, version, winding=version == 4)
    return out


def morph():
    start, end = Shape(), Shape()
    start.path(swf.box(0, 0, 10, 10), fill1=1)
    end.path(swf.box(5, 5, 30, 30), fill1=1)
    return swf.define_morph_shape(20, start, end, [swf.MorphFill(Solid(RED), Solid(BLUE))], (), 1)


def bitmaps():
    pixels = [[(255, 0, 0, 255), (0, 255, 0, 128)], [(0, 0, 255, 0), (10, 20, 30, 255)]]
    out = b""
    for bid, fmt in ((30, 3), (31, 4), (32, 5)):
        out += swf.define_bits_lossless(bid, 2, 2, [[p[:3] for p in row] for row in pixels], False, fmt)
    out += swf.define_bits_lossless(33, 2, 2, pixels, True, 5)
    out += swf.define_bits_lossless(34, 2, 2, pixels, True, 3)
    out += tag(8, JPEG_TABLES)
    out += tag(6, struct.pack("<H", 35) + JPEG_IMAGE)
    out += swf.define_bits_jpeg2(36, bytes([0xFF, 0xD9, 0xFF, 0xD8]) + JPEG_IMAGE)
    out += swf.define_bits_jpeg3(37, JPEG_TABLES[:-2] + JPEG_IMAGE[2:], [255, 128, 0, 7])
    out += swf.define_bits_jpeg2(38, b"\x89PNG\r\n\x1a\n" + bytes(8))
    return out


def fonts_and_text():
    glyph = Shape()
    glyph.move(0, 0, fill0=1)
    glyph.line_to(10, 0)
    glyph.line_to(10, -10)
    glyph.line_to(0, 0)
    record = glyph.encode_records(1, 1, 0)
    font1 = struct.pack("<HH", 40, 2) + record
    out = tag(10, font1)
    out += tag(13, struct.pack("<HB", 40, 4) + b"Sans" + bytes([0x0C]) + b"A")
    out += tag(62, struct.pack("<HB", 40, 4) + b"Sans" + bytes([0x00, 1]) + struct.pack("<H", 0x41))
    # DefineFont2, narrow offsets and codes, with layout and one kerning pair.
    body = struct.pack("<HBBB", 41, 0x80, 0, 1) + b"F" + struct.pack("<H", 1)
    body += struct.pack("<HH", 4, 4 + len(record)) + record + b"A"
    body += struct.pack("<hhhh", 900, 200, 10, 500) + swf.rect_twips(0, 1, -1, 0) + struct.pack("<H", 1)
    body += bytes([0x41, 0x41]) + struct.pack("<h", -20)
    out += tag(48, body)
    # DefineFont3, wide everything.
    body = struct.pack("<HBBB", 42, 0x8C, 0, 1) + b"G" + struct.pack("<H", 1)
    body += struct.pack("<II", 8, 8 + len(record)) + record + struct.pack("<H", 0x41)
    body += struct.pack("<hhhh", 900, 200, 10, 500) + swf.rect_twips(0, 1, -1, 0) + struct.pack("<H", 0)
    out += tag(75, body)
    out += swf.define_device_font(43)
    for version in (1, 2):
        records = bytes([0x8F]) + struct.pack("<H", 41) + swf.color_bytes(RED, version >= 2)
        records += struct.pack("<hhH", 20, 200, 240) + bytes([2])
        w = swf.BitWriter()
        for advance in (100, -3):
            w.unsigned(0, 4)
            w.signed(advance, 10)
        records += w.to_bytes() + bytes([0x82]) + struct.pack("<h", 400) + bytes([1])
        w = swf.BitWriter()
        w.unsigned(0, 4)
        w.signed(50, 10)
        records += w.to_bytes() + b"\0"
        out += tag(11 if version == 1 else 33, struct.pack("<H", 44 + version) + swf.rect_twips(0, 100, 0, 100) +
                   Matrix().encode() + bytes([4, 10]) + records)
    edit = struct.pack("<H", 47) + swf.rect_twips(0, 100, 0, 20) + bytes([0xFF, 0xFF]) + struct.pack("<H", 41)
    edit += b"Cls\0" + struct.pack("<H", 240) + bytes(RED + (255,)) + struct.pack("<H", 10)
    edit += bytes([2]) + struct.pack("<HHHh", 1, 2, 3, -4) + b"var\0" + b"<b>Hi</b>\0"
    out += tag(37, edit)
    out += swf.define_edit_text(48, (0, 100, 0, 20), "plain", 43, 12, BLUE)
    return out


def buttons():
    up = swf.button_record(0x0F, 1, 1, version=1)
    out = swf.define_button(50, [up], bytes([0x07]))
    out += tag(23, struct.pack("<H", 50) + ColorTransform((0.5, 1, 1, 1), (10, 0, 0, 0)).encode(False))
    rec = bytes([0x3F]) + struct.pack("<HH", 2, 1) + Matrix().encode() + ColorTransform().encode(True)
    rec += bytes([1, 1]) + bytes(9) + bytes([3])  # one blur filter, then the blend mode
    actions = struct.pack("<HBB", 6, 0x08, 0x00) + bytes([0x07, 0]) + struct.pack("<HBB", 0, 0x00, 0x41 << 1) + b"\0"
    chars = rec + b"\0"
    out += tag(34, struct.pack("<HBH", 51, 1, 2 + len(chars)) + chars + actions)
    return out


def sounds():
    """Every sound tag: each format's DefineSound, the SOUNDINFO parts, both
    stream heads with their blocks, button sounds, StartSound2."""
    tone = sound.tone(440, 0.05, 11025)
    out = swf.define_sound(70, swf.SOUND_PCM_LITTLE, swf.RATE_11K, True, False, len(tone), sound.pcm16([tone]))
    out += swf.define_sound(71, swf.SOUND_ADPCM, swf.RATE_11K, True, True, len(tone),
                            sound.adpcm_encode([tone, tone], 3))
    out += swf.define_sound(72, swf.SOUND_MP3, swf.RATE_44K, True, True, 1152, struct.pack("<h", 0) + bytes(8))
    out += swf.define_sound(73, swf.SOUND_PCM_NATIVE, swf.RATE_5K, False, False, 4, bytes([0, 64, 128, 255]))
    info = swf.sound_info(no_multiple=True, in_point=10, out_point=400, loops=2,
                          envelope=[(0, 0, 32768), (200, 32768, 0)])
    out += swf.start_sound(70, info) + swf.start_sound(71, swf.sound_info(sync_stop=True))
    out += tag(89, b"Chime\0" + swf.sound_info())
    up = swf.button_record(0x0F, 1, 1)
    out += swf.define_button2(52, [up])
    out += swf.define_button_sound(52, [None, (70, swf.sound_info()), (71, info), (73, swf.sound_info(loops=3))])
    out += swf.sound_stream_head(swf.SOUND_ADPCM, swf.RATE_11K, True, False, 1102, version=1)
    out += swf.sound_stream_block(sound.adpcm_encode([tone[:1102]], 4))
    return out


def mp3_sounds():
    """An MP3 DefineSound and an MP3 stream whose blocks cut through frames,
    from the fixture lame made (8 kHz mono, MPEG-2.5)."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "sounds",
                           "mp3_8000_m.mp3"), "rb") as f:
        coded = f.read()
    out = swf.define_sound(74, swf.SOUND_MP3, swf.RATE_11K, True, False, 4000, struct.pack("<h", 100) + coded)
    out += swf.start_sound(74, swf.sound_info())
    out += swf.sound_stream_head(swf.SOUND_MP3, swf.RATE_11K, True, False, 800)
    frames = [swf.sound_stream_block(struct.pack("<Hh", 800, 50) + coded[at:at + 300]) + swf.show_frame()
              for at in range(0, len(coded), 300)]
    return out + b"".join(frames)


def clip_actions(version):
    width = "<I" if version >= 6 else "<H"
    body = struct.pack("<H", 0) + struct.pack(width, 0x020001 if version >= 6 else 0x0001)
    body += struct.pack(width, 0x0001) + struct.pack("<I", 2) + bytes([0x07, 0])
    if version >= 6:
        body += struct.pack(width, 0x020000) + struct.pack("<I", 3) + bytes([0x41, 0x07, 0])
    return body + struct.pack(width, 0)


def controls(version):
    out = tag(4, struct.pack("<HH", 1, 1) + Matrix.translate(5, 5).encode() + ColorTransform((1, 0.5, 1, 1)).encode(False))
    fields = struct.pack("<H", 2) + Matrix.scale(2).encode() + ColorTransform((1, 1, 1, 0.5)).encode(True)
    fields += struct.pack("<H", 300) + b"clip\0" + struct.pack("<H", 9) + clip_actions(version)
    out += tag(26, bytes([0xFE]) + struct.pack("<H", 2) + fields)
    po3 = bytes([0x06 | 0x01, 0x08 | 0x04 | 0x02 | 0x01]) + struct.pack("<H", 3) + b"Cls\0" + struct.pack("<H", 3)
    po3 += Matrix.rotate(30).encode() + bytes([1, 2]) + bytes(15) + bytes([3, 1])
    out += tag(70, po3)
    out += tag(5, struct.pack("<HH", 1, 1)) + tag(28, struct.pack("<H", 2))
    out += tag(43, b"start\0\1") + tag(9, bytes(RED)) + tag(12, bytes([0x07, 0]))
    out += tag(59, struct.pack("<H", 60) + bytes([0x07, 0]))
    out += tag(56, struct.pack("<H", 2) + struct.pack("<H", 60) + b"clip\0" + struct.pack("<H", 50) + b"btn\0")
    return out


def movie(version, body, compressed=False):
    head = swf.header_fields(100, 100, 12, 2)
    return swf.assemble(compressed, version, head + body + swf.end())


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    sprite = swf.define_sprite(60, [swf.place_object2(1, 1), swf.remove_object2(1) + tag(43, b"two\0")])
    seeds = {
        "shapes": movie(8, shapes() + swf.show_frame()),
        "morph": movie(6, morph() + swf.place_object2(1, 20, ratio=30000) + swf.show_frame()),
        "bitmaps": movie(8, bitmaps() + swf.show_frame()),
        "text": movie(8, fonts_and_text() + swf.show_frame()),
        "buttons": movie(8, buttons() + swf.show_frame()),
        "sounds": movie(6, shapes() + sounds() + swf.show_frame() + swf.sound_stream_block(bytes(300)) +
                        swf.show_frame()),
        "mp3": movie(6, mp3_sounds()),
        "controls5": movie(5, shapes() + sprite + controls(5) + swf.show_frame()),
        "controls8": movie(8, sprite + controls(8) + swf.show_frame() + swf.show_frame()),
        "compressed": movie(8, shapes() + controls(8) + swf.show_frame(), compressed=True),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, "seed-" + name + ".swf"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
