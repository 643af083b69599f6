"""The games, read from the launcher's own catalogue (launcher/Catalogue.h),
so that the generators make the movies and pictures the program asks for.

Each generator keeps its own per-game table (sizes, drawings) keyed by the
movie name and checks it against the catalogue with `covers`.
"""

import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
CATALOGUE = os.path.join(HERE, "..", "..", "launcher", "Catalogue.h")

# A row of the table: {number, "picture", "caption", "movie"}.
ROW = re.compile(r'\{\s*(\d+)\s*,\s*"([^"]*)"\s*,\s*"([^"]*)"\s*,\s*"([^"]*)"\s*\}')


class Game:
    def __init__(self, number, picture, caption, movie):
        self.number, self.picture, self.caption, self.movie = number, picture, caption, movie


def games(path=CATALOGUE):
    with open(path, encoding="utf-8") as f:
        source = f.read()
    declared = re.search(r"std::array<GameEntry,\s*(\d+)>", source)
    if not declared:
        raise SystemExit(f"{path}: no std::array<GameEntry, N> table of games")
    rows = [Game(int(n), picture, caption, movie) for n, picture, caption, movie in ROW.findall(source)]
    if len(rows) != int(declared.group(1)) or [g.number for g in rows] != list(range(1, len(rows) + 1)):
        raise SystemExit(f"{path}: expected games 1 to {declared.group(1)} in order")
    return rows


def covers(table, what):
    """Stops the generator when `table` (keyed by movie name) and the
    catalogue name different games."""
    wanted = {g.movie for g in games()}
    missing, extra = wanted - set(table), set(table) - wanted
    if missing or extra:
        raise SystemExit(f"{what} does not match the catalogue: missing {sorted(missing)}, "
                         f"not in the catalogue {sorted(extra)}")
