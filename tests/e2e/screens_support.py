"""Helpers for the end-to-end tests of the menu, the screens, the high scores and the saved
games: key presses the menu sees, the menu marker and the option dots found by pixels, the
game's packed files unpacked with Allegro's `pack`, and private levels.dat files built from
fixture sources."""
import atexit
import os
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# The main menu's helpers live in the harness; the tests of the screens take them from here.
from harness import (ITEM_STEP, checkerboard_share, ITEM_X, ITEM_Y0, MAIN_ITEMS, OPTION_ITEMS, Game, is_black, label_pixels,  # noqa: E402,F401
                     marker_at, marker_counts, to_menu, white)

# The runs' folders go under a parent of their own, so that a sweep of stale kipo-e2e-*
# folders in /tmp by some other run cannot take a folder from under a running game. The
# parent goes when it is empty; folders kept for inspection keep it.
tempfile.tempdir = tempfile.mkdtemp(prefix="e2e-screens-")
atexit.register(lambda d=tempfile.tempdir: os.path.isdir(d) and not os.listdir(d) and os.rmdir(d))

SOURCE_ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
FIXTURES = os.path.join(HERE, "fixtures_screens")

# The built-in levels in object order (as levels/CMakeLists.txt packs them).
LEVEL_SOURCES = (["level%02d.txt" % n for n in range(1, 12)] + ["backdrop.txt", "saveroom.txt"] +
                 ["bonus%d.txt" % n for n in range(1, 7)])
SAVE_ROOM = 12  # the save room's object


# --- keys ---------------------------------------------------------------------------------
def press(g, name, hold=0.08, gap=0.08):
    """One key press long enough for a pass of the menu, which reads held keys."""
    g.key(name, hold=hold, gap=gap)


