"""A game window that loses its focus during play pauses as P does: the picture is darkened
with a checkerboard and play waits for a key."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Game  # noqa: E402
from screens_support import checkerboard_share  # noqa: E402


def root_window(g):
    out = subprocess.run(["xwininfo", "-root"], env=g.env, capture_output=True, text=True).stdout
    return out.split("Window id:", 1)[1].split()[0]


def lost_focus_pauses_play(game_dir):
    with Game(game_dir, sound=False) as g:
        harness.to_menu(g)
        g.key("Return")
        time.sleep(3)  # title fade, then play
        before = g.shot()
        assert checkerboard_share(before) < 0.2, "play looks paused before the focus went"

        subprocess.run(["xdotool", "windowfocus", root_window(g)], env=g.env, check=True)
        paused = g.wait_for(lambda p: checkerboard_share(p) > 0.9, timeout=5)
        assert paused is not None, "losing the focus did not pause play"
        time.sleep(1.0)
        still = g.shot()
        assert checkerboard_share(still) > 0.9, "the pause ended without a key"

        # Back in the window a key ends the pause. Allegro's X11 keyboard can miss the first
        # press right after the focus returns, as a player's click into the window would.
        g.focus()
        time.sleep(0.3)
        resumed = None
        for _ in range(3):
            g.key("space")
            resumed = g.wait_for(lambda p: checkerboard_share(p) < 0.2, timeout=1.5)
            if resumed is not None:
                break
        assert resumed is not None, "a key did not end the pause"
        assert g.running()


if __name__ == "__main__":
    harness.main([("lost_focus_pauses_play", lost_focus_pauses_play)])
