"""The installed game: `cmake --install` into a temporary prefix, then the game started from that
prefix under Xvfb, from an empty folder with an empty HOME. It finds its data beside its program,
keeps the player's files in the XDG folders (their defaults without the variables), writes
nothing into the folder it was started from nor under the prefix, and plays a level file given
with --level.

    test_installed.py GAME_DIR   (the build's game folder; the build folder is its parent)
"""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
import harness  # noqa: E402
from screens_support import Game, press, settings, to_menu, wait_exit_status, wait_marker, wait_play  # noqa: E402

SAMPLES = ("switches.lev", "switches.txt", "tower.lev", "tower.txt", "tutorial.lev", "tutorial.txt")
_prefix = []


def prefix(game_dir):
    """The temporary prefix the build is installed into (once per run of this file)."""
    if not _prefix:
        p = tempfile.mkdtemp(prefix="kipo-prefix-")
        atexit.register(shutil.rmtree, p, True)
        cmake = os.environ.get("KIPO_CMAKE", "cmake")
        r = subprocess.run([cmake, "--install", os.path.dirname(os.path.abspath(game_dir)), "--prefix", p],
                           capture_output=True, text=True)
        assert r.returncode == 0, "cmake --install failed: " + r.stdout + r.stderr
        _prefix.append(p)
    return _prefix[0]


def tree(folder):
    """Every file and folder below `folder` with its size and time of change."""
    found = {}
    for base, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(base, name)
            st = os.lstat(path)
            found[os.path.relpath(path, folder)] = (st.st_size, st.st_mtime_ns)
    return found


def installed_game(game_dir, **kw):
    p = prefix(game_dir)
    return Game(os.path.join(p, "games"), binary=os.path.join(p, "games", "kipo"), bare=True, sound=False, **kw)


def leave_from_the_menu(g):
    press(g, "Escape")  # to "Exit"
    assert wait_marker(g, 6), "Escape did not move the marker to Exit"
    press(g, "Escape")  # and out
    status = wait_exit_status(g)
    assert status == 0, "leaving from the menu gave exit status %r" % status


def check_player_files(g, config, data):
    """After a run from the menu: the settings in `config`, the samples in `data`'s custom levels,
    and nothing anywhere else."""
    ini = os.path.join(config, "kipo", "game.ini")
    assert os.path.isfile(ini), "no %s" % ini
    assert len(settings(ini)) == 6
    custom = os.path.join(data, "kipo", "custom levels")
    assert sorted(os.listdir(custom)) == sorted(SAMPLES), "custom levels: %r" % os.listdir(custom)
    assert os.listdir(g.folder) == [], "the start folder got %r" % os.listdir(g.folder)


def installed_game_keeps_the_player_files_in_home(game_dir):
    p = prefix(game_dir)
    before = tree(p)
    with installed_game(game_dir) as g:
        to_menu(g)  # starts the game
        leave_from_the_menu(g)
        home = g.home
        check_player_files(g, os.path.join(home, ".config"), os.path.join(home, ".local", "share"))
        for base in (os.path.join(home, ".config"), os.path.join(home, ".config", "kipo"),
                     os.path.join(home, ".local", "share", "kipo")):
            mode = os.stat(base).st_mode & 0o777
            assert mode == 0o700, "%s has mode %o" % (base, mode)
        assert sorted(os.listdir(home)) == [".config", ".local"], "HOME got %r" % os.listdir(home)
    assert tree(p) == before, "the run wrote under the prefix"


def installed_game_uses_the_xdg_folders(game_dir):
    p = prefix(game_dir)
    before = tree(p)
    with installed_game(game_dir) as g:
        config, data = os.path.join(g.root, "xdg config"), os.path.join(g.root, "xdg-data")
        g.env.update({"XDG_CONFIG_HOME": config, "XDG_DATA_HOME": data})
        to_menu(g)  # starts the game
        leave_from_the_menu(g)
        check_player_files(g, config, data)
        for mine in (os.path.join(g.home, ".config", "kipo"), os.path.join(g.home, ".local")):
            assert not os.path.exists(mine), "with the XDG variables set the game made " + mine
    assert tree(p) == before, "the run wrote under the prefix"


