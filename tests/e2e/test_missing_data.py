"""A missing data file ends the program at start-up with its message box, the same line on stderr
and a failure's exit status."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Game  # noqa: E402


def missing_levels_dat(game_dir):
    with Game(game_dir, remove_data=["levels.dat"], sound=False) as g:
        g.start()
        text = g.wait_message(timeout=30)
        assert text == "Could not load datafile", "message was %r" % text
        status = g.wait_exit(15)
        assert status == 1, "exit status %r" % status
        assert "kipo: Could not load datafile\n" in g.output(), "stderr: %r" % g.output()


if __name__ == "__main__":
    harness.main([("missing_levels_dat", missing_levels_dat)])
