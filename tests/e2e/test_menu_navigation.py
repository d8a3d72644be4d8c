"""The main menu in the real window: the marker follows Up and Down with wrap-around and
Escape, Options shows the volume dots that Left and Right change, Back returns, and a game
started from the menu is left with Escape and Y back into the menu."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import (MAIN_ITEMS, OPTION_ITEMS, QUIT_RECT, Game, dots, in_play, label_pixels,  # noqa: E402
                             marker_at, press, select, to_menu, wait_marker, wait_play, white)


def moves(g, key, index, items=MAIN_ITEMS):
    press(g, key)
    assert wait_marker(g, index, items, timeout=3), "after %s the marker is not on item %d" % (key, index)


def marker_wraps_and_escape_moves_it_to_exit(game_dir):
    with Game(game_dir, sound=False) as g:
        to_menu(g)
        moves(g, "Up", 6)      # from "New game" up to "Exit"
        moves(g, "Down", 0)    # from "Exit" down to "New game"
        moves(g, "Down", 1)
        moves(g, "Escape", 6)  # Escape first moves to "Exit" ...
        time.sleep(0.3)
        assert g.running(), "a first Escape away from Exit ended the program"
        moves(g, "Down", 0)


def options_volumes_and_back(game_dir):
    with Game(game_dir, sound=False) as g:
        to_menu(g)
        select(g, 3)
        press(g, "Return")
        pic = wait_marker(g, 0, OPTION_ITEMS)
        assert pic, "Options did not open with its first item marked"
        # No game.ini: the default volumes 153 and 102 show 3 and 2 dots.
        assert (dots(pic, 0), dots(pic, 1)) == (3, 2), "default dots %r" % ((dots(pic, 0), dots(pic, 1)),)
        assert label_pixels(pic, 5, 250, 350) < 20 and label_pixels(pic, 6, 250, 350) < 20, \
            "main items left under the options"

        for _ in range(3):
            press(g, "Right")  # 153 -> 204 -> 255, then no further
        press(g, "Return")     # Enter on "Sound: " does nothing
        press(g, "Down")
        for _ in range(3):
            press(g, "Left")   # 102 -> 51 -> 0, then no further
        time.sleep(0.2)
        pic = g.shot()
        assert (dots(pic, 0), dots(pic, 1)) == (5, 0), "dots after the changes %r" % ((dots(pic, 0), dots(pic, 1)),)
        assert marker_at(pic, OPTION_ITEMS) == 1, "the marker left Music"

        # Escape in the options only moves to "Back", however often.
        moves(g, "Escape", 4, OPTION_ITEMS)
        press(g, "Escape")
        time.sleep(0.3)
        pic = g.shot()
        assert g.running(), "Escape in the options ended the program"
        assert marker_at(pic, OPTION_ITEMS) == 4 and dots(pic, 0) == 5, "a second Escape left the options"
        press(g, "Return")
        pic = wait_marker(g, 0)
        assert pic and label_pixels(pic, 6) > 200, "Back did not return to the main menu"
        assert dots(pic, 0) == 0, "volume dots drawn on the main menu"


def new_game_then_quit_with_escape_y(game_dir):
    with Game(game_dir, sound=False) as g:
        to_menu(g)
        press(g, "Return")
        assert wait_play(g), "New game did not reach play"
        # The prompt is drawn over the frame; N goes back to play, which redraws the frame.
        before = g.shot().count(white, QUIT_RECT)
        press(g, "Escape")
        pic = g.wait_for(lambda p: p.count(white, QUIT_RECT) > before + 300, 3)
        assert pic, "Escape in play did not show the quit prompt"
        press(g, "a")  # neither Y nor N: nothing happens
        time.sleep(0.3)
        pic = g.shot()
        assert g.running() and pic.count(white, QUIT_RECT) > before + 300, "another key ended the quit prompt"
        press(g, "n")
        assert g.wait_for(lambda p: in_play(p) and p.count(white, QUIT_RECT) <= before + 50, 3), \
            "N did not return to play"
        press(g, "Escape")
        assert g.wait_for(lambda p: p.count(white, QUIT_RECT) > before + 300, 3), "no second quit prompt"
        press(g, "y")
        pic = wait_marker(g, 0, timeout=10)
        assert pic and label_pixels(pic, 0) > 200, "Y did not return to the main menu"


if __name__ == "__main__":
    harness.main([("marker_wraps_and_escape_moves_it_to_exit", marker_wraps_and_escape_moves_it_to_exit),
                  ("options_volumes_and_back", options_volumes_and_back),
                  ("new_game_then_quit_with_escape_y", new_game_then_quit_with_escape_y)])
