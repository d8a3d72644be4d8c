"""The picture at whole-number scales: a window of 640s x 480s whose every game pixel is an
s x s block, the default scale of a desktop and the scale kept for the next start, the full
screen at the desktop's own size with the picture in the middle on black, and F11 between the
two in play."""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import HEIGHT, WIDTH, Game, is_black, near, palette, to_8bit, to_menu, white  # noqa: E402
import play_support as ps  # noqa: E402
from harness import OPTION_ITEMS, marker_at, menu_shown  # noqa: E402
from screens_support import (CLOCK, QUIT_RECT, checkerboard_share, click, fullscreen_label_on, in_play,  # noqa: E402
                             press, select, settings, wait_file, wait_play, white_mask)

KEPT = "display.cfg"
CUSTOM = 2                    # "Custom levels" in the main menu
FILE_LINE = (40, 137, 600, 152)  # the selector's second line: the first file, below "../"
OK_BUTTON = (233, 418)        # the middle of the selector's OK button


def window_sizes(g):
    return {(w, h) for _, w, h, _, _ in g.windows()}


def alike(a, b, tol=6):
    """Share of the pixels of two 640 x 480 pictures that agree."""
    same = sum(1 for p, q in zip(a.pixels(0, 0, WIDTH, HEIGHT), b.pixels(0, 0, WIDTH, HEIGHT)) if near(p, q, tol))
    return same / (WIDTH * HEIGHT)


def menu_at(game_dir, screen, args, files=None):
    """(the menu at 1x, the picture as the screen shows it, scale, window sizes, the run's folder files)."""
    with Game(game_dir, sound=False, screen=screen, args=args, files=files) as g:
        pic = to_menu(g)
        time.sleep(0.5)
        big = g.shot_scaled()
        kept = None
        if os.path.exists(os.path.join(g.folder, KEPT)):
            kept = open(os.path.join(g.folder, KEPT)).read()
        return pic, big, g.scale, window_sizes(g), kept


def windows_at_scale_2_and_3(game_dir):
    one, _, s1, _, _ = menu_at(game_dir, "1920x1080", ["--windowed", "--scale", "1"])
    assert s1 == 1
    for screen, s in (("1920x1080", 2), ("2048x1600", 3)):
        _, big, scale, sizes, kept = menu_at(game_dir, screen, ["--windowed", "--scale", str(s)])
        assert scale == s and (WIDTH * s, HEIGHT * s) in sizes, "no %d x %d window: %r" % (WIDTH * s, HEIGHT * s, sizes)
        assert big.blocks_uniform(s), "scale %d: a block of %d x %d game pixels is not of one colour" % (s, s, s)
        share = alike(big.sampled(s), one)
        assert share > 0.99, "scale %d: the picture at every %d-th pixel is not the 1x menu (%.3f alike)" % (s, s, share)
        assert kept and "scale = %d" % s in kept.replace("=", " = ").replace("  ", " "), "display.cfg: %r" % kept


def default_and_kept_scale(game_dir):
    _, _, s, _, kept = menu_at(game_dir, "1920x1080", ["--windowed"])
    assert s == 2, "with no scale kept a 1920 x 1080 desktop gets scale %d" % s
    assert kept is None, "a default scale was written to display.cfg"
    _, _, s, _, _ = menu_at(game_dir, "1024x768", ["--windowed"])
    assert s == 1, "with no scale kept a 1024 x 768 desktop gets scale %d" % s
    _, _, s, _, _ = menu_at(game_dir, "1920x1080", ["--windowed"], files={KEPT: b"[display]\nscale = 1\n"})
    assert s == 1, "the kept scale 1 was not used (scale %d)" % s
    _, _, s, _, _ = menu_at(game_dir, "1920x1080", ["--windowed"], files={KEPT: b"[display]\nscale = 99\n"})
    assert s == 2, "a kept scale of 99 gave scale %d, not the default" % s
    # A scale whose window does not fit falls back to the largest that does.
    _, _, s, _, _ = menu_at(game_dir, "1920x1080", ["--windowed", "--scale", "4"])
    assert s == 2, "scale 4 on 1920 x 1080 gave scale %d" % s


def xrandr_size(g):
    out = subprocess.run(["xrandr"], env=g.env, capture_output=True, text=True).stdout
    return out.split("current", 1)[1].split(",", 1)[0].strip() if "current" in out else out


