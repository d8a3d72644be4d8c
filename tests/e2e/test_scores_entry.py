"""A game that ends with a high score: the first level is won at once with about 350 points
(fixture exit_run), the second drops the hero off the screen at its first step of every life
(fixture fall).
After "Game Over" the typed name is stored in row 4 of hisc.dat, shown by the menu's
Highscore table, and is still there after a restart."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import (TYPED, Game, enter_name, game_files, highscores, marker_at, press, read,  # noqa: E402
                             select, to_menu, wait_marker, wait_play, walk_until_game_over, white,
                             white_mask)

HIGHSCORE = 4
NAME = "zed"
DEFAULT = [("Quorvel", 100, 110 + 35 * i, 700 - 100 * i, lvl) for i, lvl in enumerate((9, 7, 5, 4, 3, 2, 1))]


def table_name(pic, row):
    """The white pixels of the table's name column in `row`, relative to its (100, y)."""
    return white_mask(pic, (100, 110 + 35 * row, 300, 136 + 35 * row))


def show_table(g):
    select(g, HIGHSCORE)
    press(g, "Return")
    pic = g.wait_for(lambda p: marker_at(p) is None and p.count(lambda q: q[0] > 200 and q[1] < 60 and q[2] > 200,
                                                                   (96, 76, 560, 104)) > 200, 5)
    assert pic, "the Highscore item showed no table headers"
    return pic


def leave_table(g):
    press(g, "Escape")
    assert wait_marker(g, HIGHSCORE, timeout=4), "Escape did not return from the table to the menu"
    time.sleep(0.3)
    assert wait_marker(g, HIGHSCORE, timeout=1), "the menu took the Escape that left the table as well"


def name_entered_and_kept(game_dir):
    kw = game_files(game_dir, {0: "exit_run.txt", 1: "fall.txt"})
    with Game(game_dir, sound=False, **kw) as g:
        to_menu(g)
        before = show_table(g)
        defaults = [table_name(before, r) for r in range(7)]
        assert len(set(defaults)) == 1 and len(defaults[0]) > 100, "the default table does not show seven alike names"
        leave_table(g)

        select(g, 0)
        press(g, "Return")  # New game
        assert wait_play(g), "New game did not reach play"
        entry = walk_until_game_over(g)
        assert entry, "no name entry after Game Over"
        assert entry.count(white, TYPED) == 0, "the name does not start empty"
        entered = enter_name(g, NAME + "q", backspaces=1)
        assert wait_marker(g, 0, timeout=10), "the menu did not follow the name entry"

        rows = highscores(os.path.join(g.folder, "hisc.dat"))
        name, x, y, points, level = rows[HIGHSCORE]
        assert (name, x, y, level) == (NAME, 100, 250, 2), "row 4 of hisc.dat is %r" % (rows[HIGHSCORE],)
        assert 300 < points < 400, "the score %d is not the 350-second tally" % points
        expected = DEFAULT[:4] + [rows[HIGHSCORE]] + [(n, 100, 110 + 35 * (i + 1), p, lv)
                                                      for i, (n, _, _, p, lv) in enumerate(DEFAULT[4:6], start=4)]
        assert rows == expected, "hisc.dat holds %r" % (rows,)

        table = show_table(g)
        assert table_name(table, HIGHSCORE) == entered, "row 4 of the table does not show the typed name"
        for r in (0, 3, 5, 6):
            assert table_name(table, r) == defaults[0], "row %d of the table changed" % r
        leave_table(g)
        hisc = read(os.path.join(g.folder, "hisc.dat"))

    with Game(game_dir, sound=False, files={"hisc.dat": hisc}) as g:
        to_menu(g)
        table = show_table(g)
        assert table_name(table, HIGHSCORE) == entered, "after a restart row 4 does not show the typed name"
        assert table_name(table, 5) == defaults[0], "after a restart row 5 is not the moved default"
        leave_table(g)


if __name__ == "__main__":
    harness.main([("name_entered_and_kept", name_entered_and_kept)])
