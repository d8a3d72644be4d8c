"""Taking a gem: the gem counter goes from 0/2 to 1/2, the score to 5, the gem leaves the map and
a burst of sparks flies from the hero."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import play_support as ps  # noqa: E402
from harness import Game  # noqa: E402

GEM_AT = (320, 384)  # fixtures/meadow.txt: column 10 of row 12, on screen with the camera at 0
COUNTS = ["%d/2" % n for n in range(3)]
SCORES = ["%d" % n for n in range(0, 40, 5)]


def gem_counts_and_sparks(game_dir):
    hero = ps.Hero(game_dir)
    font = ps.Font(game_dir)
    gem = ps.Sprite.load(game_dir, "tiles.dat", "T217_BMP")
    sparks = ps.Sparks(game_dir)
    with Game(game_dir, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        grab, first = ps.start_new_game(g, hero)
        assert font.read(first, *ps.GEM_COUNTER, COUNTS) == ("0/2", 1.0), "the gem counter does not show 0/2"
        assert gem.match(first, *GEM_AT) == 1.0, "the fixture's gem is not where its source puts it"

        g.keydown("Right")
        shots = []
        taken = None
        deadline = time.time() + 4
        while time.time() < deadline and (taken is None or time.time() < taken + 0.15):
            s = grab.shot()
            shots.append(s)
            if taken is None and font.read(s, *ps.GEM_COUNTER, COUNTS)[0] != "0/2":
                taken = time.time()
            time.sleep(0.01)
        g.keyup("Right")
        assert taken is not None, "the gem counter never changed while the hero walked over the gem"

        i = next(n for n, s in enumerate(shots) if font.read(s, *ps.GEM_COUNTER, COUNTS)[0] != "0/2")
        before, after = shots[:i], shots[i]
        assert before, "the counter changed before the hero walked"
        count = font.read(after, *ps.GEM_COUNTER, COUNTS)
        assert count == ("1/2", 1.0), "after the gem the counter shows %r" % (count,)
        score = font.read(after, *ps.SCORE_AT, SCORES)
        assert score == ("5", 1.0), "after the gem the score shows %r" % (score,)
        assert gem.match(after, *GEM_AT) < 0.2, "the gem is still drawn after it was counted"

        # The count changed when the hero reached the gem: its right edge (x + 30) at the
        # gem's left side, x 290, give or take the steps between two pictures.
        seen = [hero.find(s) for s in before]
        xs = [f[0] for f in seen if f]
        assert xs and xs[-1] <= 292, "the hero was at x %r before the gem was counted" % (xs[-1:] or None,)
        here = hero.find(after) or seen[-1]
        assert here and 280 <= here[0] <= 320, "the gem was counted with the hero at %r" % (here,)

        # Sparks: none before; after, a burst from the hero's centre. Its 15 sparks start on
        # one point (the first frame may show them as one) and fly apart within a few ticks.
        for s in before:
            assert sparks.count(s, (0, 40, 640, 480)) == 0, "sparks were shown before the gem was taken"
        cx, cy = here[0] + 16, here[1] + 16
        near = [sparks.count(s, (cx - 90, cy - 90, cx + 90, cy + 90)) for s in shots[i:]]
        assert near[0] >= 1, "no spark at the hero in the picture that counted the gem"
        assert max(near) >= 5, "at most %d sparks near the hero after the gem" % max(near)


if __name__ == "__main__":
    harness.main([("gem_counts_and_sparks", gem_counts_and_sparks)])
