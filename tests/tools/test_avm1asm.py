"""The action assembler against the record layouts the format documents,
byte for byte, and the disassembler's text assembling back to the same
bytes."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "assets", "tools"))
import avm1asm  # noqa: E402
import swf  # noqa: E402

# (text, bytes in hex): each written out by hand from the record layouts.
ENCODINGS = [
    ("stop", "07"),
    ("gotoFrame 10", "81 02 00 0a 00"),
    ('getUrl "a", "_b"', "83 05 00 61 00 5f 62 00"),
    ("waitForFrame 4, 2", "8a 03 00 04 00 02"),
    ('setTarget "m"', "8b 02 00 6d 00"),
    ('gotoLabel "go"', "8c 03 00 67 6f 00"),
    ("waitForFrame2 1", "8d 01 00 01"),
    ("storeRegister r3", "87 01 00 03"),
    ('constantPool "a", "bc"', "88 07 00 02 00 61 00 62 63 00"),
    # Push: string, float, null, undefined, register, boolean, double
    # (high word first), integer, constant8, constant16.
    ('push "x"', "96 03 00 00 78 00"),
    ("push float:1.5", "96 05 00 01 00 00 c0 3f"),
    ("push null, undefined", "96 02 00 02 03"),
    ("push r2, true, false", "96 06 00 04 02 05 01 05 00"),
    ("push 1.5", "96 09 00 06 00 00 f8 3f 00 00 00 00"),
    ("push -2", "96 05 00 07 fe ff ff ff"),
    ("push c7, c300", "96 05 00 08 07 09 2c 01"),
    ("push prop:_alpha", "96 05 00 01 00 00 c0 40"),
    # Offsets count from the end of the jump or if.
    ("top:\njump top", "99 02 00 fb ff"),
    ("if next\nstop\nnext:", "9d 02 00 01 00 07"),
    ("getUrl2 GET", "9a 01 00 01"),
    ("getUrl2 POST target variables", "9a 01 00 c2"),
    ("gotoFrame2 play", "9f 01 00 01"),
    ("gotoFrame2 bias 3", "9f 03 00 02 03 00"),
    ("call", "9e 00 00"),
    # The body follows the record; the record's last field is its size.
    ("function f(a) {\nstop\n}", "9b 08 00 66 00 01 00 61 00 01 00 07"),
    ("function () {\n}", "9b 05 00 00 00 00 00 00"),
    ("function2 f(r1:a, b) registers 3 preload this global suppress super {\nstop\n}",
     "8e 0f 00 66 00 02 00 03 21 01 01 61 00 00 62 00 01 00 07"),
    ("with {\npop\n}", "94 02 00 01 00 17"),
    ("try {\nthrow\n} catch e {\npop\n} finally {\nstop\n}", "8f 09 00 03 01 00 01 00 01 00 65 00 2a 17 07"),
    ("try r2 {\n}", "8f 08 00 04 00 00 00 00 00 00 02"),
    ("try {\n} finally {\n}", "8f 08 00 02 00 00 00 00 00 00 00"),
    ("bytes 96 ff", "96 ff"),
    ("action 0x2d", "2d"),
    ("action 0x9f 05", "9f 01 00 05"),
]


class Encodings(unittest.TestCase):
    def test_each_record_as_the_format_lays_it_out(self):
        for text, expected in ENCODINGS:
            with self.subTest(text=text):
                self.assertEqual(avm1asm.assemble(text).hex(" "), expected)

    def test_every_named_action_has_its_code(self):
        for code, (name, _) in avm1asm.SIMPLE.items():
            self.assertEqual(avm1asm.assemble(name.upper()), bytes([code]))

    def test_labels_reach_across_blocks_and_waits_count_records(self):
        code = avm1asm.assemble(
            "waitForFrame 1, done\nfunction f() {\njump done\n}\nplay\ndone:\nstop")
        # wait (6), function (9), its body's jump (5), play (1): the wait
        # skips three records, the jump lands on stop.
        self.assertEqual(code.hex(" "), "8a 03 00 01 00 03 9b 06 00 66 00 00 00 05 00 99 02 00 01 00 06 07")


class RoundTrips(unittest.TestCase):
    def test_disassembly_assembles_to_the_same_bytes(self):
        texts = [t for t, _ in ENCODINGS] + ["""
            constantPool "trace\\n", "\\u00e9t\\xff"
            again:
            push c0, 3, 0.1, NaN, -Infinity, -0.0, int:-2147483648, double:5
            getVariable
            if again
            function2 "odd name"(r2:"a b") registers 2 flags 0x0200 { return }
            try "e" { push "t" } finally { jump again }
            action 0x99 01
            end:
        """]
        for text in texts:
            with self.subTest(text=text):
                code = avm1asm.assemble(text)
                again = avm1asm.disassemble(code)
                self.assertEqual(avm1asm.assemble(again), code, again)

    def test_damaged_code_comes_back_as_bytes(self):
        for hexed in ["96 05 00 07 01", "9b ff 00 66", "99 02 00 ff 7f 07", "96 02 00 0b 00"]:
            code = bytes.fromhex(hexed)
            self.assertEqual(avm1asm.assemble(avm1asm.disassemble(code)), code, hexed)


class Refusals(unittest.TestCase):
    def test_mistakes_are_named(self):
        for text, said in [("jump nowhere", "no label"), ("a:\na:", "twice"), ("frobnicate", "unknown action"),
                           ('push "a\\x00"', "zero byte"), ("with {\npop", "not closed"), ("}", "without"),
                           ("push 1 2", "end of the line")]:
            with self.subTest(text=text):
                with self.assertRaisesRegex(avm1asm.AsmError, said):
                    avm1asm.assemble(text)

    def test_a_version_refuses_the_actions_it_does_not_know(self):
        avm1asm.assemble("push 1\ntrace", version=4)
        for text, version in [("add2", 4), ("strictEquals", 5), ("function2 f() {\n}", 6), ("try {\n}", 6)]:
            with self.subTest(text=text):
                with self.assertRaisesRegex(avm1asm.AsmError, "needs SWF version"):
                    avm1asm.assemble(text, version=version)


class Containers(unittest.TestCase):
    """Where the records travel: the tags and structures that carry them."""

    def test_button_conditions_and_clip_events(self):
        code = avm1asm.assemble("stop")
        conds = swf.button_conditions([(swf.COND_RELEASE, code), (swf.cond_key(13), code)])
        self.assertEqual(conds.hex(" "), "06 00 08 00 07 00 00 00 00 1a 07 00")
        # Version 6 and later: 32-bit event flags, a key code after keyPress's size.
        clip = swf.clip_actions([(swf.EVENT_ENTER_FRAME, code), (swf.EVENT_KEY_PRESS, code, 32)], version=6)
        self.assertEqual(clip.hex(" "), "00 00 02 00 02 00 02 00 00 00 02 00 00 00 07 00 "
                                        "00 00 02 00 03 00 00 00 20 07 00 00 00 00 00")
        clip5 = swf.clip_actions([(swf.EVENT_LOAD, code)], version=5)
        self.assertEqual(clip5.hex(" "), "00 00 01 00 01 00 02 00 00 00 07 00 00 00")

    def test_init_action_and_exports(self):
        self.assertEqual(swf.do_init_action(5, b"\x07").hex(" "), "c4 0e 05 00 07 00")
        self.assertEqual(swf.export_assets([(3, "ab")]).hex(" "), "07 0e 01 00 03 00 61 62 00")


if __name__ == "__main__":
    unittest.main()
