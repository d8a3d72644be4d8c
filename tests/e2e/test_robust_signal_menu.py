"""SIGTERM at random moments of the start, the intro and the menu (with the menu's Exit, which
writes game.ini, among the keys): 24 signals (27 with the last start of each folder)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from signal_support import run_folders  # noqa: E402


def drive(g, rng):
    g.start()
    if rng.random() < 0.3:
        return [], 1.5  # during the start and the intro
    g.find_window()
    g.focus()
    return ["space", "Down", "Up", "Left", "Right", "Escape"], 2.0


def sigterm_in_the_menu(game_dir):
    run_folders(game_dir, 8, drive, seed=1)


if __name__ == "__main__":
    harness.main([("sigterm_in_the_menu", sigterm_in_the_menu)])
