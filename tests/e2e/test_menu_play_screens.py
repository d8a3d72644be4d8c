"""Screens reached from the menu's New game: PrtScr writes numbered 640 x 480 256-colour
bitmaps of the frame, P darkens the frame in a one-pixel checkerboard under "Game Pause"
until any key, and play goes on afterwards with the level clock where it stood."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Picture, is_black, near  # noqa: E402
from screens_support import (CLOCK, Game, game_files, in_play, press, read, to_menu, wait_play, white,  # noqa: E402
                             white_mask)

PAUSE_TEXT = (230, 240, 420, 270)
# A first level without enemies, where the hero stands still until it is walked.
QUIET_LEVEL = {0: "exit_run.txt"}


def clock(pic):
    return white_mask(pic, CLOCK)


def parity_black(pic, parity):
    """Fraction of black pixels among those with (x + y) % 2 == parity."""
    black = total = 0
    for y in range(0, pic.h, 3):
        for x in range((y + parity) % 2, pic.w, 2):
            total += 1
            black += is_black(pic.pixel(x, y))
    return black / total


def identify(path):
    return subprocess.run(["identify", path], capture_output=True, text=True).stdout, \
        subprocess.run(["identify", "-format", "%m %w %h %r", path], capture_output=True, text=True).stdout


def bmp_picture(path):
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    return Picture(ppm)


def screenshots_in_play(game_dir):
    # A picture left by an earlier run is kept: its number is passed over.
    kw = game_files(game_dir, QUIET_LEVEL, {"scr_0.bmp": b"an old picture"})
    with Game(game_dir, sound=False, **kw) as g:
        to_menu(g)
        press(g, "Print")  # pictures are taken in play only
        time.sleep(0.3)
        assert not os.path.exists(os.path.join(g.folder, "scr_1.bmp")), "PrtScr in the menu took a picture"
        press(g, "Return")
        frame = wait_play(g)
        assert frame, "New game did not reach play"
        press(g, "Print")
        shot = os.path.join(g.folder, "scr_1.bmp")
        deadline = time.time() + 5
        while time.time() < deadline and not (os.path.exists(shot) and os.path.getsize(shot) >= 300000):
            time.sleep(0.1)
        time.sleep(0.3)
        assert read(os.path.join(g.folder, "scr_0.bmp")) == b"an old picture", "the earlier picture was overwritten"
        plain, fields = identify(shot)
        assert fields.startswith("BMP") and fields.split()[1:4] == ["640", "480", "PseudoClass"], \
            "identify: %r" % fields
        assert " 640x480 " in plain and " 256c " in plain, "identify: %r" % plain
        # The file holds the frame of play, not some other picture.
        saved = bmp_picture(shot)
        same = sum(1 for a, b in zip(saved.pixels(0, 0, 640, 480), frame.pixels(0, 0, 640, 480)) if near(a, b, 6))
        assert same > 0.8 * 640 * 480, "the screenshot differs from the frame (%d pixels alike)" % same
        press(g, "Print")
        second = os.path.join(g.folder, "scr_2.bmp")
        deadline = time.time() + 5
        while time.time() < deadline and not (os.path.exists(second) and os.path.getsize(second) >= 300000):
            time.sleep(0.1)
        assert os.path.exists(second), "a second PrtScr wrote no scr_2.bmp"
        assert not os.path.exists(os.path.join(g.folder, "scr_3.bmp")), "one press wrote two pictures"
        assert g.running() and in_play(g.shot()), "play did not go on after the screenshots"


def pause_darkens_until_a_key(game_dir):
    with Game(game_dir, sound=False, **game_files(game_dir, QUIET_LEVEL)) as g:
        to_menu(g)
        press(g, "Return")
        frame = wait_play(g)
        assert frame, "New game did not reach play"
        assert parity_black(frame, 0) < 0.2, "the level frame is already dark"
        # Right after the level clock has changed, so that it shows the same second for most
        # of a second on either side of the pause. A busy machine can take that long to show
        # the pictures around the pause, so a mismatch is tried again (twice): a clock that runs
        # on during the pause is two seconds off every time.
        kept = []
        for attempt in range(3):
            before = clock(g.shot())
            frame = g.wait_for(lambda p: clock(p) != before, 2.5, interval=0.02)
            assert frame, "the level clock does not run"
            shown = clock(frame)
            press(g, "p")
            pic = g.wait_for(lambda p: parity_black(p, 0) > 0.97, 3)
            assert pic, "P did not black out every other pixel"
            assert parity_black(pic, 1) < 0.3, "the pause blacked out more than the checkerboard"
            assert pic.count(white, PAUSE_TEXT) > 300, "no \"Game Pause\" text"
            time.sleep(2.0)
            assert parity_black(g.shot(), 0) > 0.97, "the pause ended without a key"
            press(g, "space")
            pic = g.wait_for(lambda p: in_play(p) and parity_black(p, 0) < 0.2, 3, interval=0.02)
            assert pic, "a key did not resume play"
            kept.append(clock(pic) == shown)
            if kept[-1]:
                break
        assert kept[-1], "the level clock ran on during the pause (%d tries)" % len(kept)
        time.sleep(1.5)
        assert clock(g.shot()) != shown, "the level clock stopped after the pause"


if __name__ == "__main__":
    harness.main([("screenshots_in_play", screenshots_in_play),
                  ("pause_darkens_until_a_key", pause_darkens_until_a_key)])
