"""Start-up against a hostile folder: no display, FIFOs in place of the game's files, a damaged
hisc.dat, and cut, swapped or FIFO data files. Never a crash or a hang: a message (or the menu)
and a clean end."""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Game  # noqa: E402



def no_display(game_dir):
    with Game(game_dir, sound=False) as g:
        for display in (None, ":2997"):  # unset, and a display no server serves
            env = {k: v for k, v in g.env.items() if k != "DISPLAY"}
            if display:
                env["DISPLAY"] = display
            r = subprocess.run([g.binary], cwd=g.folder, env=env, capture_output=True, text=True, timeout=60)
            assert r.returncode > 0, "DISPLAY=%r: status %d (a signal when negative)" % (display, r.returncode)
            assert "Could not set gfx mode" in r.stderr, "DISPLAY=%r: stderr %r" % (display, r.stderr)


def fifos_for_the_game_files(game_dir):
    # A FIFO blocks whoever opens it for reading until a writer comes: the start must not.
    with Game(game_dir, sound=False) as g:
        for name in ("game.ini", "save.dat", "hisc.dat"):
            os.mkfifo(os.path.join(g.folder, name))
        g.start()
        assert harness.to_menu(g, timeout=40) is not None, "the menu did not show"
        assert not g.children("xmessage"), "a message box opened"


def damaged_highscores_are_said_once_and_kept_aside(game_dir):
    damaged = b"not a packed file at all"
    with Game(game_dir, sound=False, files={"hisc.dat": damaged}) as g:
        g.start()
        text = g.wait_message(timeout=30)
        assert text == "Could not load highscore file", "message was %r" % text
        assert harness.to_menu(g, timeout=40) is not None, "the menu did not follow the message"
        assert not os.path.exists(os.path.join(g.folder, "hisc.dat")), "the damaged file is still in the way"
        with open(os.path.join(g.folder, "hisc.dat.bad"), "rb") as f:
            assert f.read() == damaged, "the damaged bytes were not kept"
        g.game.send_signal(signal.SIGTERM)
        assert g.wait_exit(15) == 0, "the game did not end"
        # The next start finds no damaged table: no message, straight to the menu.
        g.window = None
        g.start()
        assert harness.to_menu(g, timeout=40) is not None, "the second start did not reach the menu"
        assert not g.children("xmessage"), "the message came again"


def bad_data_files_end_the_start_with_their_message(game_dir):
    def data(name):
        with open(os.path.join(game_dir, "data", name), "rb") as f:
            return f.read()
    cases = [
        ("def.dat cut in half", "def.dat", data("def.dat")[:len(data("def.dat")) // 2]),
        ("levels.dat cut in half", "levels.dat", data("levels.dat")[:len(data("levels.dat")) // 2]),
        ("sfx.dat without its last byte", "sfx.dat", data("sfx.dat")[:-1]),
        ("player.dat of 8 bytes", "player.dat", data("player.dat")[:8]),
        ("def.dat swapped for player.dat", "def.dat", data("player.dat")),
        ("sfx.dat swapped for tiles.dat", "sfx.dat", data("tiles.dat")),
        ("tiles.dat a FIFO", "tiles.dat", None),
    ]
    for what, name, content in cases:
        files = {} if content is None else {"data/" + name: content}
        with Game(game_dir, sound=False, files=files, remove_data=[name]) as g:
            if content is None:
                os.mkfifo(os.path.join(g.folder, "data", name))
            start = time.time()
            g.start()
            text = g.wait_message(timeout=30)
            assert text == "Could not load datafile", "%s: message was %r (status %r)" % (what, text, g.game.poll())
            status = g.wait_exit(15)
            assert status == 1, "%s: exit status %r (a failed start reports a failure)" % (what, status)
            assert time.time() - start < 30, "%s: took %.1f s" % (what, time.time() - start)


if __name__ == "__main__":
    harness.main([("no_display", no_display),
                  ("fifos_for_the_game_files", fifos_for_the_game_files),
                  ("damaged_highscores_are_said_once_and_kept_aside", damaged_highscores_are_said_once_and_kept_aside),
                  ("bad_data_files_end_the_start_with_their_message", bad_data_files_end_the_start_with_their_message)])
