"""Start-up with the game's own files: a hisc.dat or a save.dat that is no file (a folder)
counts as none and does not stop the start."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Game  # noqa: E402


def a_highscore_folder_does_not_stop_the_start(game_dir):
    with Game(game_dir, sound=False) as g:
        os.mkdir(os.path.join(g.folder, "hisc.dat"))  # there, but no file to read
        g.start()
        assert harness.to_menu(g) is not None, "the menu did not show"
        assert not g.children("xmessage"), "a message box opened"
        assert os.path.isdir(os.path.join(g.folder, "hisc.dat")), "the folder was moved or removed"


def unreadable_saves_do_not_stop_the_start(game_dir):
    with Game(game_dir, sound=False) as g:
        os.mkdir(os.path.join(g.folder, "save.dat"))
        g.start()
        harness.to_menu(g)
        assert not g.children("xmessage"), "a message box opened"


if __name__ == "__main__":
    harness.main([("a_highscore_folder_does_not_stop_the_start", a_highscore_folder_does_not_stop_the_start),
                  ("unreadable_saves_do_not_stop_the_start", unreadable_saves_do_not_stop_the_start)])