def full_screen_at_the_desktop_size(game_dir):
    one, _, _, _, _ = menu_at(game_dir, "1920x1080", ["--windowed", "--scale", "1"])
    with Game(game_dir, sound=False, screen="1920x1080", args=["--fullscreen"]) as g:
        before = xrandr_size(g)
        to_menu(g)
        time.sleep(0.5)
        assert (1920, 1080) in window_sizes(g), "no window covers the desktop: %r" % window_sizes(g)
        assert g.window[:2] == (320, 60) and g.scale == 2
        whole = g.grab(0, 0, 1920, 1080)
        assert xrandr_size(g) == before == "1920 x 1080", "the mode changed: %r, then %r" % (before, xrandr_size(g))
        for rect in ((0, 0, 1920, 60), (0, 1020, 1920, 1080), (0, 60, 320, 1020), (1600, 60, 1920, 1020)):
            assert whole.fraction(is_black, rect) == 1.0, "not black around the picture at %r" % (rect,)
        big = g.shot_scaled()
        assert big.blocks_uniform(2)
        assert alike(big.sampled(2), one) > 0.99, "the full screen's picture is not the menu at 2x"


def f11_in_play(game_dir):
    colours = {to_8bit(c) for c in palette(game_dir)}
    with Game(game_dir, sound=False, screen="1920x1080", args=["--windowed", "--scale", "2"]) as g:
        to_menu(g)
        press(g, "Return")
        before = wait_play(g)
        assert before, "New game did not reach play"
        assert not [c for c in before.colours() if not any(near(c, q, 3) for q in colours)], "strange colours"
        time.sleep(1)
        for full, size in ((True, (1920, 1080)), (False, (1280, 960))):
            shown_clock = white_mask(g.shot(), CLOCK)
            g.key("F11", hold=0.1)
            wait_size(g, size)
            # the level clock counts on (it shows whole seconds)
            assert g.wait_for(lambda p: white_mask(p, CLOCK) != shown_clock, 3), "the clock stopped with F11"
            assert g.scale == 2 and (g.window[:2] == (320, 60)) == full, "picture at %r among %r" % (g.window,
                                                                                                  g.windows())
            time.sleep(0.5)
            pic = g.shot()
            assert in_play(pic), "F11 did not go on with play"
            strange = [c for c in pic.colours() if not any(near(c, q, 3) for q in colours)]
            assert not strange, "colours outside the game's palette after F11: %r" % strange[:8]
            assert g.shot_scaled().blocks_uniform(2)
        # Play goes on: the hero walks and the picture changes with it.
        still = g.shot()
        g.keydown("Right")
        time.sleep(1.5)
        g.keyup("Right")
        moved = g.shot()
        walked = sum(1 for p, q in zip(still.pixels(0, 40, WIDTH, HEIGHT), moved.pixels(0, 40, WIDTH, HEIGHT))
                     if not near(p, q, 6))
        assert in_play(moved) and walked > 400, "the hero did not walk after F11 (%d pixels changed)" % walked
        assert g.running()


def click_on_a_file_at_scale_2(game_dir):
    """In a window at scale 2 the selector's mouse is read in the picture's pixels: a click on a
    file and one on OK play that file's level."""
    with tempfile.TemporaryDirectory() as tmp:
        lev = os.path.join(tmp, "mine.lev")
        ps.compile_level(game_dir, os.path.join(ps.FIXTURES, "meadow.txt"), lev)
        with open(lev, "rb") as f:
            level = f.read()
    with Game(game_dir, sound=False, screen="1920x1080", args=["--windowed", "--scale", "2"]) as g:
        with open(os.path.join(g.folder, "custom levels", "mine.lev"), "wb") as f:
            f.write(level)
        to_menu(g)
        select(g, CUSTOM)
        press(g, "Return")
        pic = g.wait_for(lambda p: p.count(white, FILE_LINE) > 20, 5)
        assert pic, "no file in the selector's list"
        assert g.shot_scaled().blocks_uniform(2), "the selector is not drawn at scale 2"
        click(g, 200, FILE_LINE[1] + 7)
        pic = g.shot()
        assert pic.count(white, (40, FILE_LINE[1], 600, FILE_LINE[3])) > 2000, "the click did not mark the file"
        click(g, *OK_BUTTON)
        assert g.wait_for(in_play, 10), "OK on the file clicked at scale 2 did not play it"


def wait_size(g, size, timeout=10):
    """Wait for a window of this size, then find the picture anew and give it the keys."""
    deadline = time.time() + timeout
    while time.time() < deadline and size not in window_sizes(g):
        time.sleep(0.1)
    assert size in window_sizes(g), "no %r window: %r" % (size, window_sizes(g))
    time.sleep(0.5)
    g.window = None
    g.find_window()
    g.focus()


