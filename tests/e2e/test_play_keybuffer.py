"""The walk keys act only while the key buffer holds a press: after the pause screen (which reads
the key that closes it) a walk key still held does nothing until some key is pressed again."""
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


def held_walk_key_waits_for_a_press_after_pause(game_dir):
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

            g.key("space")  # closes the pause; the pause read it, so the key buffer is empty
            time.sleep(0.2)
            x1 = place(hero, grab)
            time.sleep(1.2)
            x2 = place(hero, grab)
            assert x2 == x1, "with Right held and no new press the hero walked from x %d to %d" % (x1, x2)

            g.key("z")  # a key without a meaning in play: the buffer holds a press again
            time.sleep(0.4)
            x3 = place(hero, grab)
            assert x3 - x2 >= 30, "after a new key press the held Right walked only from x %d to %d" % (x2, x3)
        finally:
            g.keyup("Right")


if __name__ == "__main__":
    harness.main([("held_walk_key_waits_for_a_press_after_pause", held_walk_key_waits_for_a_press_after_pause)])
