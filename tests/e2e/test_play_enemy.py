"""Walking into an enemy costs one energy point: the third energy icon of the status bar goes,
the hero blinks while it cannot be hurt, and walking on through the enemy costs nothing more."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import play_support as ps  # noqa: E402
from harness import Game  # noqa: E402

SLIME_X = 272  # fixtures/enemy.txt: a slime that never moves
TOUCH_X = SLIME_X - 30 + 1  # the first hero x whose right edge is inside the slime


def icons(icon, pic):
    """Which of the three energy icons the status bar shows."""
    return tuple(icon.match(pic, x, 5) > 0.95 for x in ps.ENERGY_ICONS)


def enemy_touch_takes_energy(game_dir):
    hero = ps.Hero(game_dir)
    icon = ps.Sprite.load(game_dir, "tiles.dat", "T210_BMP")
    slime = ps.slime(game_dir)
    with Game(game_dir, **ps.fixture_game_args(game_dir, "enemy.txt")) as g:
        grab, first = ps.start_new_game(g, hero)
        assert icons(icon, first) == (True, True, True), "play does not start with three energy icons"
        s = slime.find(first)
        assert s and s[0] == SLIME_X and s[2].endswith("left"), "the fixture's slime is not at x %d facing left: %r" % (
            SLIME_X, s)

        g.keydown("Right")
        shots = []
        end = time.time() + 2.2  # about 440 pixels: into the slime and well past it
        while time.time() < end:
            shots.append(grab.shot())
            time.sleep(0.01)
        g.keyup("Right")
        time.sleep(3.5)  # the hurt hero cannot be hurt again for two to three seconds
        last = grab.shot()

        seen = [(icons(icon, s), hero.find(s)) for s in shots]
        hurt = [n for n, (i, _) in enumerate(seen) if i != (True, True, True)]
        assert hurt, "walking through the slime cost no energy"
        for i, _ in seen[hurt[0]:]:
            assert i == (True, True, False), "after the touch the energy icons are %r" % (i,)
        assert icons(icon, last) == (True, True, False), "later the energy icons are %r" % (icons(icon, last),)

        # The icon went when the hero reached the slime, not before. The touch is tested at the
        # start of the tick after the step, so one frame may show the hero touching, unhurt.
        xs_before = [h[0] for _, h in seen[:hurt[0]] if h]
        assert xs_before and max(xs_before) <= TOUCH_X, "the hero was at x %d with full energy" % max(xs_before)
        xs_after = [h[0] for _, h in seen[hurt[0]:] if h]
        assert not xs_after or min(xs_after) >= TOUCH_X, "energy was lost with the hero at x %d" % min(xs_after)

        # While it cannot be hurt the hero is hidden in most frames (shown 10 ticks of 35);
        # before the touch it was always in sight (nothing stands in front of it here).
        assert all(h for _, h in seen[:hurt[0]]), "the hero was not always in sight before the touch"
        hidden = sum(1 for _, h in seen[hurt[0]:] if not h)
        assert hidden >= len(seen[hurt[0]:]) // 3, "the hurt hero did not blink (%d of %d pictures hidden)" % (
            hidden, len(seen[hurt[0]:]))
        assert hero.find(last), "the hero is not shown again once it can be hurt again"


if __name__ == "__main__":
    harness.main([("enemy_touch_takes_energy", enemy_touch_takes_energy)])
