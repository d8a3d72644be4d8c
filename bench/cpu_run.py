"""CPU of the real game on every kind of screen, side by side with alex4 (another Allegro 4
platformer with DUMB music) in the same run: interleaved rounds, with and without sound, each
game under a private X server (harness.Game). Used by bench/cpu.sh.

A round of Kipo walks through the intro, the menu, the options, the key setup, the credits, the
high-score table, the file selector, play, the pause, the quit prompt, the time tally, the death
fall, "Game Over" and the name entry, and measures the CPU of the game's threads on each from
/proc (scheduler run time, nanoseconds). A round of alex4 measures its menu and its play. The
report gives the median of the rounds per screen, per thread, and the ratios to alex4.

    cpu_run.py GAME_DIR [--rounds=N] [--seconds=S] [--sound=both|on|off] [--no-alex4]
    cpu_run.py GAME_DIR --perf=FILE [--seconds=S] [--no-sound]   # a perf profile of play
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import harness  # noqa: E402
import screens_support as ss  # noqa: E402
from harness import Game  # noqa: E402

ALEX4 = "/usr/games/alex4"
THREADS = ("main", "background", "timer", "other")  # in the order the library starts them


# --- what the threads cost ---------------------------------------------------------------------
def sample(pid):
    """Per thread (by id): scheduler run time in ns and context switches so far."""
    out = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                run_ns = int(f.read().split()[0])
            switches = 0
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
            out[int(tid)] = (run_ns, switches)
        except (OSError, IndexError, ValueError):
            pass
    return out


def thread_role(pid, tid, order):
    """main, background, timer or other: Allegro starts its background thread in allegro_init
    and its timer thread in install_timer, before any sound thread."""
    if tid == pid:
        return "main"
    k = order.index(tid) if tid in order else len(order)
    return THREADS[min(k + 1, 3)]


def measure(g, seconds):
    """CPU of the game's process over `seconds`: {"total": %, role: %, "switches": per s}."""
    pid = g.game.pid
    s0, w0 = sample(pid), time.monotonic()
    time.sleep(seconds)
    s1, w1 = sample(pid), time.monotonic()
    if not g.running():
        raise RuntimeError("the game ended while measured")
    wall = w1 - w0
    order = sorted(t for t in s1 if t != pid)
    res = {role: 0.0 for role in THREADS}
    switches = 0
    for tid, (ns, sw) in s1.items():
        ns0, sw0 = s0.get(tid, (0, 0))
        res[thread_role(pid, tid, order)] += 100.0 * (ns - ns0) / 1e9 / wall
        switches += sw - sw0
    res["total"] = sum(res[r] for r in THREADS)
    res["switches"] = switches / wall
    return res


def memory_mb(pid):
    """Resident and peak resident memory of the process, MB."""
    got = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("VmRSS:", "VmHWM:")):
                got[line.split(":")[0]] = int(line.split()[1]) / 1024.0
    return got.get("VmRSS", 0.0), got.get("VmHWM", 0.0)


# --- Kipo --------------------------------------------------------------------------------------
def marks(g):
    """The bench build's start-up marks, name -> monotonic ns."""
    out = {}
    try:
        with open(os.path.join(g.root, "kipo.log"), errors="replace") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[0] == "kipo-mark":
                    out.setdefault(parts[1], int(parts[2]))
    except FileNotFoundError:
        pass
    return out


def tick_lines(g):
    """(ticks run, timer ticks, ms, frames drawn) of every line the bench build logged in play."""
    out = []
    try:
        with open(os.path.join(g.root, "kipo.log"), errors="replace") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 5 and parts[0] == "kipo-ticks":
                    out.append(tuple(int(v) for v in parts[1:]))
    except FileNotFoundError:
        pass
    return out


def rates(lines):
    """Ticks run and frames drawn a second between the first and the last line."""
    if len(lines) < 2:
        return None
    (r0, _, ms0, f0), (r1, _, ms1, f1) = lines[0], lines[-1]
    span = (ms1 - ms0) / 1000.0
    return (r1 - r0) / span, (f1 - f0) / span


def long_level_one(tmp):
    """Level 1 as it is, with 900 seconds on the clock: the tally after play then lasts long
    enough to be measured (6 ms a second left)."""
    with open(os.path.join(ss.SOURCE_ROOT, "levels", "level01.txt")) as f:
        lines = [("time: 900\n" if line.startswith("time:") else line) for line in f]
    path = os.path.join(tmp, "level01_long.txt")
    with open(path, "w") as f:
        f.writelines(lines)
    return path


