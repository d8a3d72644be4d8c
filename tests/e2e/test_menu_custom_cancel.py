"""Cancelling the file selector of "Custom levels" returns to the same menu with the marker
still on "Custom levels": by its Cancel button, and by Escape, whose press must not reach the
menu's own Escape handling (which would move the marker to "Exit"). A file that is no level
shows the "Could not load file" alert, whose OK returns to the same menu."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import Game, marker_at, press, select, to_menu, type_text  # noqa: E402

CUSTOM = 2
CANCEL_BUTTON = (366, 312)  # centre of the selector's Cancel button in the 640 x 480 window


def magenta(p):
    return p[0] > 200 and p[1] < 60 and p[2] > 200


def open_selector(g):
    select(g, CUSTOM)
    press(g, "Return")
    pic = g.wait_for(lambda p: p.count(magenta) > 2000 and marker_at(p) is None, 5)
    assert pic, "Custom levels opened no file selector"


def click(g, x, y):
    wx, wy, _ = g.window
    subprocess.run(["xdotool", "mousemove", str(wx + x), str(wy + y)], env=g.env, check=True)
    time.sleep(0.2)
    subprocess.run(["xdotool", "mousedown", "1"], env=g.env, check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "mouseup", "1"], env=g.env, check=True)


def back_on_custom(g, how):
    pic = g.wait_for(lambda p: marker_at(p) is not None and p.count(magenta) < 200, 4)
    assert pic, "the menu did not come back after %s" % how
    time.sleep(0.3)
    pic = g.shot()
    assert marker_at(pic) == CUSTOM, "after %s the marker is on item %r, not on Custom levels" % (how, marker_at(pic))


def cancel_button(game_dir):
    with Game(game_dir, sound=False) as g:
        to_menu(g)
        open_selector(g)
        click(g, *CANCEL_BUTTON)
        back_on_custom(g, "the Cancel button")


def cancel_with_escape(game_dir):
    with Game(game_dir, sound=False) as g:
        to_menu(g)
        open_selector(g)
        press(g, "Escape")
        back_on_custom(g, "Escape")
        assert g.running(), "Escape in the selector ended the program"


ALERT = (200, 200, 440, 280)  # the alert box, smaller than the selector, in the middle


def broken_level_alert(game_dir):
    with Game(game_dir, sound=False, files={"custom levels/broken.lev": b"not a level at all"}) as g:
        to_menu(g)
        open_selector(g)
        type_text(g, "broken")
        press(g, "period")
        type_text(g, "lev")
        press(g, "Return")
        pic = g.wait_for(lambda p: 300 < p.count(magenta) < 2000 and p.count(magenta, ALERT) == p.count(magenta), 5)
        assert pic, "choosing a file that is no level showed no alert box"
        time.sleep(0.5)
        assert g.shot().count(magenta, ALERT) > 300, "the alert went away without its OK"
        press(g, "Return")  # OK
        back_on_custom(g, "the alert's OK")
        assert g.running(), "the alert's OK ended the program"


if __name__ == "__main__":
    harness.main([("cancel_button", cancel_button),
                  ("cancel_with_escape", cancel_with_escape),
                  ("broken_level_alert", broken_level_alert)])
