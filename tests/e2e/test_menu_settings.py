"""Settings changed in the options menu are written to game.ini when the menu is left with
Exit, and the next run starts with them: the volume dots and the Fullscreen label come back,
and leaving with Escape writes the same six values again."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import (OPTION_ITEMS, Game, dots, fullscreen_label_on, press, read, select,  # noqa: E402
                             settings, to_menu, wait_exit_status, wait_marker)

# The default game keys in Allegro 4.4's key table: KEY_LEFT, KEY_RIGHT, KEY_ALT.
DEFAULT_KEYS = (82, 83, 119)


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
        assert not os.path.exists(os.path.join(g.folder, "game.ini")), "settings written before Exit"
        press(g, "Escape")  # to "Back"
        press(g, "Return")
        assert wait_marker(g, 0), "Back did not return to the main menu"
        select(g, 6)
        press(g, "Return")
        assert wait_exit_status(g) == 0, "Exit did not end the program with status 0"
        stored = settings(os.path.join(g.folder, "game.ini"))
        expected = (51, 153) + DEFAULT_KEYS + ((-1,) if full else (0,))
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