def wait_until(g, test, timeout, what):
    pic = g.wait_for(test, timeout)
    if not pic:
        raise RuntimeError("no %s (the game %s)" % (what, "runs" if g.running() else "ended"))
    return pic


def menu_item_screen(g, item, settle, seconds):
    """Measures the screen a main menu item opens, left with Escape."""
    ss.select(g, item)  # Down wraps round
    ss.press(g, "Return")
    time.sleep(settle)
    res = measure(g, seconds)
    ss.press(g, "Escape")
    wait_until(g, lambda p: ss.marker_at(p) == item, 5, "the menu after item %d" % item)
    return res


def kipo_round(game_dir, levels_kw, sound, seconds):
    """One walk through the screens; returns {screen: measurement} and the start-up figures."""
    res = {}
    s = seconds
    with Game(game_dir, sound=sound, **levels_kw) as g:
        spawned = time.monotonic_ns()
        g.start()
        g.find_window()
        shown = time.monotonic()
        g.focus()
        m = marks(g)
        start = {k: (v - spawned) / 1e6 for k, v in m.items()}
        # The studio name fades in, then the hero walks in (2.2 s); the fade takes about 1 s.
        time.sleep(max(0.0, shown + 1.2 - time.monotonic()))
        res["intro"] = measure(g, 1.0)
        # The menu: a key skips the rest of the intro.
        deadline = time.time() + 30
        while ss.marker_at(g.shot()) != 0 or ss.label_pixels(g.shot(), 0) < 200:
            if time.time() > deadline:
                raise RuntimeError("no menu")
            ss.press(g, "space")
            time.sleep(0.3)
        m = marks(g)
        start.update({k: (v - spawned) / 1e6 for k, v in m.items()})
        time.sleep(1.0)
        res["menu"] = measure(g, 2 * s)

        ss.select(g, 3)
        ss.press(g, "Return")
        wait_until(g, lambda p: ss.marker_at(p, ss.OPTION_ITEMS) == 0, 5, "options")
        time.sleep(0.5)
        res["options"] = measure(g, s)

        ss.select(g, 3, ss.OPTION_ITEMS)
        ss.press(g, "Return")  # Set Controls: "Press key", "Left"
        time.sleep(0.8)
        res["keysetup"] = measure(g, s)
        for name in ("Left", "Right", "Alt_L"):  # the bindings as they were
            ss.press(g, name, hold=0.1, gap=0.4)
        wait_until(g, lambda p: ss.marker_at(p, ss.OPTION_ITEMS) == 3, 5, "options after the key setup")
        ss.press(g, "Escape")
        wait_until(g, lambda p: ss.marker_at(p, ss.OPTION_ITEMS) == 4, 5, "Back")
        ss.press(g, "Return")
        wait_until(g, lambda p: ss.marker_at(p) == 0, 5, "the main menu after the options")

        for name, item, settle in (("credits", 5, 0.8), ("table", 4, 0.8), ("selector", 2, 1.0)):
            res[name] = menu_item_screen(g, item, settle, s)

        ss.select(g, 0)
        ss.press(g, "Return", hold=0.12)
        wait_until(g, ss.in_play, 15, "play")
        time.sleep(2.0)
        before = len(tick_lines(g))
        res["play"] = measure(g, 2 * s)
        pace = rates(tick_lines(g)[max(0, before - 1):])
        if pace:
            res["play"]["ticks"], res["play"]["frames"] = pace

        for name, opener, answer in (("pause", "p", "space"), ("quit", "Escape", "n")):
            ss.press(g, opener)
            time.sleep(0.5)
            res[name] = measure(g, s)
            ss.press(g, answer)
            wait_until(g, ss.in_play, 5, "play after the %s" % name)
            time.sleep(0.3)

        ss.press(g, "c")  # ends the level: the time tally of some 880 seconds, 5 s
        time.sleep(0.2)
        res["tally"] = measure(g, min(s, 3.5))
        wait_until(g, lambda p: not ss.in_play(p), 10, "the end of the tally")

        falls = []
        for _ in range(3):  # the second level drops the hero off the screen at its first step
            wait_until(g, ss.in_play, 15, "play of the falling level")
            time.sleep(0.2)
            ss.press(g, "Right", hold=0.3, gap=0.0)
            wait_until(g, lambda p: not ss.in_play(p), 5, "the death fall")
            falls.append(measure(g, 0.4))
        res["deathfall"] = {k: statistics.mean(f[k] for f in falls) for k in falls[0]}
        wait_until(g, lambda p: ss.on_black(p, ss.GAME_OVER), 10, "Game Over")
        time.sleep(0.3)
        res["gameover"] = measure(g, s)
        ss.press(g, "space")
        wait_until(g, lambda p: ss.on_black(p, ss.WRITE_NAME), 5, "the name entry")
        ss.type_text(g, "ab")
        time.sleep(0.3)
        res["nameentry"] = measure(g, s)
        rss = memory_mb(g.game.pid)
        ss.press(g, "Return")
        wait_until(g, lambda p: ss.marker_at(p) == 0, 10, "the menu after the name entry")
    return res, start, rss


