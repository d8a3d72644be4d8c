"""The level editor on the sample levels: the file selector opens one, a problem made in it shows
in the list, and a click on the problem moves the view to its cell; the window's close button asks
about the unsaved change before the editor ends. A proof runs while the window goes on showing its
progress, and Escape cancels it; the editor's settings are kept in the player's config folder."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from editor_support import MESSAGE_Y, Editor, red  # noqa: E402


def sample_files(game_dir):
    with open(os.path.join(game_dir, "custom levels", "tutorial.lev"), "rb") as f:
        return {"custom levels/tutorial.lev": f.read()}


def open_and_jump(game_dir):
    with Editor(game_dir, files=sample_files(game_dir)) as e:
        e.start()
        e.find_window()
        time.sleep(1)
        e.focus()
        e.key("ctrl+o")  # the selector opens at "custom levels/"
        time.sleep(0.8)
        e.type("tutorial.lev")
        e.key("Return")
        assert e.wait_for(lambda p: "opened" in e.log(), 5), "the sample did not open:\n" + e.log()
        assert "No problems" not in e.log()
        # An enemy in the air, far to the right: scroll there, place it, come back.
        for _ in range(20):
            e.key("Right", hold=0.02)  # one cell each: the view at x 640
        time.sleep(0.3)
        e.key("n")
        e.click(*e.cell(35, 3, view=(640, 0)))
        time.sleep(0.3)
        e.key("Home")  # back to the camera's view
        time.sleep(0.3)
        # The view centred on the enemy's cell as far as the map lets it: x 704, y -64.
        x, y = e.cell(35, 3, view=(40 * 32 + 64 - 640, -64))
        mark = (x - 18, y - 18, x + 18, y + 18)
        before = e.shot()
        assert before.count(red, mark) < 10, "red there before the click"
        # The list holds the enemy's problem; click it.
        e.click(*e.problem_line(0))
        pic = e.wait_for(lambda p: p.count(red, mark) > 100, 5)
        assert pic, "the problem's cell is not marked where the view should have moved:\n" + e.log()
        assert "does not stand on a floor" in e.log(), e.log()
        # The close button asks about the change; Cancel keeps the editor, Discard ends it.
        e.request_close()
        dialog = e.wait_for(lambda p: p.fraction(lambda q: q[0] > 200 and q[1] > 200 and q[2] > 200,
                                                 (300, 300, 660, 420)) > 0.3, 5)
        assert dialog, "no question about the unsaved changes"
        e.key("c")
        time.sleep(0.5)
        assert e.running(), "Cancel ended the editor"
        e.request_close()
        dialog = e.wait_for(lambda p: p.fraction(lambda q: q[0] > 200 and q[1] > 200 and q[2] > 200,
                                                 (300, 300, 660, 420)) > 0.3, 10)
        assert dialog, "no question the second time"
        e.key("d")
        assert e.wait_exit(20) == 0, "Discard did not end the editor"


NO_EXIT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "editor_no_exit.txt")


def prove_and_cancel(game_dir):
    with open(NO_EXIT, "rb") as f:
        files = {"no_exit.txt": f.read()}
    with Editor(game_dir, files=files, args=["no_exit.txt"]) as e:
        e.start()
        e.find_window()
        time.sleep(1)
        e.focus()
        assert "opened" in e.log(), e.log()
        e.key("z")  # 2x, kept in the settings
        e.key("F7")
        # The window goes on: the progress line changes while the search runs.
        first = e.wait_for(lambda p: "Proving" in e.log() or "proving" in e.log(), 5)
        assert first, e.log()
        line = (0, MESSAGE_Y, 640, 720)
        a = e.shot()
        time.sleep(1.2)
        b = e.shot()
        assert list(a.pixels(*line)) != list(b.pixels(*line)), "the progress line did not change"
        e.key("Escape")
        assert e.wait_for(lambda p: "the proof was cancelled" in e.log(), 5), e.log()
        assert "a way in" not in e.log()
        e.key("ctrl+q")  # nothing changed: no question
        assert e.wait_exit(10) == 0, e.log()
        with open(os.path.join(e.home, ".config", "kipo", "editor.ini")) as f:
            assert "zoom = 2" in f.read()


if __name__ == "__main__":
    harness.main([("open a sample, jump to a problem, close with a question", open_and_jump),
                  ("prove in the background and cancel", prove_and_cancel)])
