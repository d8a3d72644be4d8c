"""Start-up with the game's own files: a hisc.dat that cannot be read ends the program after its
message; a save.dat that cannot be read does not stop it."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Game  # noqa: E402


def unreadable_highscores_end_the_start(game_dir):
    with Game(game_dir, sound=False) as g:
        os.mkdir(os.path.join(g.folder, "hisc.dat"))  # there, but no file to read
        g.start()
        text = g.wait_message(timeout=30)
        assert text == "Could not load highscore file", "message was %r" % text
        status = g.wait_exit(15)
        assert status == 1, "exit status %r" % status
        assert "kipo: Could not load highscore file\n" in g.output(), "stderr: %r" % g.output()


def unreadable_saves_do_not_stop_the_start(game_dir):
    with Game(game_dir, sound=False) as g:
        os.mkdir(os.path.join(g.folder, "save.dat"))
        g.start()
        harness.to_menu(g)
        assert not g.children("xmessage"), "a message box opened"


if __name__ == "__main__":
    harness.main([("unreadable_highscores_end_the_start", unreadable_highscores_end_the_start),
                  ("unreadable_saves_do_not_stop_the_start", unreadable_saves_do_not_stop_the_start)])
