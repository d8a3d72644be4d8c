"""Settings changed in the options menu are written to game.ini when the menu is left with
Exit, and the next run starts with them: the volume dots and the Fullscreen label come back,
and leaving with Escape writes the same six values again, the keys bound in Set Controls
among them."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import (OPTION_ITEMS, Game, dots, fullscreen_label_on, press, read, select,  # noqa: E402
                             settings, to_menu, wait_exit_status, wait_marker, white, white_mask)

# KEY_A, KEY_D and KEY_W in the library's key table.
BOUND_KEYS = (1, 4, 23)
PROMPT = (235, 195, 380, 225)  # "Press key" at (240, 200)
WHAT = (265, 235, 400, 265)    # "Left", "Right", "Jump" at (270, 240)


def bind_keys(g, names):
    """Set Controls from the Fullscreen item: one prompt per key, then the hero's jump and
    back to the options with the item still marked."""
    press(g, "Down")
    assert wait_marker(g, 3, OPTION_ITEMS), "the marker did not move to Set Controls"
    press(g, "Return")
    seen = []
    for name in names:
        pic = g.wait_for(lambda p: p.count(white, PROMPT) > 200 and white_mask(p, WHAT) not in seen, 3)
        assert pic, "no prompt for key %d" % (len(seen) + 1)
        seen.append(white_mask(pic, WHAT))
        press(g, name)
    assert wait_marker(g, 3, OPTION_ITEMS), "the options did not come back after the keys"


def open_options(g):
    select(g, 3)
    press(g, "Return")
    pic = wait_marker(g, 0, OPTION_ITEMS)
    assert pic, "Options did not open"
    return pic


def after_mode_change(g):
    """A mode change makes a new window; find it and give it the keyboard again."""
    time.sleep(1.0)
    g.window = None
    g.find_window()
    g.focus()
    return wait_marker(g, 2, OPTION_ITEMS)


def settings_kept_across_runs(game_dir):
    with Game(game_dir, sound=False) as g:
        to_menu(g)
        pic = open_options(g)
        assert (dots(pic, 0), dots(pic, 1)) == (3, 2), "not the default volumes"
        started_full = fullscreen_label_on(pic)
        press(g, "Left")
        press(g, "Left")    # effect volume 153 -> 51
        press(g, "Down")
        press(g, "Right")   # music volume 102 -> 153
        press(g, "Down")
        press(g, "Return")  # Fullscreen toggles
        pic = after_mode_change(g)
        assert pic, "no options menu with Fullscreen marked after the mode change"
        full = fullscreen_label_on(pic)
        if started_full:
            # A window can always be had, so leaving full screen must work.
            assert not full, "the label still reads on after switching to a window"
        assert (dots(pic, 0), dots(pic, 1)) == (1, 3), "dots after the changes %r" % ((dots(pic, 0), dots(pic, 1)),)
        bind_keys(g, ("a", "d", "w"))
        assert not os.path.exists(os.path.join(g.folder, "game.ini")), "settings written before Exit"
        press(g, "Escape")  # to "Back"
        press(g, "Return")
        assert wait_marker(g, 0), "Back did not return to the main menu"
        select(g, 6)
        press(g, "Return")
        assert wait_exit_status(g) == 0, "Exit did not end the program with status 0"
        stored = settings(os.path.join(g.folder, "game.ini"))
        expected = (51, 153) + BOUND_KEYS + ((-1,) if full else (0,))
        assert stored == expected, "game.ini holds %r, expected %r" % (stored, expected)
        ini = read(os.path.join(g.folder, "game.ini"))

    with Game(game_dir, sound=False, files={"game.ini": ini}) as g:
        to_menu(g)
        pic = open_options(g)
        assert (dots(pic, 0), dots(pic, 1)) == (1, 3), "the volumes were not kept: %r dots" % (
            (dots(pic, 0), dots(pic, 1)),)
        assert fullscreen_label_on(pic) == full, "the Fullscreen label was not kept"
        press(g, "Escape")  # to "Back"
        press(g, "Return")
        assert wait_marker(g, 0), "Back did not return to the main menu"
        press(g, "Escape")  # to "Exit"
        assert wait_marker(g, 6), "Escape did not move the marker to Exit"
        press(g, "Escape")  # and out, writing the settings
        assert wait_exit_status(g) == 0, "Escape on Exit did not end the program with status 0"
        again = settings(os.path.join(g.folder, "game.ini"))
        assert again == expected, "the second run wrote %r, expected %r" % (again, expected)


if __name__ == "__main__":
    harness.main([("settings_kept_across_runs", settings_kept_across_runs)])
