"""The intro at start-up: the studio name and "Presents" come out of black in palette colour
200 (white once the hero walks), "KIPO" follows and the menu comes by itself; a key during
the first walk skips the rest at once."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import is_black, menu_shown, scaled_like, to_8bit  # noqa: E402
from screens_support import Game, press, white  # noqa: E402

STUDIO = (215, 45, 340, 80)     # "Quorvel" at (220, 50)
PRESENTS = (255, 95, 390, 130)  # "Presents" at (260, 100)
TITLE = (264, 180, 380, 215)    # "KIPO" at (269, 185)


def intro_frame(colour):
    """Both texts in the given colour (or white), everything else black."""
    def test(pic):
        like = lambda p: not is_black(p) and (white(p) or scaled_like(p, colour))  # noqa: E731
        return (pic.count(like, STUDIO) > 300 and pic.count(like, PRESENTS) > 300 and
                pic.fraction(is_black) > 0.98)
    return test


def title_on_black(pic):
    return pic.fraction(is_black) > 0.95 and pic.count(white, TITLE) > 250


def key_skips_the_intro(game_dir):
    colour = to_8bit(harness.palette(game_dir)[200])
    with Game(game_dir, sound=False) as g:
        g.start()
        g.find_window()
        g.focus()
        assert g.wait_for(intro_frame(colour), 15, interval=0.02), "no studio name and \"Presents\" on black"
        press(g, "space")
        t0 = time.time()
        while time.time() - t0 < 4:
            pic = g.shot()
            assert not title_on_black(pic), "\"KIPO\" appeared: the key did not skip the intro"
            if menu_shown(pic):
                break
        else:
            raise AssertionError("the menu did not follow the skipped intro")


def intro_runs_by_itself(game_dir):
    colour = to_8bit(harness.palette(game_dir)[200])
    with Game(game_dir, sound=False) as g:
        g.start()
        g.find_window()
        t0 = time.time()
        assert g.wait_for(intro_frame(colour), 15, interval=0.02), "no studio name and \"Presents\" on black"
        assert g.wait_for(title_on_black, 10), "\"KIPO\" never appeared"
        assert g.wait_for(menu_shown, 15), "the menu did not follow the intro"
        # The walks, 2.2 s and 1.5 s at 200 pixels a second, and 2.4 s of waits.
        assert time.time() - t0 > 4.5, "the intro was over in %.1f s" % (time.time() - t0)


if __name__ == "__main__":
    harness.main([("key_skips_the_intro", key_skips_the_intro),
                  ("intro_runs_by_itself", intro_runs_by_itself)])
