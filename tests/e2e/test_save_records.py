"""Records of save.dat played from the menu's "Load game" in the fixture save room: a record
of our own on point 2 resumes level 2 (fixture fall) with its energy, lives and score, which
a game over then counts; a point never saved resumes nothing."""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import (SAVE_LEVELS, Game, enter_name, game_files, hearts, highscores, in_save_room,  # noqa: E402
                             load_game, number, pack, press, resume_on_point_2, wait_marker, walk_onto_point_2,
                             walk_until_game_over)


def resumed_record_is_played_on(game_dir):
    # A record of our own on point 2: energy 2, one life, 555 points, level 1 finished.
    raw = bytes(16) + struct.pack("<hhiii", 1, 2, 1, 555, 1) + bytes(144 - 32)
    kw = game_files(game_dir, SAVE_LEVELS, {"save.dat": pack(raw)})
    with Game(game_dir, sound=False, **kw) as g:
        room = load_game(g)
        full = hearts(room)
        pic = resume_on_point_2(g)
        assert abs(hearts(pic) - full * 2 / 3) < full / 10, "not two hearts of three (%d of %d)" % (hearts(pic), full)
        # One life: the first fall ends the game, and the table gets 555 points in level 2.
        assert walk_until_game_over(g, timeout=25), "no name entry after the one life"
        # Twenty letters typed, eighteen kept.
        enter_name(g, "resumedfromthesavexy")
        assert wait_marker(g, 0, timeout=10), "the menu did not follow the name entry"
        rows = highscores(os.path.join(g.folder, "hisc.dat"))
        assert rows[2] == ("resumedfromthesave", 100, 180, 555, 2), "row 2 of hisc.dat is %r" % (rows[2],)


def empty_point_is_not_resumed(game_dir):
    # Without save.dat every point shows 00; a record never written holds no game to resume.
    with Game(game_dir, sound=False, **game_files(game_dir, SAVE_LEVELS)) as g:
        room = load_game(g)
        assert number(room, 1) == number(room, 2) == number(room, 3), "the points do not all show 00"
        walk_onto_point_2(g)
        press(g, "l")
        time.sleep(1.0)
        assert in_save_room(g.shot()), "L on a point never saved left the save room"
        assert not os.path.exists(os.path.join(g.folder, "save.dat")), "resuming wrote save.dat"
        press(g, "Escape")
        press(g, "y")
        assert wait_marker(g, 0, timeout=10), "Escape and Y did not leave the save room for the menu"


if __name__ == "__main__":
    harness.main([("resumed_record_is_played_on", resumed_record_is_played_on),
                  ("empty_point_is_not_resumed", empty_point_is_not_resumed)])