def click(g, x, y):
    """A press of the left mouse button at (x, y) of the picture, held long enough for the
    dialogs, which poll the buttons, to see it."""
    wx, wy, _ = g.window
    s = g.scale  # the middle of the picture pixel's block on the screen
    subprocess.run(["xdotool", "mousemove", str(wx + x * s + s // 2), str(wy + y * s + s // 2)], env=g.env,
                   check=True)
    time.sleep(0.2)
    subprocess.run(["xdotool", "mousedown", "1"], env=g.env, check=True)
    time.sleep(0.1)
    subprocess.run(["xdotool", "mouseup", "1"], env=g.env, check=True)


def type_text(g, text):
    for ch in text:
        press(g, ch, hold=0.05, gap=0.05)


# --- pictures -----------------------------------------------------------------------------
def dots(pic, row):
    """Volume dots shown on option row 0 (sound) or 1 (music): filled white ellipses centred
    at x 350 + 20 i, y 105 / 140, counted from the left while they are there."""
    cy = ITEM_Y0 + ITEM_STEP * row + 15
    n = 0
    for i in range(6):
        cx = ITEM_X + 100 + 20 * i
        if pic.fraction(white, (cx - 3, cy - 7, cx + 4, cy + 8)) < 0.8:
            break
        n += 1
    return n


def fullscreen_label_on(pic):
    """Whether the Fullscreen item reads "on" (False: "off"). "off" is one letter longer:
    only it has text right of x 431, where "on" ends (measured: 0 and 92 pixels)."""
    y = ITEM_Y0 + ITEM_STEP * 2
    head = pic.count(white, (ITEM_X, y, 420, y + 26))
    tail = pic.count(white, (432, y, 475, y + 26))
    assert head > 300, "no Fullscreen label (%d white pixels)" % head
    assert tail < 20 or tail > 60, "the Fullscreen label reads neither on nor off (%d)" % tail
    return tail < 20


HEARTS = (90, 0, 200, 36)   # the energy hearts of the status bar
CLOCK = (570, 0, 640, 30)   # the seconds left, top right of the status bar
QUIT_RECT = (290, 240, 450, 270)  # "Quit: Y/N"


def red(p):
    return p[0] > 180 and p[1] < 80 and p[2] < 80


def in_play(pic):
    """A frame of play: the status bar's hearts (at least one of them; the title fade has no
    status bar) and no pause checkerboard (which blacks out half the frame)."""
    return pic.count(red, HEARTS) > 200 and pic.fraction(is_black) < 0.3


def white_mask(pic, rect):
    """The white pixels of a rectangle, relative to its corner: text drawn in white."""
    x0, y0, x1, y1 = rect
    return frozenset((x - x0, y - y0) for y in range(y0, y1) for x in range(x0, x1) if white(pic.pixel(x, y)))


# --- waiting ------------------------------------------------------------------------------
def wait_marker(g, index, items=MAIN_ITEMS, timeout=8):
    pic = g.wait_for(lambda p: marker_at(p, items) == index, timeout)
    return pic


def select(g, index, items=MAIN_ITEMS):
    """Move the marker with Down to item `index`, checking every step."""
    pic = g.shot()
    current = marker_at(pic, items)
    assert current is not None, "no marker on the menu (%r)" % marker_counts(pic, items)
    while current != index:
        press(g, "Down")
        current = (current + 1) % items
        assert wait_marker(g, current, items, timeout=3), "the marker did not move down to item %d" % current
    return g.shot()


def wait_play(g, timeout=15):
    """Wait for a frame of play; returns it, or None."""
    return g.wait_for(in_play, timeout)


GAME_OVER = (255, 235, 420, 270)        # "Game Over" at (260, 240)
CONGRATULATIONS = (215, 115, 440, 145)  # at (220, 120)
WRITE_NAME = (215, 235, 440, 265)       # "Write your name" at (220, 240)
TYPED = (215, 285, 460, 315)            # the name typed so far at (220, 290)


def on_black(pic, rect, least=150):
    """White text in `rect` on an otherwise black screen."""
    return pic.fraction(is_black) > 0.9 and pic.count(white, rect) > least


def walk_until_game_over(g, timeout=45):
    """Press Right whenever play shows, until "Game Over": with the fixture levels this walks
    into exits and off edges. Never held long, so that no key repeat reaches the screen that
    waits for a key. Then the name entry is opened with a key; returns its first picture, or
    None when the score enters no row."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        assert g.running(), "the game ended in play"
        pic = g.shot()
        if on_black(pic, GAME_OVER):
            break
        if in_play(pic):
            press(g, "Right", hold=0.6)
    else:
        raise AssertionError("no \"Game Over\"")
    time.sleep(0.3)
    press(g, "space")
    return g.wait_for(lambda p: on_black(p, CONGRATULATIONS) and on_black(p, WRITE_NAME), 4)


def enter_name(g, name, backspaces=0):
    """Type a name into the name entry, take back some letters with Backspace and end it with
    Enter; returns the white pixels of the name as it was shown, relative to its (220, 290)."""
    type_text(g, name)
    assert g.wait_for(lambda p: p.count(white, TYPED) > 15 * min(len(name), 16), 3), "the typed name is not shown"
    for _ in range(backspaces):
        press(g, "BackSpace")
    time.sleep(0.3)
    shown = white_mask(g.shot(), (220, 290, 420, 316))
    press(g, "Return")
    return shown


# The save-room runs: three tokens then the exit in level 1, a fall in level 2, and a save
# room where walking right from the start stops the hero on save point 2.
SAVE_LEVELS = {0: "tokens_run.txt", 1: "fall.txt", SAVE_ROOM: "saveroom.txt"}
SAVE_NUMBERS = [(168, 125), (296, 285), (508, 189)]  # where the save points show their level number
SAVE_SCORE = (296, 0, 380, 30)                       # the status bar's score


def number(pic, point):
    """The white digits shown on save point 1, 2 or 3."""
    x, y = SAVE_NUMBERS[point - 1]
    return white_mask(pic, (x - 2, y - 2, x + 18, y + 10))


def in_save_room(pic):
    """Play with the save-point signs showing their numbers (point 2's may be behind the hero)."""
    return in_play(pic) and all(len(number(pic, p)) > 40 for p in (1, 3))


def load_game(g):
    """Start the game and choose "Load game" in the menu; the picture of the save room it opens."""
    to_menu(g)
    select(g, 1)
    press(g, "Return")
    room = g.wait_for(in_save_room, 10)
    assert room, "Load game did not open the save room"
    return room


def walk_onto_point_2(g):
    # From x 120 the hero walks 169 pixels to the wall beside point 2 and stays there.
    press(g, "Right", hold=1.3)
    time.sleep(0.2)


def resume_on_point_2(g):
    """In the save room: walk onto point 2 and press L; the first picture of the level it starts."""
    walk_onto_point_2(g)
    press(g, "l")
    pic = g.wait_for(lambda p: in_play(p) and not in_save_room(p), 10)
    assert pic, "L on point 2 did not start a level"
    return pic


def hearts(pic):
    return pic.count(red, HEARTS)


def wait_file(path, timeout=3):
    deadline = time.time() + timeout
    while not os.path.exists(path) and time.time() < deadline:
        time.sleep(0.05)
    time.sleep(0.1)
    return os.path.exists(path)


def wait_exit_status(g, timeout=15):
    status = g.wait_exit(timeout)
    assert status is not None, "the game did not end"
    return status


# --- files --------------------------------------------------------------------------------
def unpack(path):
    """The content of one of the game's packed files, through Allegro's `pack u`."""
    with tempfile.TemporaryDirectory(prefix="kipo-unpack-") as tmp:
        out = os.path.join(tmp, "out.raw")
        r = subprocess.run(["pack", "u", path, out], capture_output=True, text=True)
        assert r.returncode == 0 and os.path.exists(out), "pack u %s failed: %s" % (path, r.stdout + r.stderr)
        with open(out, "rb") as f:
            return f.read()


def settings(path):
    raw = unpack(path)
    assert len(raw) == 24, "game.ini holds %d bytes unpacked" % len(raw)
    return struct.unpack("<6i", raw)


def highscores(path):
    """(name, x, y, points, level) of the seven rows of hisc.dat."""
    raw = unpack(path)
    assert len(raw) == 672, "hisc.dat holds %d bytes unpacked" % len(raw)
    rows = []
    for i in range(7):
        row = raw[96 * i:96 * (i + 1)]
        name = row[:80].split(b"\0", 1)[0].decode("latin-1")
        rows.append((name,) + struct.unpack("<4i", row[80:96]))
    return rows


def saves(path):
    """(used, energy, lives, score, level) of the five records of save.dat, and its tail."""
    raw = unpack(path)
    assert len(raw) == 144, "save.dat holds %d bytes unpacked" % len(raw)
    return [struct.unpack("<hhiii", raw[16 * i:16 * (i + 1)]) for i in range(5)], raw[80:]


def pack(raw):
    """Bytes as one of the game's packed files, through Allegro's `pack`."""
    with tempfile.TemporaryDirectory(prefix="kipo-pack-") as tmp:
        src, out = os.path.join(tmp, "in.raw"), os.path.join(tmp, "out.dat")
        with open(src, "wb") as f:
            f.write(raw)
        r = subprocess.run(["pack", src, out], capture_output=True, text=True)
        assert r.returncode == 0 and os.path.exists(out), "pack failed: %s" % (r.stdout + r.stderr)
        return read(out)


def levels_dat(game_dir, replace):
    """A levels.dat of the 19 built-in level sources with some objects replaced by fixtures:
    `replace` maps an object number to a file name under fixtures_screens/."""
    tool = os.path.join(game_dir, "kipolevel")
    with tempfile.TemporaryDirectory(prefix="kipo-levels-") as tmp:
        lev_files = []
        for i, name in enumerate(LEVEL_SOURCES):
            src = os.path.join(FIXTURES, replace[i]) if i in replace else os.path.join(SOURCE_ROOT, "levels", name)
            out = os.path.join(tmp, "%02d.lev" % i)  # numbered names keep the object order
            r = subprocess.run([tool, "compile", src, out], capture_output=True, text=True)
            assert r.returncode == 0, "kipolevel compile %s: %s" % (src, r.stdout + r.stderr)
            lev_files.append(out)
        dat = os.path.join(tmp, "levels.dat")
        r = subprocess.run(["dat", "-a", "-n0", "-s1", "-t", "DATA", dat] + lev_files, capture_output=True,
                           text=True)
        assert r.returncode == 0 and os.path.exists(dat), "dat failed: %s" % (r.stdout + r.stderr)
        with open(dat, "rb") as f:
            return f.read()


def game_files(game_dir, replace=None, extra=None):
    """Game() arguments for a run with a private levels.dat (and other files of the folder)."""
    files = dict(extra or {})
    kw = {}
    if replace:
        files["data/levels.dat"] = levels_dat(game_dir, replace)
        kw["remove_data"] = ["levels.dat"]
    kw["files"] = files
    return kw


def read(path):
    with open(path, "rb") as f:
        return f.read()
