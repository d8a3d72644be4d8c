"""From start-up into play: the first level's title fades in over the level, then the level runs."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Game, is_black, scaled_like, to_8bit  # noqa: E402

TITLE_BAND = (20, 132, 620, 190)  # the title's row: top at y 140, centred on x 320


def first_level_title_then_level(game_dir):
    title = to_8bit(harness.palette(game_dir)[170])
    title_like = lambda p: not is_black(p) and scaled_like(p, title)  # noqa: E731
    with Game(game_dir) as g:
        # Skip the intro with a key, choose "New game" in the menu, and catch the title
        # while the palette fades in.
        harness.to_menu(g, 60)
        seen_title = None
        deadline = time.time() + 60
        pressed_enter = 0  # when Enter was last pressed in the menu
        while time.time() < deadline and g.running():
            boxes = g.children("xmessage")
            assert not boxes, "start-up failed: %r" % boxes[0][1][-1]
            pic = g.shot()
            if pic.count(title_like, TITLE_BAND) >= 60:
                seen_title = pic
                break
            pressed_enter = harness.enter_from_menu(g, pic, pressed_enter)
        assert g.running(), "the game ended before play"
        assert seen_title is not None, "the level title never appeared"
        title_pixels = seen_title.count(title_like, TITLE_BAND)

        # The first frame of play replaces the title; the level stays on screen.
        time.sleep(2.0)
        play = g.shot()
        if os.environ.get("KIPO_E2E_KEEP"):
            seen_title.save(os.path.join(g.root, "title.ppm"))
            play.save(os.path.join(g.root, "play.ppm"))
        assert g.running(), "the game ended in play"
        lit = play.fraction(lambda p: not is_black(p))
        assert lit > 0.5, "the level frame is mostly black (%.2f lit)" % lit
        assert len(play.colours()) >= 8, "the level frame has hardly any colours"
        left = play.count(title_like, TITLE_BAND)
        assert left < title_pixels / 3, "the title stayed on in play (%d of %d pixels)" % (left, title_pixels)


if __name__ == "__main__":
    harness.main([("first_level_title_then_level", first_level_title_then_level)])
