"""Runs the game (a KIPO_TICK_LOG build) under Xvfb in play of level 1 for a while and reports
the CPU share of its process and the tick rate it kept. Used by bench/cpu.sh."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402
from harness import Game  # noqa: E402


def tick_lines(path):
    """(ticks run, timer ticks, ms, frames drawn) of every line the bench build logged."""
    out = []
    try:
        with open(path, errors="replace") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 5 and parts[0] == "kipo-ticks":
                    out.append(tuple(int(v) for v in parts[1:]))
    except FileNotFoundError:
        pass
    return out


def thread_seconds(pid):
    """CPU seconds of each thread of a process, by thread id."""
    out = {}
    tick = os.sysconf("SC_CLK_TCK")
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[int(tid)] = (int(fields[11]) + int(fields[12])) / tick
        except (OSError, IndexError, ValueError):
            pass
    return out


def main():
    harness.skip_unless_tools()
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    flags = [a for a in sys.argv[1:] if a.startswith("--")]
    game_dir, seconds = args[0], float(args[1]) if len(args) > 1 else 60.0
    perf = next((f.split("=", 1)[1] for f in flags if f.startswith("--perf=")), None)
    screen = next((f.split("=", 1)[1] for f in flags if f.startswith("--screen=")), harness.SCREEN)
    game_args = next((f.split("=", 1)[1].split() for f in flags if f.startswith("--game-args=")), [])
    with Game(game_dir, sound="--no-sound" not in flags, screen=screen, args=game_args) as g:
        g.start()
        g.find_window()
        g.focus()
        log = os.path.join(g.root, "kipo.log")
        deadline = time.time() + 60
        entered = False
        while time.time() < deadline and not tick_lines(log):  # play has not started
            if not g.running():
                sys.exit("the game ended before play")
            pic = g.shot()
            menu = all(pic.count(lambda p: min(p) > 170, (250, y, 420, y + 24)) >= 20 for y in (90, 195, 300))
            if menu and not entered:
                g.key("Return")
                entered = True
            elif not entered:
                g.key("space")
            time.sleep(0.2)
        if not tick_lines(log):
            sys.exit("play did not start")
        time.sleep(2)  # past the title fade
        start_lines = len(tick_lines(log))
        cpu0, wall0 = g.cpu_seconds(), time.time()
        threads0 = thread_seconds(g.game.pid)
        if perf:  # where the time goes: perf report -i FILE
            subprocess.run(["perf", "record", "-g", "-o", perf, "-p", str(g.game.pid), "--", "sleep",
                            str(seconds)], capture_output=True)
        else:
            time.sleep(seconds)
        cpu1, wall1 = g.cpu_seconds(), time.time()
        threads1 = thread_seconds(g.game.pid)
        lines = tick_lines(log)[start_lines:]
        if not g.running():
            sys.exit("the game ended during the measurement")
        if len(lines) < 2:
            sys.exit("too few tick lines")
        (r0, t0, ms0, f0), (r1, t1, ms1, f1) = lines[0], lines[-1]
        span = (ms1 - ms0) / 1000.0
        print("measured %.1f s of play" % (wall1 - wall0))
        print("cpu: %.2f %% of one core (game process, all its threads)" % (100.0 * (cpu1 - cpu0) / (wall1 - wall0)))
        for tid in sorted(threads1):
            share = 100.0 * (threads1[tid] - threads0.get(tid, 0.0)) / (wall1 - wall0)
            print("  thread %d%s: %.2f %%" % (tid, " (game)" if tid == g.game.pid else "", share))
        print("ticks run: %.2f per second (%+.2f %% of 200)" % ((r1 - r0) / span, ((r1 - r0) / span / 200 - 1) * 100))
        print("timer ticks: %.2f per second (%+.2f %% of 200)" % ((t1 - t0) / span, ((t1 - t0) / span / 200 - 1) * 100))
        print("frames drawn: %.1f per second" % ((f1 - f0) / span))
        print("ticks the loop fell behind the timer meanwhile: %d" % ((t1 - r1) - (t0 - r0)))


if __name__ == "__main__":
    main()
