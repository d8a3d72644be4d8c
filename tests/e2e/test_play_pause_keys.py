"""The pause and the quit prompt with real key presses: P ends the pause it opened and play
goes on; a jump tap right after the pause jumps; Escape held on through the prompt's N does not
open the prompt again."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import play_support as ps  # noqa: E402
from harness import Game, checkerboard_share  # noqa: E402

TAP = 0.09  # a player's tap: 60 to 120 ms
JUMP_KEY = "Alt_L"
# The X server's key repeat made quick, so that a key held a second repeats many times.
REPEAT = ["-ardelay", "200", "-arinterval", "30"]


def paused(pic):
    return checkerboard_share(pic) > 0.9


def hero_y(hero, grab):
    x = ps.HERO_START[0]
    found = hero.find(grab.shot(), rect=(x - 8, 40, x + 9, 480))
    return found[1] if found else None


def pause_with_p(g, grab):
    g.key("p", hold=TAP)
    assert grab_until(grab, paused, 2.0), "P did not pause play"


def stays(grab, test, seconds):
    """Whether test(picture) holds on every picture for `seconds`."""
    end = time.time() + seconds
    while time.time() < end:
        if not test(grab.shot()):
            return False
        time.sleep(0.05)
    return True


def grab_until(grab, test, timeout):
    end = time.time() + timeout
    while time.time() < end:
        if test(grab.shot()):
            return True
        time.sleep(0.02)
    return False


def p_ends_the_pause(game_dir):
    hero = ps.Hero(game_dir)
    with Game(game_dir, sound=False, xvfb_args=REPEAT, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        grab, _ = ps.start_new_game(g, hero)
        pause_with_p(g, grab)
        time.sleep(0.5)
        g.key("p", hold=TAP)
        assert grab_until(grab, lambda p: not paused(p), 2.0), "a second P did not end the pause"
        # Play runs on: no pause comes back while nothing is pressed.
        assert stays(grab, lambda p: not paused(p), 2.0), "the pause came back after P ended it"
        # And P still pauses afterwards.
        pause_with_p(g, grab)


def jump_right_after_the_pause(game_dir):
    hero = ps.Hero(game_dir)
    with Game(game_dir, sound=False, xvfb_args=REPEAT, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        grab, _ = ps.start_new_game(g, hero)
        ground = hero_y(hero, grab)
        assert ground is not None, "the hero is not in its place"
        pause_with_p(g, grab)
        g.key("space", hold=TAP)
        assert grab_until(grab, lambda p: not paused(p), 2.0), "a key did not end the pause"
        time.sleep(0.2)
        # Alt puts nothing into the key buffer: the jump works only if play kept its press.
        g.key(JUMP_KEY, hold=TAP, gap=0)
        top = ground
        end = time.time() + 0.8
        while time.time() < end:
            y = hero_y(hero, grab)
            if y is not None:
                top = min(top, y)
            time.sleep(0.005)
        print("rise after the pause: %d pixels" % (ground - top))
        assert ground - top >= 10, "a jump tap right after the pause rose %d pixels" % (ground - top)


def prompt_shown(pic):
    """The prompt's white "Quit: Y/N" at (290, 240); play draws no white there on this level."""
    return pic.count(harness.white, (290, 240, 400, 266)) > 40


def escape_held_through_no(game_dir):
    hero = ps.Hero(game_dir)
    with Game(game_dir, sound=False, xvfb_args=REPEAT, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        grab, start = ps.start_new_game(g, hero)
        assert not prompt_shown(start), "the prompt's place is not clear in play"
        g.keydown("Escape")
        try:
            assert grab_until(grab, prompt_shown, 2.0), "Escape did not open the quit prompt"
            time.sleep(0.3)
            g.key("n", hold=TAP)
            assert grab_until(grab, lambda p: not prompt_shown(p), 2.0), "N did not close the prompt"
            # Escape is held on and repeats: the prompt stays closed and play goes on.
            assert stays(grab, lambda p: not prompt_shown(p), 1.5), "the prompt opened again with Escape held"
        finally:
            g.keyup("Escape")
        assert g.running()
        # Play runs: a held walk key walks the hero.
        x0 = hero.find(grab.shot())[0]
        g.key("Right", hold=0.4)
        time.sleep(0.1)
        x1 = hero.find(grab.shot())[0]
        assert x1 - x0 >= 20, "after the prompt Right walked the hero from x %d to %d only" % (x0, x1)


if __name__ == "__main__":
    harness.main([("p_ends_the_pause", p_ends_the_pause),
                  ("jump_right_after_the_pause", jump_right_after_the_pause),
                  ("escape_held_through_no", escape_held_through_no)])
