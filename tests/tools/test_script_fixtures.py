"""How the script tables (tests/scripts/*.cases) are read: where a case's
expected trace ends."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "assets", "tools"))
import make_script_fixtures  # noqa: E402


class ExpectedTrace(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "t.cases")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            return {case.name: case.expect for case in make_script_fixtures.read_cases(path)}

    def test_comments_and_trailing_blank_lines_are_not_trace_lines(self):
        cases = self.read("@case first\ntrace\n@expect\n1\n\n  2\n\n@# about the next case\n"
                          "@case second\ntrace\n@expect\n\n3\n@# last words\n")
        self.assertEqual(cases, {"first": ["1", "", "  2"], "second": ["", "3"]})


class PointerSteps(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "t.cases")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            return make_script_fixtures.read_cases(path)

    def test_steps_follow_the_root_frames_so_far_and_keep_the_last_place(self):
        [case] = self.read("@case c\n@pointer move 5 6\n@pointer down\n@frame\nstop\n@pointer up 7 8\n"
                           "@expect\n")
        self.assertEqual(case.pointer, [(1, "move", 5, 6), (1, "down", 5, 6), (2, "up", 7, 8)])

    def test_a_press_with_no_place_and_a_step_inside_a_sprite_are_refused(self):
        for text in ("@case c\n@pointer down\n@expect\n",
                     "@case c\n@sprite s\n@pointer move 1 1\n@end\n@expect\n"):
            with self.assertRaises(make_script_fixtures.CaseError):
                self.read(text)


if __name__ == "__main__":
    unittest.main()
