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


if __name__ == "__main__":
    unittest.main()
