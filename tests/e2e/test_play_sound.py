"""Sound across the spine: the menu is silent, and the tune starts with play (the frame loop
starts it on entry) and keeps going."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Game, wav_samples  # noqa: E402


def position(g):
    """Samples (all channels) recorded so far, and the samples per second."""
    per_second, samples = wav_samples(g.wav)
    return len(samples), per_second


def peak(g, start, end):
    _, samples = wav_samples(g.wav)
    part = samples[start:end]
    return max((abs(s) for s in part), default=0) / 32768


def silent_menu_then_tune_in_play(game_dir):
    with Game(game_dir) as g:
        harness.to_menu(g)
        time.sleep(0.5)
        menu_from, per_second = position(g)
        assert per_second > 0, "nothing recorded: the game opened no sound device"
        time.sleep(2.0)
        menu_to, _ = position(g)
        g.key("Return")
        time.sleep(3.0)  # the title fade, then play with the tune
        play_from, _ = position(g)
        time.sleep(3.0)
        play_to, _ = position(g)
        assert g.running()
        quiet = peak(g, menu_from, menu_to)
        loud = peak(g, play_from, play_to)
        assert quiet < 0.01, "the menu is not silent (peak %.3f)" % quiet
        assert loud > 0.05, "no tune in play (peak %.3f)" % loud
        assert play_to - play_from > 2.5 * per_second, "sound was not recorded in real time"


if __name__ == "__main__":
    harness.main([("silent_menu_then_tune_in_play", silent_menu_then_tune_in_play)])
