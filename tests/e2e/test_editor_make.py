"""The level editor end to end: a level made from nothing with the mouse (a floor, two gems, an
exit, an enemy), saved through the file selector and passing `kipolevel check --strict`; played
in the window with key presses until the hero walks into the exit; proved in the background, its
path drawn, the proof saved beside the level and replayed by the game's replay."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from editor_support import Editor, path_colour  # noqa: E402

GRASS_TOP = 1        # index in the ground group (ids 1, 2, ...: grass_top is id 2)
GEM = 9              # items without the switches: 205 207 208 209 210 212 213 214 215 217
EXIT_CLOSED = 0


def make_level(e):
    e.key("ctrl+n")
    time.sleep(0.5)
    e.key("End", "BackSpace", "BackSpace")
    e.type("20")
    e.key("Return")
    assert e.wait_message("good", 5), "no new level:\n" + e.log()
    # The floor: a rectangle over row 13 and row 14.
    e.choose_tile("Grnd", GRASS_TOP)
    e.key("r")
    e.drag(*e.cell(0, 13), *e.cell(19, 14))
    # Two gems and a closed exit on the row above it, with the pencil.
    e.key("d")
    e.choose_tile("Items", GEM)
    e.click(*e.cell(6, 12))
    e.click(*e.cell(11, 12))
    e.choose_tile("Exit", EXIT_CLOSED)
    e.click(*e.cell(17, 12))
    # A slime, standing on the floor below the cell clicked, at the far end.
    e.key("n")
    e.click(*e.cell(14, 12))
    # The form: two gems needed.
    e.key("Return")
    time.sleep(0.5)
    e.key("End")
    for _ in range(40):
        e.key("BackSpace", hold=0.01)
    e.type("Made by Mouse")
    for _ in range(4):  # width, height, time, gems
        e.key("Tab")
    e.key("End", "BackSpace", "BackSpace")
    e.type("2")
    e.key("Return")
    assert e.wait_message("good", 5), "the form was not applied:\n" + e.log()


def save_as(e, name):
    e.key("ctrl+s")  # no file yet: the selector asks for one
    time.sleep(0.8)
    e.type(name)
    e.key("Return")
    assert e.wait_message("good", 5), "not saved:\n" + e.log()


def make_play_prove(game_dir):
    with Editor(game_dir) as e:
        e.start()
        e.find_window()
        time.sleep(1)
        e.focus()
        make_level(e)
        problems = e.shot()
        problems.save(os.path.join(e.root, "made.ppm"))
        save_as(e, "mine.lev")
        lev = os.path.join(e.folder, "custom levels", "mine.lev")
        assert os.path.exists(lev), "no mine.lev in custom levels:\n" + e.log()
        check = subprocess.run([os.path.join(game_dir, "kipolevel"), "check", "--strict", lev],
                               capture_output=True, text=True)
        assert check.returncode == 0, "kipolevel check --strict: " + check.stdout + check.stderr
        # The list agrees: "No problems found." in green.
        assert problems.count(lambda p: p[1] > p[0] + 40 and p[1] > p[2] + 40, (0, 498, 160, 508)) > 30, \
            "the problems list is not empty"
        gems_before = [list(problems.pixels(x - 16, y - 16, x + 16, y + 16)) for x, y in (e.cell(6, 12), e.cell(11, 12))]

        # Play it now: hold Right until the hero walks into the exit.
        e.key("F5")
        time.sleep(0.5)
        e.keydown("Right")
        try:
            finished = e.wait_for(lambda pic: "the exit was reached" in e.log(), 30, interval=0.3)
        finally:
            e.keyup("Right")
        time.sleep(0.5)  # keys still held when play ends do not act in the editor
        assert finished, "play did not reach the exit:\n" + e.log()
        pic = e.wait_message("good", 5)
        assert pic, "the message line does not show the good end of play"
        # Nothing of the play stays in the level: the gems the hero took are on the map again.
        after = pic
        after.save(os.path.join(e.root, "after_play.ppm"))
        gems_after = [list(after.pixels(x - 16, y - 16, x + 16, y + 16)) for x, y in (e.cell(6, 12), e.cell(11, 12))]
        assert gems_after == gems_before, "the gems taken in play are gone from the editor's level"

        # Prove it: in the background, then the path over the map.
        e.key("F7")
        time.sleep(0.3)
        assert e.running(), "the editor ended when the proof started"
        proved = e.wait_for(lambda pic: "Prove it:" in e.log(), 150, interval=0.5)
        assert proved and "a way in" in e.log(), "no proof found:\n" + e.log()
        pic = e.shot()
        pic.save(os.path.join(e.root, "path.ppm"))
        assert pic.count(path_colour, (0, 0, 640, 480)) > 100, "no path drawn over the map"
        # Saving keeps the proof beside the level, in the solutions' format.
        e.key("ctrl+s")
        assert e.wait_for(lambda pic: "and its proof" in e.log(), 5), e.log()
        proof = os.path.join(e.folder, "custom levels", "mine.solution.txt")
        with open(proof) as f:
            text = f.read()
        assert text.startswith("# Made by Mouse: "), text[:80]
        replay = subprocess.run([os.path.join(game_dir, "kipo-editor"), "--game", e.folder, "--replay", lev, proof],
                                capture_output=True, text=True, timeout=60)
        assert replay.returncode == 0 and replay.stdout.startswith("passed"), replay.stdout + replay.stderr
        # And in the window.
        e.key("F8")
        assert e.wait_for(lambda pic: "Replay: the proof reached the exit" in e.log(), 60, interval=0.5), e.log()


if __name__ == "__main__":
    harness.main([("make, save, check, play and prove a level", make_play_prove)])
