"""Saving in the save room and resuming from the menu's "Load game". A first level with three
save tokens on the way to its exit (fixture tokens_run) leads to a save room (fixture
saveroom) where walking right stops the hero on save point 2; S stores the game there. After
a restart, Load game, the same walk and L arrive in level 2 (fixture fall) with the saved
score, energy and lives."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from screens_support import (SAVE_LEVELS, SAVE_SCORE, Game, game_files, hearts, in_save_room, load_game,  # noqa: E402
                             number, press, read, resume_on_point_2, saves, to_menu, wait_file, wait_play,
                             walk_onto_point_2, white_mask)

def save_then_resume(game_dir):
    kw = game_files(game_dir, SAVE_LEVELS)
    levels = kw["files"]["data/levels.dat"]
    with Game(game_dir, sound=False, **kw) as g:
        to_menu(g)
        press(g, "Return")  # New game
        assert wait_play(g), "New game did not reach play"
        press(g, "Right", hold=1.0)  # three tokens, then the exit
        room = g.wait_for(in_save_room, 15)
        assert room, "the tokens and the exit did not lead to the save room"
        assert number(room, 2) == number(room, 1) == number(room, 3), "the empty points do not all show 00"
        score_shown = white_mask(room, SAVE_SCORE)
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
        room = load_game(g)
        assert number(room, 1) == number(room, 3) and number(room, 2) != number(room, 1), \
            "point 2 does not show the saved level beside two empty points"
        assert white_mask(room, SAVE_SCORE) != score_shown, "the save room from the menu shows the saved score already"
        press(g, "l")  # away from the points: nothing happens
        time.sleep(0.5)
        assert in_save_room(g.shot()), "L beside the points left the save room"
        # The title of the next level fades in, then play shows the saved score.
        pic = resume_on_point_2(g)
        assert white_mask(pic, SAVE_SCORE) == score_shown, "the resumed level does not show the saved score"
        assert hearts(pic) == hearts(room), "the resumed level does not show the saved energy"


if __name__ == "__main__":
    harness.main([("save_then_resume", save_then_resume)])
