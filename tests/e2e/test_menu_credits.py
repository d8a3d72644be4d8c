"""The credits from the menu: lines roll upwards through the window of rows 160 to 359 over
the still backdrop, and Escape ends the roll back in the menu with the marker still on
"Credits" (the Escape is not seen again by the menu)."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import Game, label_pixels, press, select, to_menu, wait_marker, white  # noqa: E402

BAND = (0, 160, 640, 360)
CREDITS = 5


def top_white_row(pic, still):
    """The highest row of the window with white text on it: white pixels the still backdrop does
    not have (the backdrop level may hold white pixels of its own)."""
    for y in range(BAND[1], BAND[3]):
        row = zip(pic.pixels(0, y, 640, y + 1), still.pixels(0, y, 640, y + 1))
        if sum(1 for p, q in row if white(p) and not white(q)) >= 3:
            return y
    return None


def differing(a, b, rect):
    x0, y0, x1, y1 = rect
    return sum(1 for p, q in zip(a.pixels(x0, y0, x1, y1), b.pixels(x0, y0, x1, y1)) if p != q)


def credits_roll_and_escape(game_dir):
    with Game(game_dir, sound=False) as g:
        to_menu(g)
        select(g, CREDITS)
        press(g, "Return")
        # The roll starts with an empty window over the backdrop alone: no menu texts.
        no_menu = lambda p: label_pixels(p, 0, 250, 350) < 20 and label_pixels(p, 6, 250, 350) < 20  # noqa: E731
        still = g.wait_for(no_menu, 3, interval=0.02)
        assert still, "the menu stayed on screen"
        first = g.wait_for(lambda p: p.count(white, BAND) > 100 + still.count(white, BAND), 5, interval=0.02)
        assert first, "no credits line rolled into the window"
        top = top_white_row(first, still)
        time.sleep(0.6)
        later = g.shot()
        now = top_white_row(later, still)
        assert now is not None and now < top - 10, "the lines did not move up (%r, then %r)" % (top, now)
        time.sleep(2.0)
        rolling = g.shot()
        assert rolling.count(white, BAND) > 300 + still.count(white, BAND), "little text in the window"
        # Outside the window the picture stays the still backdrop.
        for rect in ((0, 0, 640, 160), (0, 360, 640, 480)):
            assert differing(still, rolling, rect) < 50, "text outside the window %r" % (rect,)
        press(g, "Escape")
        pic = wait_marker(g, CREDITS, timeout=4)
        assert pic, "Escape did not end the credits in the menu on \"Credits\""
        time.sleep(0.5)
        assert g.running() and wait_marker(g, CREDITS, timeout=1), "the menu took the Escape as well"


if __name__ == "__main__":
    harness.main([("credits_roll_and_escape", credits_roll_and_escape)])
