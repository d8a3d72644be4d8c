"""A gamepad plays the real game in its window: a test-only library preloaded into the game
(fake_js.cpp) stands in for /dev/input/js0 and takes the Linux joystick driver's events that
this test writes. Button 0 chooses "New game" in the menu, the stick walks, button 0 jumps,
Start pauses and resumes, Back opens the quit prompt and button 1 answers it."""
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import play_support as ps  # noqa: E402
from harness import Game, checkerboard_share  # noqa: E402

JS_BUTTON, JS_AXIS = 1, 2
STICK_X, BUTTON_JUMP, BUTTON_B, BUTTON_BACK, BUTTON_START = 0, 0, 1, 6, 7
TAP = 0.09


class FakePad:
    """The test's end of the FIFO that the preloaded library gives the game as its pad."""

    def __init__(self, g):
        lib = os.environ.get("KIPO_E2E_FAKE_JS") or os.path.join(os.path.dirname(g.game_dir), "tests", "e2e",
                                                                   "libkipo_e2e_fake_js.so")
        if not os.path.exists(lib):
            raise RuntimeError("the fake pad library %s is not built" % lib)
        self.path = os.path.join(g.root, "js0")
        os.mkfifo(self.path)
        self.fd = os.open(self.path, os.O_RDWR | os.O_NONBLOCK)
        self.t0 = time.time()
        g.env.update({"LD_PRELOAD": lib, "KIPO_FAKE_JS": self.path,
                      # A sanitizer build wants its runtime first; the preloaded library comes before it.
                      "ASAN_OPTIONS": "verify_asan_link_order=0"})

    def event(self, kind, number, value):
        ms = int((time.time() - self.t0) * 1000) & 0xFFFFFFFF
        os.write(self.fd, struct.pack("<IhBB", ms, value, kind, number))

    def button(self, number, down):
        self.event(JS_BUTTON, number, 1 if down else 0)

    def tap(self, number, hold=TAP):
        self.button(number, True)
        time.sleep(hold)
        self.button(number, False)

    def axis(self, number, value):
        self.event(JS_AXIS, number, value)

    def close(self):
        os.close(self.fd)


def hero_at(hero, grab):
    found = hero.find(grab.shot())
    return found[:2] if found else None


def until(test, timeout, interval=0.02):
    end = time.time() + timeout
    while time.time() < end:
        value = test()
        if value:
            return value
        time.sleep(interval)
    return None


def pad_plays_the_game(game_dir):
    hero = ps.Hero(game_dir)
    with Game(game_dir, sound=False, **ps.fixture_game_args(game_dir, "meadow.txt")) as g:
        pad = FakePad(g)
        try:
            g.start()
            grab = ps.Grabber(g)
            harness.to_menu(g, shot=grab.shot)  # the intro is skipped with a key
            # Button 0 is Enter: "New game".
            pad.tap(BUTTON_JUMP)
            start = until(lambda: hero_at(hero, grab) == ps.HERO_START, 15)
            assert start, "button 0 in the menu did not start a game"
            time.sleep(0.5)
            assert hero_at(hero, grab) == ps.HERO_START, "the hero moved without the pad"

            # The stick pushed right walks the hero (1 pixel a tick), and it stops when let go.
            pad.axis(STICK_X, 32767)
            time.sleep(0.5)
            pad.axis(STICK_X, 0)
            time.sleep(0.2)
            x1, ground = hero_at(hero, grab)
            assert x1 - ps.HERO_START[0] >= 40, "the stick walked the hero to x %d only" % x1
            time.sleep(0.3)
            assert hero_at(hero, grab)[0] == x1, "the hero walked on with the stick at rest"
            # Inside the dead zone the stick does nothing.
            pad.axis(STICK_X, 8000)
            time.sleep(0.4)
            pad.axis(STICK_X, 0)
            assert hero_at(hero, grab)[0] == x1, "a stick inside the dead zone walked the hero"

            # Button 0 jumps.
            pad.button(BUTTON_JUMP, True)
            top = ground
            end = time.time() + 0.9
            released = False
            while time.time() < end:
                if not released and time.time() > end - 0.75:
                    pad.button(BUTTON_JUMP, False)
                    released = True
                found = hero.find(grab.shot(), rect=(x1 - 8, 40, x1 + 9, 480))
                if found:
                    top = min(top, found[1])
                time.sleep(0.005)
            print("pad jump: %d pixels" % (ground - top))
            assert ground - top >= 20, "button 0 lifted the hero %d pixels" % (ground - top)
            time.sleep(0.5)

            # Start pauses, and Start resumes.
            pad.tap(BUTTON_START)
            assert until(lambda: checkerboard_share(grab.shot()) > 0.9, 3), "Start did not pause play"
            time.sleep(0.5)
            pad.tap(BUTTON_START)
            assert until(lambda: checkerboard_share(grab.shot()) < 0.2, 3), "Start did not end the pause"
            time.sleep(1.0)
            assert checkerboard_share(grab.shot()) < 0.2, "the pause came back"

            # Back opens the quit prompt; button 1 answers No and play goes on.
            pad.tap(BUTTON_BACK)
            shown = lambda: grab.shot().count(harness.white, (290, 240, 400, 266)) > 40  # noqa: E731
            assert until(shown, 3), "Back did not open the quit prompt"
            pad.tap(BUTTON_B)
            assert until(lambda: not shown(), 3), "button 1 did not answer the quit prompt"
            x2 = hero_at(hero, grab)[0]
            pad.axis(STICK_X, -32767)
            time.sleep(0.3)
            pad.axis(STICK_X, 0)
            time.sleep(0.1)
            assert hero_at(hero, grab)[0] <= x2 - 20, "after the prompt the stick did not walk the hero left"
            assert g.running()
        finally:
            pad.close()


if __name__ == "__main__":
    harness.main([("pad_plays_the_game", pad_plays_the_game)])