def level_option_plays_the_file_at_once(game_dir):
    p = prefix(game_dir)
    level = os.path.join(p, "share", "games", "kipo", "custom levels", "tutorial.lev")
    with installed_game(game_dir, args=["--level", level]) as g:
        g.start()
        g.find_window()
        g.focus()
        assert wait_play(g, timeout=20), "the level did not start"
        # Leaving the level (Escape, then Y) goes to the main menu, as after a custom level.
        press(g, "Escape")
        time.sleep(0.3)
        press(g, "y")
        assert wait_marker(g, 0, timeout=15), "the menu did not follow the level"
        leave_from_the_menu(g)
        assert os.listdir(g.folder) == []


def level_option_with_a_broken_file_fails(game_dir):
    with installed_game(game_dir) as g:
        broken = os.path.join(g.root, "broken.lev")
        with open(broken, "wb") as f:
            f.write(b"this is not a level")
        g.args = ["--level", broken]
        g.start()
        g.find_window()
        deadline = time.time() + 20
        while "Could not load file" not in g.output() and time.time() < deadline and g.running():
            time.sleep(0.1)
        lines = [line for line in g.output().splitlines() if line.startswith("kipo: ")]
        assert lines[:1] == ["kipo: Could not load file: %s: cannot open %s as a packed file" % (broken, broken)], \
            "stderr: %r" % g.output()
        time.sleep(0.5)
        assert g.running(), "the game ended without showing the loader's alert"
        g.focus()
        deadline = time.time() + 15
        while g.running() and time.time() < deadline:
            press(g, "Return")  # the alert's OK
            time.sleep(0.3)
        status = wait_exit_status(g)
        assert status == 1, "a broken --level file gave exit status %r" % status


def data_option_variable_and_none_from_an_empty_folder(game_dir):
    """The build's own game from an empty folder: --data and KIPO_DATA_DIR find the data and the
    game runs installed; with neither, nor data/ here, nor an install beside it, it fails."""
    data = os.path.join(os.path.abspath(game_dir), "data")
    for how in ({"args": ["--data", data]}, {"env": {"KIPO_DATA_DIR": data}}):
        with Game(game_dir, bare=True, sound=False, **how) as g:
            to_menu(g)
            leave_from_the_menu(g)
            assert os.listdir(g.folder) == [], "the start folder got %r" % os.listdir(g.folder)
            assert os.path.isfile(os.path.join(g.home, ".config", "kipo", "game.ini")), "%r: no game.ini" % how
    with Game(game_dir, bare=True, sound=False) as g:
        g.start()
        text = g.wait_message(timeout=30)
        assert text == "Could not load datafile", "message was %r" % text
        assert wait_exit_status(g) == 1
        assert "kipo: Could not load datafile\n" in g.output(), "stderr: %r" % g.output()
        # (The sound library's client may keep its own folder under ~/.config.)
        assert os.listdir(g.folder) == [], "a failed start wrote %r" % os.listdir(g.folder)
        for mine in (os.path.join(g.home, ".config", "kipo"), os.path.join(g.home, ".local")):
            assert not os.path.exists(mine), "a failed start made " + mine


def installed_tools_find_the_installed_data(game_dir):
    p = prefix(game_dir)
    tools = os.path.join(p, "games")
    source = os.path.join(p, "share", "games", "kipo", "custom levels", "tutorial.txt")
    with tempfile.TemporaryDirectory(prefix="kipo-tools-") as work:
        r = subprocess.run([os.path.join(tools, "kipolevel"), "check", source], cwd=work, capture_output=True,
                           text=True)
        assert r.returncode == 0, "kipolevel check: " + r.stderr
        r = subprocess.run([os.path.join(tools, "kipo-solver"), "--quiet", "--max-seconds", "60", "level01"],
                           cwd=work, capture_output=True, text=True)
        assert r.returncode == 0 and r.stdout.startswith("# "), "kipo-solver: %r" % ((r.stdout[:200], r.stderr),)
        assert os.listdir(work) == []


if __name__ == "__main__":
    harness.main([("installed_game_keeps_the_player_files_in_home", installed_game_keeps_the_player_files_in_home),
                  ("installed_game_uses_the_xdg_folders", installed_game_uses_the_xdg_folders),
                  ("level_option_plays_the_file_at_once", level_option_plays_the_file_at_once),
                  ("level_option_with_a_broken_file_fails", level_option_with_a_broken_file_fails),
                  ("data_option_variable_and_none_from_an_empty_folder",
                   data_option_variable_and_none_from_an_empty_folder),
                  ("installed_tools_find_the_installed_data", installed_tools_find_the_installed_data)])
