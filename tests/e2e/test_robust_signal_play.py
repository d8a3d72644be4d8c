"""SIGTERM at random moments of play (walking, jumping, pausing): 18 signals (21 with the last start of each folder)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import press, to_menu, wait_play  # noqa: E402
from signal_support import run_folders  # noqa: E402


def drive(g, rng):
    to_menu(g)
    press(g, "Return")  # New game
    assert wait_play(g), "New game did not reach play"
    return ["Right", "Right", "Left", "Alt_L", "p", "space"], 1.5


def sigterm_in_play(game_dir):
    run_folders(game_dir, 6, drive, seed=2)


if __name__ == "__main__":
    harness.main([("sigterm_in_play", sigterm_in_play)])
