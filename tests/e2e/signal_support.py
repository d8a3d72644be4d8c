"""SIGTERM at random moments: the game is started again and again in one folder (its files
carried from run to run), driven to a place, and sent SIGTERM at a random moment while keys
go in. Every run must end with status 0 or by the signal (never by SIGABRT), the game's files
must always unpack whole, and a start must leave no temporary file behind. Three folders run at
once, each with its own display, so that the many starts stay within a short test."""
import os
import random
import signal
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from screens_support import Game, press, to_menu, unpack  # noqa: E402

WHOLE = {"game.ini": 24, "hisc.dat": 672, "save.dat": 144}


def temporaries(folder):
    return sorted(n for n in os.listdir(folder) if ".tmp" in n)


def check_files(folder, what):
    for name, size in WHOLE.items():
        path = os.path.join(folder, name)
        if os.path.exists(path):
            assert len(unpack(path)) == size, "%s: %s is not whole" % (what, name)


def one_run(g, rng, drive, n):
    """Start, drive to the place (drive returns the keys to press there), signal at a random
    moment, check the end and the files."""
    g.window = None
    what = "run %d" % n
    keys, window = drive(g, rng)
    # The start removed what an earlier run may have left in the middle of a write.
    assert temporaries(g.folder) == [], "%s: temporaries after the start: %r" % (what, temporaries(g.folder))
    at = time.time() + rng.uniform(0, window)
    while time.time() < at and g.running():
        if keys:
            press(g, rng.choice(keys), hold=0.03, gap=0.01)
        else:
            time.sleep(0.01)
    if g.running():
        g.game.send_signal(signal.SIGTERM)
    status = g.wait_exit(20)
    assert status is not None, "%s: the game did not end after SIGTERM" % what
    assert status in (0, -signal.SIGTERM), "%s: ended with status %r" % (what, status)
    check_files(g.folder, what)
    return status


def run_folders(game_dir, runs_per_folder, drive, game_kw=None, seed=0, folders=3):
    """Folders side by side, each with runs_per_folder runs; returns the statuses."""
    results, errors = [], []

    def folder(k):
        rng = random.Random(seed * 100 + k)
        try:
            with Game(game_dir, sound=False, **(game_kw or {})) as g:
                for n in range(runs_per_folder):
                    results.append(one_run(g, rng, drive, n))
                # The last start after the last signal: nothing left behind.
                g.window = None
                to_menu(g)
                assert temporaries(g.folder) == [], "temporaries after the last start"
                g.game.send_signal(signal.SIGTERM)
                results.append(g.wait_exit(20))
        except BaseException as e:  # reported by the main thread
            errors.append(e)

    threads = [threading.Thread(target=folder, args=(k,)) for k in range(folders)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        raise errors[0]
    assert all(s in (0, -signal.SIGTERM) for s in results), "statuses %r" % results
    print("%d signals: %d ended with status 0, %d by SIGTERM itself" %
          (len(results), results.count(0), results.count(-signal.SIGTERM)))
    return results
