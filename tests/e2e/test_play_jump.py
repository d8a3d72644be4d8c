"""A held jump key lifts the hero higher than a tap: the rise grows by 3 ticks for every tick
the key is held, up to the jump's limit. Followed with quick screenshots during each jump."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import play_support as ps  # noqa: E402
from harness import Game  # noqa: E402

JUMP_KEY = "Alt_L"  # the default jump key, KEY_ALT


def jump(g, grab, hero, hold, watch):
    """Press the jump key for `hold` seconds; how high the hero rose in the next `watch`
    seconds, and the height where it came to rest."""
    x = ps.HERO_START[0]
    before = hero.find(grab.shot(), rect=(x - 8, 40, x + 9, 480))
    assert before, "the hero is not in its place before the jump"
    press = subprocess.Popen(["xdotool", "keydown", JUMP_KEY, "sleep", "%.3f" % hold, "keyup", JUMP_KEY],
                             env=g.env)
    shots = []
    end = time.time() + watch
    while time.time() < end:
        shots.append(grab.shot())
        time.sleep(0.004)
    press.wait()
    # The hero jumps straight up: look for it in its own column only.
    ys = [f[1] for f in (hero.find(s, rect=(x - 8, 40, x + 9, 480)) for s in shots) if f]
    assert len(ys) > len(shots) // 2, "the hero was seen in only %d of %d pictures" % (len(ys), len(shots))
    return before[1] - min(ys), ys[-1]


def held_jump_is_higher(game_dir):
    hero = ps.Hero(game_dir)
    with Game(game_dir, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        grab, _ = ps.start_new_game(g, hero)
        ground = ps.HERO_START[1]
        # Walk and jump keys act only after a key press since the menu emptied the key
        # buffer; Alt alone puts nothing there, so press a key without a meaning in play.
        g.key("z")
        time.sleep(0.3)

        tap_rise, tap_end = jump(g, grab, hero, 0.01, 1.0)
        time.sleep(0.3)
        held_rise, held_end = jump(g, grab, hero, 0.6, 1.4)
        print("rise: tap %d, held %d pixels" % (tap_rise, held_rise))

        assert tap_rise >= 4, "a tap of the jump key did not lift the hero (rise %d)" % tap_rise
        # Held until the landing, the rise is capped by max_jump 75: its apex is 113 pixels up,
        # where the hero hangs still for 13 ticks, long enough to be caught on a picture.
        assert 105 <= held_rise <= 113, "a held jump key rose %d pixels, not up to 113" % held_rise
        assert held_rise >= tap_rise + 30, "held jump rose %d, tap %d pixels" % (held_rise, tap_rise)
        # Both jumps come down again on the ground they started from.
        for name, y in (("tap", tap_end), ("held", held_end)):
            assert ground - 3 <= y <= ground, "after the %s jump the hero rests at y %d" % (name, y)


if __name__ == "__main__":
    harness.main([("held_jump_is_higher", held_jump_is_higher)])
