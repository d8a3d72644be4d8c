"""Real key presses in the real window walk the hero: Right moves it right, Left back left,
and the picture turns with the direction."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import play_support as ps  # noqa: E402
from harness import Game  # noqa: E402


def hold(g, grab, hero, key, seconds):
    """Hold a key for a while; the hero's place once it has come to rest."""
    g.keydown(key)
    time.sleep(seconds)
    g.keyup(key)
    time.sleep(0.2)
    found = hero.find(grab.shot())
    assert found, "the hero is not on the screen after holding %s" % key
    return found


def walk_right_then_left(game_dir):
    hero = ps.Hero(game_dir)
    with Game(game_dir, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        grab, _ = ps.start_new_game(g, hero)
        # Open ground from the start to x 320, no enemy, the camera still.
        time.sleep(0.5)
        x0, y0, _ = hero.find(grab.shot())
        assert (x0, y0) == ps.HERO_START, "the hero moved without a key: %r" % ((x0, y0),)

        # The walk keys act only once a key press has reached the key buffer since the menu;
        # Right itself is such a press. One step per 5 ms tick: 0.5 s is about 100 pixels.
        x1, y1, look1 = hold(g, grab, hero, "Right", 0.5)
        assert 50 <= x1 - x0 <= 160, "Right held 0.5 s moved the hero from x %d to %d" % (x0, x1)
        assert y1 == y0, "walking changed the hero's height (y %d to %d)" % (y0, y1)
        assert look1.endswith("right"), "the hero does not face right after walking right (%s)" % look1

        time.sleep(0.3)
        still = hero.find(grab.shot())
        assert still and still[:2] == (x1, y1), "the hero moved on after Right was released: %r" % (still,)

        x2, y2, look2 = hold(g, grab, hero, "Left", 0.25)
        assert 25 <= x1 - x2 <= 90, "Left held 0.25 s moved the hero from x %d to %d" % (x1, x2)
        assert x2 > x0, "Left held half as long as Right took the hero back past its start"
        assert y2 == y0, "walking changed the hero's height (y %d to %d)" % (y0, y2)
        assert look2.endswith("left"), "the hero does not face left after walking left (%s)" % look2
        assert g.running(), "the game ended"


if __name__ == "__main__":
    harness.main([("walk_right_then_left", walk_right_then_left)])