# --- alex4 -------------------------------------------------------------------------------------
ALEX_LIGHT, ALEX_DARK = (223, 239, 211), (12, 69, 0)


def alex_menu(pic):
    """Its main menu: "START GAME" and "QUIT" in light letters with dark edges."""
    start = pic.count(lambda c: c == ALEX_LIGHT, (200, 240, 490, 275))
    dark = pic.count(lambda c: c == ALEX_DARK, (200, 240, 490, 275))
    quit_ = pic.count(lambda c: c == ALEX_LIGHT, (200, 385, 310, 418))
    return 1500 < quit_ < 2500 and 4000 < start < 6500 and dark > 1500


def alex_log(g):
    try:
        with open(os.path.join(g.home, ".alex4", "log.txt"), errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def alex_round(game_dir, sound, seconds):
    res = {}
    with Game(game_dir, sound=sound) as g:
        g.binary = ALEX4
        g.start()
        g.find_window()
        g.focus()
        deadline = time.time() + 90
        # Return steps through its story; its log tells when the menu runs (a Return there
        # would start a game).
        while "Running main menu" not in alex_log(g):
            if time.time() > deadline or not g.running():
                raise RuntimeError("alex4 showed no menu")
            g.key("Return", hold=0.1)
            for _ in range(8):
                if "Running main menu" in alex_log(g):
                    break
                time.sleep(0.05)
        wait_until(g, alex_menu, 10, "alex4 menu")
        time.sleep(1.0)
        res["menu"] = measure(g, 2 * seconds)
        g.key("Return", hold=0.1)  # START GAME
        time.sleep(4.0)  # past its "Let's go!"
        if "Starting new game" not in alex_log(g):
            raise RuntimeError("alex4 did not start play")
        res["play"] = measure(g, 2 * seconds)
    return res


def windowed_memory(game_dir, levels_kw, sound):
    """Resident and peak memory in a 640 x 480 window (scale 1), in play: the full screen of the
    rounds adds the window system's picture of the whole desktop (a shared image of 4 bytes a
    pixel) and the library's screen bitmap of that size."""
    with Game(game_dir, sound=sound, args=["--windowed", "--scale", "1"], **levels_kw) as g:
        ss.to_menu(g)
        ss.press(g, "Return", hold=0.12)
        wait_until(g, ss.in_play, 15, "play")
        time.sleep(2.0)
        return memory_mb(g.game.pid)


# --- the report --------------------------------------------------------------------------------
KIPO_ORDER = ("play", "menu", "options", "keysetup", "credits", "table", "nameentry", "intro", "pause", "quit",
              "tally", "deathfall", "gameover", "selector")


def median(rows, key):
    vals = [r[key] for r in rows if r is not None]
    return statistics.median(vals) if vals else float("nan")


def report(kipo, alex, starts, rss, modes, windowed=None):
    for mode in modes:
        print("\n== %s ==" % ("with sound (null sink)" if mode else "without a sound device"))
        k, a = kipo[mode], alex.get(mode, [])
        a_play = median([r["play"] for r in a], "total") if a else float("nan")
        a_menu = median([r["menu"] for r in a], "total") if a else float("nan")
        head = "%-10s %7s %7s %7s %7s %7s %9s %8s %8s" % ("screen", "total", "main", "backgr", "timer", "other",
                                                         "switch/s", "/a4play", "/a4menu")
        print(head)
        for name in KIPO_ORDER:
            rows = [r[name] for r in k if name in r]
            if not rows:
                continue
            t = median(rows, "total")
            print("%-10s %7.2f %7.2f %7.2f %7.2f %7.2f %9.0f %8.2f %8.2f" % (
                name, t, median(rows, "main"), median(rows, "background"), median(rows, "timer"),
                median(rows, "other"), median(rows, "switches"), t / a_play, t / a_menu))
        for name in ("play", "menu"):
            rows = [r[name] for r in a]
            if rows:
                print("%-10s %7.2f %7.2f %7.2f %7.2f %7.2f %9.0f" % (
                    "alex4 " + name, median(rows, "total"), median(rows, "main"), median(rows, "background"),
                    median(rows, "timer"), median(rows, "other"), median(rows, "switches")))
        paced = [r["play"] for r in k if "ticks" in r.get("play", {})]
        if paced:
            print("play kept %.1f ticks and %.1f frames a second" % (median(paced, "ticks"), median(paced, "frames")))
        if a:
            play = median([r["play"] for r in k], "total")
            menu = median([r["menu"] for r in k], "total")
            print("ratio to alex4: play %.2f, menu %.2f (goal: at most 0.40)" % (play / a_play, menu / a_menu))
        print("rounds: %d Kipo, %d alex4" % (len(k), len(a)))
    if starts:
        for key in ("window", "picture"):
            vals = [s[key] for s in starts if key in s]
            if vals:
                print("start-up, %s: median %.1f ms (of %d)" % (key, statistics.median(vals), len(vals)))
    if rss:
        print("memory (full screen at the X server's %s, name entry, last round with sound if any): "
              "%.1f MB resident, %.1f MB peak" % ((harness.SCREEN,) + tuple(rss[-1])))
    for mode, mem in sorted((windowed or {}).items()):
        print("memory (640 x 480 window, play, %s): %.1f MB resident, %.1f MB peak"
              % ((("with sound" if mode else "without sound"),) + tuple(mem)))


def perf_play(game_dir, seconds, out, sound):
    """A perf profile of play of level 1 (perf report -i FILE)."""
    with Game(game_dir, sound=sound) as g:
        ss.to_menu(g)
        ss.press(g, "Return", hold=0.12)
        wait_until(g, ss.in_play, 15, "play")
        time.sleep(2.0)
        subprocess.run(["perf", "record", "-g", "-o", out, "-p", str(g.game.pid), "--", "sleep", str(seconds)],
                       capture_output=True)


def main():
    harness.skip_unless_tools()
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    flags = dict((f[2:].split("=", 1) + [""])[:2] for f in sys.argv[1:] if f.startswith("--"))
    game_dir = os.path.abspath(args[0])
    seconds = float(flags.get("seconds") or 4)
    if "perf" in flags:
        perf_play(game_dir, seconds, flags["perf"], "no-sound" not in flags)
        return
    rounds = int(flags.get("rounds") or 3)
    sound = flags.get("sound") or "both"
    modes = {"both": (False, True), "on": (True,), "off": (False,)}[sound]
    with_alex = "no-alex4" not in flags and os.path.exists(ALEX4)
    if "no-alex4" not in flags and not with_alex:
        print("alex4 is not installed: Kipo alone")
    tmp = tempfile.mkdtemp(prefix="kipo-bench-")
    levels_kw = ss.game_files(game_dir, {0: long_level_one(tmp), 1: "fall.txt"})
    kipo = {m: [] for m in modes}
    alex = {m: [] for m in modes}
    starts, rss = [], []
    # The runs' folders lie beside the bench build, out of reach of sweeps of /tmp.
    runs = os.path.join(os.path.dirname(game_dir), "bench-runs")
    for r in range(rounds):
        for mode in modes:
            # Who goes first alternates, so that a slow phase of the machine hits both.
            order = ("kipo", "alex4") if (r + modes.index(mode)) % 2 == 0 else ("alex4", "kipo")
            for who in order:
                if who == "alex4" and not with_alex:
                    continue
                t0 = time.time()
                os.makedirs(runs, exist_ok=True)
                tempfile.tempdir = runs
                try:
                    if who == "kipo":
                        res, start, mem = kipo_round(game_dir, levels_kw, mode, seconds)
                        kipo[mode].append(res)
                        starts.append(start)
                        rss.append(mem)
                    else:
                        alex[mode].append(alex_round(game_dir, mode, seconds))
                except Exception as e:  # noqa: BLE001 (one failed round does not end the run)
                    print("round %d, %s, sound %s: %s" % (r + 1, who, "on" if mode else "off", e))
                    continue
                print("round %d, %s, sound %s: %.0f s" % (r + 1, who, "on" if mode else "off", time.time() - t0),
                      flush=True)
    windowed = {}
    for mode in modes:
        try:
            windowed[mode] = windowed_memory(game_dir, levels_kw, mode)
        except Exception as e:  # noqa: BLE001
            print("windowed memory, sound %s: %s" % ("on" if mode else "off", e))
    report(kipo, alex, starts, rss, modes, windowed)
    shutil.rmtree(tmp, ignore_errors=True)
    shutil.rmtree(runs, ignore_errors=True)


if __name__ == "__main__":
    main()
