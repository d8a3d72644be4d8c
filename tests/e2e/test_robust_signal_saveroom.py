"""SIGTERM at random moments in the save room, around the save on point 2 (save.dat written):
9 signals (12 with the last start of each folder). save.dat must always unpack whole, and no temporary file outlive the next start."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import SAVE_LEVELS, game_files, in_save_room, press, to_menu, wait_play, walk_onto_point_2  # noqa: E402
from signal_support import run_folders  # noqa: E402


def drive(g, rng):
    to_menu(g)
    press(g, "Return")  # New game: three tokens on the way to the exit lead to the save room
    assert wait_play(g), "New game did not reach play"
    press(g, "Right", hold=1.0)
    assert g.wait_for(in_save_room, 15), "the tokens and the exit did not lead to the save room"
    walk_onto_point_2(g)
    return ["s", "s", "s", "Right"], 0.4


def sigterm_in_the_save_room(game_dir):
    # Built once: the folders share the private levels.dat.
    run_folders(game_dir, 3, drive, game_kw=game_files(game_dir, SAVE_LEVELS), seed=3)


if __name__ == "__main__":
    harness.main([("sigterm_in_the_save_room", sigterm_in_the_save_room)])
