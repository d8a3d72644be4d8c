"""Saving in the save room and resuming from the menu's "Load game". A first level with three
save tokens on the way to its exit (fixture tokens_run) leads to a save room (fixture
saveroom) where walking right stops the hero on save point 2; S stores the game there. After
a restart, Load game, the same walk and L arrive in level 2 (fixture fall) with the saved
score, energy and lives, and a game over there counts level 2 with that score."""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import (HEARTS, SAVE_ROOM, Game, enter_name, game_files, highscores, in_play,  # noqa: E402
                             pack, press, read, red, saves, select, to_menu, wait_marker, wait_play,
                             walk_until_game_over, white_mask)

LEVELS = {0: "tokens_run.txt", 1: "fall.txt", SAVE_ROOM: "saveroom.txt"}
NUMBERS = [(168, 125), (296, 285), (508, 189)]  # where the save points show their level number
SCORE = (296, 0, 380, 30)                       # the status bar's score


def number(pic, point):
    x, y = NUMBERS[point - 1]
    return white_mask(pic, (x - 2, y - 2, x + 18, y + 10))


def in_save_room(pic):
    """Play with the three save-point signs showing their numbers."""
    return in_play(pic) and all(len(number(pic, p)) > 40 for p in (1, 3))


def walk_onto_point_2(g):
    # From x 120 the hero walks 169 pixels to the wall beside point 2 and stays there.
    press(g, "Right", hold=1.3)
    time.sleep(0.2)


def wait_file(path, timeout=3):
    deadline = time.time() + timeout
    while not os.path.exists(path) and time.time() < deadline:
        time.sleep(0.05)
    time.sleep(0.1)
    return os.path.exists(path)


def hearts(pic):
    return pic.count(red, HEARTS)


def save_then_resume(game_dir):
    kw = game_files(game_dir, LEVELS)
    levels = kw["files"]["data/levels.dat"]
    with Game(game_dir, sound=False, **kw) as g:
        to_menu(g)
        press(g, "Return")  # New game
        assert wait_play(g), "New game did not reach play"
        press(g, "Right", hold=1.0)  # three tokens, then the exit
        room = g.wait_for(in_save_room, 15)
        assert room, "the tokens and the exit did not lead to the save room"
        assert number(room, 2) == number(room, 1) == number(room, 3), "the empty points do not all show 00"
        score_shown = white_mask(room, SCORE)
        # S away from the points stores nothing, keeps the tokens and writes the file as it is.
        press(g, "s")
        path = os.path.join(g.folder, "save.dat")
        assert wait_file(path), "S beside the points wrote no save.dat"
        assert saves(path) == ([(0, 0, 0, 0, 0)] * 5, bytes(64)), "S beside the points stored a record"
        os.remove(path)
        walk_onto_point_2(g)
        press(g, "s")
        assert wait_file(path), "S on point 2 wrote no save.dat"
        records, tail = saves(path)
        used, energy, lives, score, level = records[1]
        assert (used, energy, lives, level) == (1, 3, 3, 1), "record of point 2: %r" % (records[1],)
        assert score > 100, "the saved score %d is not the level's tally" % score
        assert records[0] == records[2] == records[3] == records[4] == (0, 0, 0, 0, 0), "other records: %r" % records
        assert tail == bytes(64), "the reserved bytes are not zero"
        save_dat = read(path)

    with Game(game_dir, sound=False, files={"data/levels.dat": levels, "save.dat": save_dat},
              remove_data=["levels.dat"]) as g:
        to_menu(g)
        select(g, 1)
        press(g, "Return")  # Load game
        room = g.wait_for(in_save_room, 10)
        assert room, "Load game did not open the save room"
        assert number(room, 1) == number(room, 3) and number(room, 2) != number(room, 1), \
            "point 2 does not show the saved level beside two empty points"
        assert white_mask(room, SCORE) != score_shown, "the save room from the menu shows the saved score already"
        press(g, "l")  # away from the points: nothing happens
        time.sleep(0.5)
        assert in_save_room(g.shot()), "L beside the points left the save room"
        walk_onto_point_2(g)
        press(g, "l")
        # The title of the next level fades in, then play shows the saved score.
        pic = g.wait_for(lambda p: in_play(p) and not in_save_room(p), 10)
        assert pic, "L on point 2 did not start a level"
        assert white_mask(pic, SCORE) == score_shown, "the resumed level does not show the saved score"
        assert hearts(pic) == hearts(room), "the resumed level does not show the saved energy"


def resumed_record_is_played_on(game_dir):
    # A record of our own on point 2: energy 2, one life, 555 points, level 1 finished.
    raw = bytes(16) + struct.pack("<hhiii", 1, 2, 1, 555, 1) + bytes(144 - 32)
    kw = game_files(game_dir, LEVELS, {"save.dat": pack(raw)})
    with Game(game_dir, sound=False, **kw) as g:
        to_menu(g)
        select(g, 1)
        press(g, "Return")  # Load game
        room = g.wait_for(in_save_room, 10)
        assert room, "Load game did not open the save room"
        full = hearts(room)
        walk_onto_point_2(g)
        press(g, "l")
        pic = g.wait_for(lambda p: in_play(p) and not in_save_room(p), 10)
        assert pic, "L on point 2 did not start a level"
        assert abs(hearts(pic) - full * 2 / 3) < full / 10, "not two hearts of three (%d of %d)" % (hearts(pic), full)
        # One life: the first fall ends the game, and the table gets 555 points in level 2.
        assert walk_until_game_over(g, timeout=25), "no name entry after the one life"
        # Twenty letters typed, eighteen kept.
        enter_name(g, "resumedfromthesavexy")
        assert wait_marker(g, 0, timeout=10), "the menu did not follow the name entry"
        rows = highscores(os.path.join(g.folder, "hisc.dat"))
        assert rows[2] == ("resumedfromthesave", 100, 180, 555, 2), "row 2 of hisc.dat is %r" % (rows[2],)


if __name__ == "__main__":
    harness.main([("save_then_resume", save_then_resume),
                  ("resumed_record_is_played_on", resumed_record_is_played_on)])
