"""The walk keys act only while the key buffer holds a press. The pause screen reads the key that
closes it and leaves play a press of its own, so a walk key held through the pause walks on at
once."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import play_support as ps  # noqa: E402
from harness import Game, is_black  # noqa: E402


def place(hero, grab):
    found = hero.find(grab.shot())
    assert found, "the hero is not on the screen"
    return found[0]


def held_walk_key_walks_on_after_pause(game_dir):
    hero = ps.Hero(game_dir)
    with Game(game_dir, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        grab, _ = ps.start_new_game(g, hero)
        g.keydown("Right")
        try:
            time.sleep(0.25)
            x0 = place(hero, grab)
            assert x0 > ps.HERO_START[0] + 20, "holding Right did not walk the hero (x %d)" % x0

            g.key("p")
            time.sleep(0.4)
            paused = grab.shot()
            dark = paused.fraction(is_black, (0, 100, 640, 480))
            assert 0.4 <= dark <= 0.75 and not hero.find(paused), "P did not show the pause screen (%.2f black)" % dark

            g.key("space")  # closes the pause, which reads it
            time.sleep(0.2)
            x1 = place(hero, grab)
            time.sleep(0.6)
            x2 = place(hero, grab)
            assert x2 - x1 >= 100, "with Right held through the pause the hero walked from x %d to %d only" % (x1, x2)
        finally:
            g.keyup("Right")


if __name__ == "__main__":
    harness.main([("held_walk_key_walks_on_after_pause", held_walk_key_walks_on_after_pause)])
