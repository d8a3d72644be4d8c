"""Cancelling the file selector of "Custom levels" returns to the same menu with the marker
still on "Custom levels": by its Cancel button, and by Escape, whose press must not reach the
menu's own Escape handling (which would move the marker to "Exit"). The selector shows the
game's font in white on night blue, not the library's magenta on black. A file that is no level
shows the "Could not load file" alert, whose OK returns to the same menu."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import Game, click, marker_at, press, select, to_menu, type_text  # noqa: E402

CUSTOM = 2
CANCEL_BUTTON = (405, 418)  # centre of the selector's Cancel button in the 640 x 480 window
FILE_LIST = (60, 140, 580, 370)  # inside the selector's list of files


def selector_blue(p):
    """The selector's background: the game's night blue, not the library's black."""
    return abs(p[0] - 24) < 10 and abs(p[1] - 32) < 10 and abs(p[2] - 77) < 10


def library_magenta(p):
    return p[0] > 200 and p[1] < 60 and p[2] > 200


def open_selector(g):
    select(g, CUSTOM)
    press(g, "Return")
    pic = g.wait_for(lambda p: p.fraction(selector_blue, FILE_LIST) > 0.9 and marker_at(p) is None, 5)
    assert pic, "Custom levels opened no file selector in the game's colours"
    # the selector is drawn in the game's look, none of the library's magenta
    assert pic.count(library_magenta) < 50, "the selector still shows the library's magenta"
    white_text = pic.count(lambda p: min(p) > 235, (20, 30, 620, 70))
    assert white_text > 200, "no white title in the selector (%d pixels)" % white_text


def back_on_custom(g, how):
    pic = g.wait_for(lambda p: marker_at(p) is not None and p.fraction(selector_blue, FILE_LIST) < 0.5, 4)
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
        pic = g.wait_for(lambda p: 300 < p.count(library_magenta) < 2000 and p.count(library_magenta, ALERT) == p.count(library_magenta), 5)
        assert pic, "choosing a file that is no level showed no alert box"
        time.sleep(0.5)
        assert g.shot().count(library_magenta, ALERT) > 300, "the alert went away without its OK"
        press(g, "Return")  # OK
        back_on_custom(g, "the alert's OK")
        assert g.running(), "the alert's OK ended the program"


if __name__ == "__main__":
    harness.main([("cancel_button", cancel_button),
                  ("cancel_with_escape", cancel_with_escape),
                  ("broken_level_alert", broken_level_alert)])
