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
from harness import is_black  # noqa: E402
from screens_support import (Game, game_files, highscores, marker_at, press, read, select, to_menu,  # noqa: E402
                             in_play, type_text, wait_marker, wait_play, white)

GAME_OVER = (255, 235, 420, 270)        # "Game Over" at (260, 240)
CONGRATULATIONS = (215, 115, 440, 145)  # at (220, 120)
WRITE_NAME = (215, 235, 440, 265)       # "Write your name" at (220, 240)
TYPED = (215, 285, 460, 315)            # the name so far at (220, 290)
NAME_COLUMN = 96, 300                   # table names at x 100
HIGHSCORE = 4
NAME = "zed"
DEFAULT = [("Quorvel", 100, 110 + 35 * i, 700 - 100 * i, lvl) for i, lvl in enumerate((9, 7, 5, 4, 3, 2, 1))]


def on_black(pic, rect, least=150):
    return pic.fraction(is_black) > 0.9 and pic.count(white, rect) > least


def mask(pic, x0, y0, w, h):
    return frozenset((x - x0, y - y0) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if white(pic.pixel(x, y)))


def table_name(pic, row):
    """The white pixels of the table's name column in `row`, relative to its (100, y)."""
    return mask(pic, 100, 110 + 35 * row, 200, 26)


def show_table(g):
    select(g, HIGHSCORE)
    press(g, "Return")
    pic = g.wait_for(lambda p: marker_at(p) is None and p.count(lambda q: q[0] > 200 and q[1] < 60 and q[2] > 200,
                                                                   (96, 76, 560, 104)) > 200, 5)
    assert pic, "the Highscore item showed no table headers"
    return pic


def leave_table(g):
    press(g, "Escape")
    assert wait_marker(g, HIGHSCORE, timeout=4), "Escape did not return from the table to the menu on Highscore"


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
        # Right whenever play shows: into the exit five cells away, then off the edge at the
        # start of every life. Never held long, so that no key repeat reaches "Game Over".
        deadline = time.time() + 45
        while time.time() < deadline and g.running():
            pic = g.shot()
            if on_black(pic, GAME_OVER):
                break
            if in_play(pic):
                press(g, "Right", hold=0.6)
        else:
            raise AssertionError("no \"Game Over\" after three lives in the falling level")
        time.sleep(0.3)
        press(g, "space")
        pic = g.wait_for(lambda p: on_black(p, CONGRATULATIONS) and on_black(p, WRITE_NAME), 5)
        assert pic, "no name entry after Game Over"
        assert pic.count(white, TYPED) == 0, "the name does not start empty"
        type_text(g, NAME)
        typed = g.wait_for(lambda p: p.count(white, TYPED) > 60, 3)
        assert typed, "the typed name is not shown"
        time.sleep(0.3)
        typed = g.shot()
        entered = mask(typed, 220, 290, 200, 26)
        press(g, "Return")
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
