"""Helpers for the end-to-end tests of the level editor, on top of harness.py: the editor's
960 x 720 window, mouse clicks and drags through xdotool, and the window manager's close request
sent with Xlib (Xvfb has no window manager to send it)."""
import ctypes
import ctypes.util
import os
import subprocess
import time

import harness

WIN_W, WIN_H = 960, 720
# The window's layout (tools/editor/ui.h).
PANEL_X = 640
BUTTON_W, BUTTON_H = 40, 20
TABS_Y = 3 * (BUTTON_H + 2) + 4
PALETTE_Y = TABS_Y + BUTTON_H + 4
TILE = 32
LINE_H = 12
PROBLEMS_Y = 498
MESSAGE_Y = 700
GROUP_TABS = ["Grnd", "Block", "Scene", "Ledge", "Hazrd", "Items", "Exit"]


class Editor(harness.Game):
    """One run of kipo-editor in a private copy of the game folder."""

    size = (WIN_W, WIN_H)

    def __init__(self, game_dir, args=(), **kw):
        kw.setdefault("sound", False)
        super().__init__(game_dir, **kw)
        self.binary = os.path.join(self.game_dir, "kipo-editor")
        self.args = list(args)

    def start(self):
        self.game = self._spawn("kipo-editor", [self.binary] + self.args, cwd=self.folder, env=self.env)
        return self

    def log(self):
        with open(os.path.join(self.root, "kipo-editor.log"), errors="replace") as f:
            return f.read()

    # --- the mouse ------------------------------------------------------------------------
    def _xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True)

    def move(self, x, y):
        wx, wy, _ = self.window or self.find_window()
        self._xdo("mousemove", "--sync", wx + x, wy + y)
        time.sleep(0.05)

    def click(self, x, y, button=1):
        self.move(x, y)
        self._xdo("mousedown", button)
        time.sleep(0.08)
        self._xdo("mouseup", button)
        time.sleep(0.1)

    def drag(self, x0, y0, x1, y1, button=1, steps=8):
        self.move(x0, y0)
        self._xdo("mousedown", button)
        time.sleep(0.08)
        for i in range(1, steps + 1):
            self.move(x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        self._xdo("mouseup", button)
        time.sleep(0.1)

    def type(self, text):
        self._xdo("type", "--delay", 40, text)
        time.sleep(0.1)

    # --- places on the screen ---------------------------------------------------------------
    @staticmethod
    def cell(col, row, view=(0, 0), zoom=1):
        """Screen point in the middle of a map cell, for a view at world (x, y)."""
        return ((col * TILE + TILE // 2 - view[0]) * zoom, (row * TILE + TILE // 2 - view[1]) * zoom)

    @staticmethod
    def tab(name):
        i = GROUP_TABS.index(name)
        w = 320 // len(GROUP_TABS)
        return PANEL_X + i * w + w // 2, TABS_Y + BUTTON_H // 2

    @staticmethod
    def palette_tile(index):
        """The index-th tile of the group that a tab scrolled to the top."""
        return (PANEL_X + (index % 10) * TILE + TILE // 2, PALETTE_Y + LINE_H + (index // 10) * TILE + TILE // 2)

    @staticmethod
    def problem_line(i):
        return 200, PROBLEMS_Y + LINE_H * (i + 1) + 2 + 4

    def choose_tile(self, tab, index):
        self.click(*self.tab(tab))
        self.click(*self.palette_tile(index))

    def message_colour(self, pic=None):
        """'good', 'bad' or 'info': the message line's background."""
        pic = pic or self.shot()
        r, g, b = pic.pixel(WIN_W - 330, MESSAGE_Y + 2)
        if g > r + 40 and g > b + 40:
            return "good"
        if r > g + 60 and r > b + 60:
            return "bad"
        return "info"

    def wait_message(self, kind, timeout):
        """Waits until the message line turns `kind`; returns the picture or None."""
        return self.wait_for(lambda p: self.message_colour(p) == kind, timeout, interval=0.2)

    def request_close(self):
        """What the window manager's close button sends: WM_DELETE_WINDOW."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        dpy = x11.XOpenDisplay(self.display.encode())
        if not dpy:
            raise RuntimeError("cannot open the display")
        protocols = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        delete = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        window = int(self.window[2], 16)

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        ev = Event()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = protocols
        ev.xclient.format = 32
        ev.xclient.data[0] = delete
        ev.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(ev))
        x11.XFlush(dpy)
        x11.XCloseDisplay(dpy)


def red(p):
    return p[0] > 200 and p[1] < 80 and p[2] < 80


def path_colour(p):
    return p[0] > 220 and p[1] < 40 and p[2] > 220
