"""Keys held down while the X server repeats them (release and press pairs every 30 ms): a key
that acts once per press acts once. PrtScr held 1.5 s writes one screenshot; a letter key bound
as jump and held through the landing does not start a second jump."""
import glob
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import play_support as ps  # noqa: E402
import screens_support as ss  # noqa: E402
from harness import Game  # noqa: E402

REPEAT = ["-ardelay", "200", "-arinterval", "30"]
KEY_LEFT, KEY_RIGHT, KEY_W = 82, 83, 23


def held_prtscr_writes_one_picture(game_dir):
    hero = ps.Hero(game_dir)
    with Game(game_dir, sound=False, xvfb_args=REPEAT, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        grab, _ = ps.start_new_game(g, hero)
        ps.tap(g, "Print", 1.5)
        time.sleep(0.5)
        pictures = sorted(os.path.basename(p) for p in glob.glob(os.path.join(g.folder, "scr_*.bmp")))
        print("pictures:", pictures)
        assert pictures == ["scr_0.bmp"], "PrtScr held 1.5 s wrote %r" % pictures
        ps.tap(g, "Print", 0.09)
        time.sleep(0.5)
        assert os.path.exists(os.path.join(g.folder, "scr_1.bmp")), "a new press of PrtScr wrote no picture"


def take_offs(ys, ground):
    """How often the hero left the ground (rose 4 pixels or more above it) in the pictures; a
    full jump comes to rest up to 2 pixels above its take-off."""
    n, up = 0, False
    for y in ys:
        if not up and y <= ground - 4:
            n, up = n + 1, True
        elif up and y >= ground - 3:
            up = False
    return n


def held_letter_jump_key_jumps_once(game_dir):
    hero = ps.Hero(game_dir)
    ini = ss.pack(struct.pack("<6i", 153, 102, KEY_LEFT, KEY_RIGHT, KEY_W, 0))
    args = ps.fixture_game_args(game_dir, "meadow.txt")
    args["files"]["game.ini"] = ini
    with Game(game_dir, sound=False, xvfb_args=REPEAT, **args) as g:
        grab, _ = ps.start_new_game(g, hero)
        g.key("z")  # a press in the key buffer, which the menu emptied
        time.sleep(0.3)
        x = ps.HERO_START[0]
        ground = hero.find(grab.shot(), rect=(x - 8, 40, x + 9, 480))[1]
        g.keydown("w")
        ys = []
        try:
            # A jump held to its top lands after 124 ticks (0.62 s); W stays down 1.6 s.
            end = time.time() + 1.6
            while time.time() < end:
                found = hero.find(grab.shot(), rect=(x - 8, 40, x + 9, 480))
                if found:
                    ys.append(found[1])
                time.sleep(0.004)
        finally:
            g.keyup("w")
        n = take_offs(ys, ground)
        print("take-offs with W held 1.6 s: %d (%d pictures)" % (n, len(ys)))
        assert min(ys) <= ground - 100, "W held did not make the full jump (top %d)" % (ground - min(ys))
        assert n == 1, "W held through the landing took off %d times" % n
        assert ys[-1] >= ground - 3, "the hero was not back on the ground (y %d)" % ys[-1]


if __name__ == "__main__":
    harness.main([("held_prtscr_writes_one_picture", held_prtscr_writes_one_picture),
                  ("held_letter_jump_key_jumps_once", held_letter_jump_key_jumps_once)])