def pause_and_quit_prompt(game_dir, s):
    """(the pause, the quit prompt) in play in a window at scale s, both at 1x; at scale 2, F11
    twice in the pause, which must neither end it nor be taken for its key."""
    shots = []
    with Game(game_dir, sound=False, screen="1920x1080", args=["--windowed", "--scale", str(s)]) as g:
        to_menu(g)
        press(g, "Return")
        assert wait_play(g), "New game did not reach play"
        time.sleep(1)
        press(g, "p")
        pic = g.wait_for(lambda p: checkerboard_share(p) > 0.9, 5)
        assert pic, "P did not pause at scale %d" % s
        time.sleep(0.3)
        big = g.shot_scaled()
        assert big.blocks_uniform(s), "the pause is not drawn at scale %d" % s
        shots.append(big.sampled(s))
        if s == 2:
            for size in ((1920, 1080), (1280, 960)):
                g.key("F11", hold=0.1)
                wait_size(g, size)
                assert checkerboard_share(g.shot()) > 0.9, "F11 ended the pause (%r window)" % (size,)
        press(g, "space")
        assert g.wait_for(in_play, 5), "a key did not end the pause"
        before = g.shot().count(white, QUIT_RECT)
        press(g, "Escape")
        pic = g.wait_for(lambda p: p.count(white, QUIT_RECT) > before + 300, 5)
        assert pic, "Escape did not show the quit prompt at scale %d" % s
        time.sleep(0.3)
        big = g.shot_scaled()
        assert big.blocks_uniform(s), "the quit prompt is not drawn at scale %d" % s
        shots.append(big.sampled(s))
        press(g, "n")
        assert g.wait_for(in_play, 5), "N did not return to play"
    return shots


def pause_and_quit_prompt_at_2x_as_at_1x(game_dir):
    one = pause_and_quit_prompt(game_dir, 1)
    two = pause_and_quit_prompt(game_dir, 2)
    below_status = (0, 40, WIDTH, HEIGHT)
    for name, a, b in (("pause", one[0], two[0]), ("quit prompt", one[1], two[1])):
        x0, y0, x1, y1 = below_status
        same = sum(1 for p, q in zip(a.pixels(x0, y0, x1, y1), b.pixels(x0, y0, x1, y1)) if near(p, q, 6))
        share = same / ((x1 - x0) * (y1 - y0))
        assert share > 0.97, "the %s at 2x differs from 1x (%.3f alike)" % (name, share)
    assert white_mask(one[1], QUIT_RECT) == white_mask(two[1], QUIT_RECT), "\"Quit: Y/N\" differs at 2x"


def f11_in_the_menu_is_the_options_item(game_dir):
    """F11 in the menu changes what the Options item would: the label and `fullscreen`."""
    with Game(game_dir, sound=False, screen="1920x1080", args=["--windowed", "--scale", "2"]) as g:
        to_menu(g)
        g.key("F11", hold=0.1)
        wait_size(g, (1920, 1080))
        assert menu_shown(g.shot()), "F11 moved the marker or left the menu"
        select(g, 3)
        press(g, "Return")
        pic = g.wait_for(lambda p: marker_at(p, OPTION_ITEMS) == 0, 5)
        assert pic and fullscreen_label_on(pic), "after F11 the Options item does not read \"Fullscreen: on\""
        press(g, "Escape")  # to "Back"
        press(g, "Return")
        assert g.wait_for(menu_shown, 5)
        press(g, "Escape")  # to "Exit"
        press(g, "Escape")  # and out, writing the settings
        assert wait_file(os.path.join(g.folder, "game.ini")), "no game.ini after Exit"
        assert settings(os.path.join(g.folder, "game.ini"))[5] != 0, "F11's full screen was not kept"


if __name__ == "__main__":
    harness.main([("windows_at_scale_2_and_3", windows_at_scale_2_and_3),
                  ("default_and_kept_scale", default_and_kept_scale),
                  ("full_screen_at_the_desktop_size", full_screen_at_the_desktop_size),
                  ("f11_in_play", f11_in_play),
                  ("click_on_a_file_at_scale_2", click_on_a_file_at_scale_2),
                  ("pause_and_quit_prompt_at_2x_as_at_1x", pause_and_quit_prompt_at_2x_as_at_1x),
                  ("f11_in_the_menu_is_the_options_item", f11_in_the_menu_is_the_options_item)])
