"""Helpers for the end-to-end tests of play and sound, on top of harness.py.

Pictures of the game's own art (hero, tiles, font) are taken from the built data files with
Allegro's `dat` tool and coloured through the game palette, so the tests find them on the
screen pixel for pixel. Screenshots come straight from the X server through Xlib (a few
milliseconds each), quick enough to follow a jump. Fixture levels are compiled with the
game's level tool into a private levels.dat whose first object is the fixture, so that
"New game" plays it.
"""
import array
import ctypes
import ctypes.util
import os
import shutil
import struct
import subprocess
import tempfile
import time
import wave

import harness
from harness import Picture, WIDTH, HEIGHT

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")

# Where the fixture levels put the hero at the start.
HERO_START = (40, 377)
ENERGY_ICONS = (92, 124, 156)  # x of the three energy icons, at y 5
GEM_COUNTER = (460, 5)
SCORE_AT = (310, 5)


# --- the game's art --------------------------------------------------------------------------
def _run_dat(args, timeout=30):
    # dat asks before overwriting and may wait for a terminal: give it neither.
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    subprocess.run(["dat"] + args, env=env, stdin=subprocess.DEVNULL, capture_output=True, check=True,
                   timeout=timeout)


def _read_bmp8(path):
    """An 8-bit BMP as (width, height, rows of palette indices, top row first)."""
    with open(path, "rb") as f:
        d = f.read()
    off = struct.unpack("<I", d[10:14])[0]
    w, h = struct.unpack("<ii", d[18:26])
    bpp = struct.unpack("<H", d[28:30])[0]
    if bpp != 8:
        raise ValueError("%s is not an 8-bit bitmap" % path)
    stride = (w + 3) // 4 * 4
    rows = [d[off + r * stride:off + r * stride + w] for r in range(abs(h))]
    if h > 0:
        rows.reverse()
    return w, abs(h), rows


def datafile_image(game_dir, datafile, name):
    """Object `name` of data/<datafile> as (width, height, rows of palette indices)."""
    tmp = tempfile.mkdtemp(prefix="kipo-art-")
    try:
        out = os.path.join(tmp, "image.bmp")
        _run_dat(["-x", os.path.join(game_dir, "data", datafile), name, "-o", out])
        return _read_bmp8(out)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


_palettes = {}


def rgb_palette(game_dir):
    """The game palette as the screen shows it: 256 RGB byte triples."""
    key = os.path.abspath(game_dir)
    if key not in _palettes:
        # Allegro widens 6-bit entries as (v << 2) | (v >> 4), not by truncating v * 255 / 63.
        _palettes[key] = [bytes((v << 2) | (v >> 4) for v in c) for c in harness.palette(game_dir)]
    return _palettes[key]


class Sprite:
    """A masked image (index 0 is transparent) in screen colours."""

    def __init__(self, w, h, points):
        self.w, self.h = w, h
        self.points = points  # (dx, dy, rgb bytes) of every opaque pixel

    @classmethod
    def load(cls, game_dir, datafile, name):
        w, h, rows = datafile_image(game_dir, datafile, name)
        pal = rgb_palette(game_dir)
        pts = [(x, y, pal[i]) for y, row in enumerate(rows) for x, i in enumerate(row) if i != 0]
        return cls(w, h, pts)

    def hflip(self):
        return Sprite(self.w, self.h, [(self.w - 1 - x, y, c) for x, y, c in self.points])

    def vflip(self):
        return Sprite(self.w, self.h, [(x, self.h - 1 - y, c) for x, y, c in self.points])

    def match(self, pic, x0, y0):
        """Fraction of the opaque pixels that the picture shows exactly at origin (x0, y0)."""
        data, w = pic.data, pic.w
        # A quick look at a spread of pixels first turns most wrong places away.
        probe = self.points[::max(1, len(self.points) // 12)]
        seen = 0
        for dx, dy, c in probe:
            x, y = x0 + dx, y0 + dy
            if 0 <= x < w and 0 <= y < pic.h:
                i = (y * w + x) * 3
                seen += data[i:i + 3] == c
        if seen * 2 < len(probe):
            return 0.0
        hit = total = 0
        for dx, dy, c in self.points:
            x, y = x0 + dx, y0 + dy
            if 0 <= x < w and 0 <= y < pic.h:
                total += 1
                i = (y * w + x) * 3
                if data[i:i + 3] == c:
                    hit += 1
        return hit / max(1, len(self.points))

    def find(self, pic, rect=None, min_match=0.8, anchors=4, max_candidates=20000):
        """Best (score, x, y) of the sprite in the picture (origin inside rect), or None."""
        x0, y0, x1, y1 = rect or (-self.w, -self.h, pic.w, pic.h)
        data, w = pic.data, pic.w
        # Anchor on colours the screen shows rarely, so that few places need checking; several
        # anchors, so that one hidden pixel (a tree in front, a spark) does not matter. The
        # ranking is made on the first picture: the scenes of one test are alike.
        if getattr(self, "_anchors", None) is None:
            by_colour = {}
            for p in self.points:
                by_colour.setdefault(p[2], p)
            self._anchors = sorted(by_colour.values(), key=lambda p: data.count(p[2]))[:anchors]
        tried = set()
        best = None
        budget = max_candidates
        for dx, dy, c in self._anchors:
            # Search only the part of each row where this anchor can lie.
            lo_x, hi_x = max(0, x0 + dx), min(w, x1 + dx)
            for y in range(max(0, y0 + dy), min(pic.h, y1 + dy)):
                if lo_x >= hi_x or budget <= 0:
                    break
                end = (y * w + hi_x) * 3
                pos = data.find(c, (y * w + lo_x) * 3, end)
                while pos >= 0 and budget > 0:
                    if pos % 3 == 0:
                        px, py = (pos // 3) % w - dx, y - dy
                        if (px, py) not in tried:
                            tried.add((px, py))
                            budget -= 1
                            s = self.match(pic, px, py)
                            if s >= min_match and (best is None or s > best[0]):
                                best = (s, px, py)
                    pos = data.find(c, pos + 1, end)
        return best


class Figure:
    """Something drawn from a few images of player.dat (its poses), facing either way: finds
    where the game drew it."""

    def __init__(self, game_dir, images):
        self.variants = []
        for name in images:
            s = Sprite.load(game_dir, "player.dat", name)
            self.variants.append(("%s right" % name, s))
            self.variants.append(("%s left" % name, s.hflip()))

    def find(self, pic, rect=(0, 40, WIDTH, HEIGHT), min_match=0.8):
        """(x, y, variant name) of the top-left pixel, or None when it is not shown."""
        best = None
        for name, s in self.variants:
            r = s.find(pic, rect, min_match)
            if r and (best is None or r[0] > best[0]):
                best = (r[0], r[1], r[2], name)
        return None if best is None else best[1:]


class Hero(Figure):
    """The hero's two poses (player.dat objects 0 and 1)."""

    def __init__(self, game_dir):
        super().__init__(game_dir, ["P00_BMP", "P01_BMP"])


def slime(game_dir):
    """Enemy kind 1, the slime: its two images are player.dat objects 2 and 3."""
    return Figure(game_dir, ["P02_BMP", "P03_BMP"])


class Sparks:
    """The particle image (def object 8, a 3 x 3 plus with a white centre), counted on screen."""

    def __init__(self, game_dir):
        w, h, rows = datafile_image(game_dir, "def.dat", "D08_BMP")
        pal = rgb_palette(game_dir)
        if (w, h) != (3, 3) or rows[0][0] != 0 or pal[rows[1][1]] != b"\xff\xff\xff":
            raise RuntimeError("the spark image is not the 3 x 3 plus with a white centre these tests expect")
        self.arm = pal[rows[0][1]]

    def count(self, pic, rect):
        """Whole sparks (centre and four arms) inside rect."""
        arm, white = self.arm, b"\xff\xff\xff"
        x0, y0, x1, y1 = rect
        data, w = pic.data, pic.w
        n = 0
        for y in range(max(1, y0), min(pic.h - 1, y1)):
            row = y * w * 3
            end = row + min(w - 1, x1) * 3
            pos = data.find(arm, row + max(1, x0) * 3, end)
            while pos >= 0:
                c = pos + 3  # pos is the left arm, the centre is one pixel right
                if (pos % 3 == 0 and data[c:c + 3] == white and data[c + 3:c + 6] == arm
                        and data[c - w * 3:c - w * 3 + 3] == arm and data[c + w * 3:c + w * 3 + 3] == arm):
                    n += 1
                pos = data.find(arm, pos + 1, end)
        return n


class Font:
    """The status bar's font (def object 4), read from the grabber grid that dat exports."""

    def __init__(self, game_dir):
        w, h, rows = datafile_image(game_dir, "def.dat", "D04_BMP")
        grid = 255
        self.glyphs = {}
        ch = 32
        for y in range(1, h):
            for x in range(1, w):
                if rows[y][x] != grid and rows[y - 1][x] == grid and rows[y][x - 1] == grid:
                    gw = 0
                    while x + gw < w and rows[y][x + gw] != grid:
                        gw += 1
                    gh = 0
                    while y + gh < h and rows[y + gh][x] != grid:
                        gh += 1
                    self.glyphs[chr(ch)] = [rows[y + j][x:x + gw] for j in range(gh)]
                    ch += 1
        if "9" not in self.glyphs or "/" not in self.glyphs:
            raise RuntimeError("could not read the font's glyphs")

    def score(self, pic, x, y, text):
        """How well `text` written in white at (x, y) explains the picture: set pixels that are
        white count for it, clear pixels that are white against it; 1.0 is a perfect match."""
        good = bad = total = 0
        for ch in text:
            g = self.glyphs[ch]
            for j, row in enumerate(g):
                for i, v in enumerate(row):
                    p = pic.pixel(x + i, y + j) if 0 <= x + i < pic.w and 0 <= y + j < pic.h else (0, 0, 0)
                    white = p == (255, 255, 255)
                    if v:
                        total += 1
                        good += white
                    elif white:
                        bad += 1
            x += len(g[0])
        return (good - bad) / max(1, total)

    def read(self, pic, x, y, candidates):
        """The candidate text that the picture shows at (x, y), with its score."""
        return max(((self.score(pic, x, y, t), t) for t in candidates))[::-1]


# --- quick screenshots -------------------------------------------------------------------------
class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class Grabber:
    """Screenshots of the game window read through Xlib: a few ms each instead of import's 100."""

    def __init__(self, game):
        self.game = game
        if not game.window:
            game.find_window()
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = self.x11.XOpenDisplay(game.display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open the display " + game.display)
        self.root = self.x11.XDefaultRootWindow(self.dpy)

    def shot(self):
        x, y, _ = self.game.window
        s = self.game.scale
        w, h = WIDTH * s, HEIGHT * s
        img = self.x11.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not img:
            raise RuntimeError("XGetImage failed")
        try:
            im = img.contents
            if im.bits_per_pixel != 32 or im.red_mask != 0xFF0000 or im.blue_mask != 0xFF:
                raise RuntimeError("unexpected X image format (%d bpp)" % im.bits_per_pixel)
            line = im.bytes_per_line
            raw = ctypes.string_at(im.data, line * h)
        finally:
            self.x11.XDestroyImage(img)
        # every s-th row and pixel: the picture at 1x (BGRX on the wire)
        rgb = bytearray(WIDTH * HEIGHT * 3)
        for r in range(HEIGHT):
            row = raw[r * s * line:r * s * line + w * 4]
            o = r * WIDTH * 3
            rgb[o:o + WIDTH * 3:3] = row[2::4 * s]
            rgb[o + 1:o + WIDTH * 3:3] = row[1::4 * s]
            rgb[o + 2:o + WIDTH * 3:3] = row[0::4 * s]
        pic = Picture.__new__(Picture)
        pic.w, pic.h, pic.data = WIDTH, HEIGHT, bytes(rgb)
        pic.t = time.time()
        return pic

    def close(self):
        if self.dpy:
            self.x11.XCloseDisplay(self.dpy)
            self.dpy = None


# --- keys --------------------------------------------------------------------------------------
def tap(game, name, seconds):
    """Press and release one key within a single xdotool run, held for about `seconds`."""
    subprocess.run(["xdotool", "keydown", name, "sleep", "%.3f" % seconds, "keyup", name], env=game.env,
                   check=True)


# --- fixtures ----------------------------------------------------------------------------------
def compile_level(game_dir, source, out):
    tool = os.path.join(game_dir, "kipolevel")
    r = subprocess.run([tool, "compile", source, out], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("kipolevel could not compile %s:\n%s%s" % (source, r.stdout, r.stderr))


def levels_dat_with(game_dir, fixture):
    """The bytes of a levels.dat whose object 0 (level 1) is the fixture level text
    tests/e2e/fixtures/<fixture>; every other object is the game's own."""
    tmp = tempfile.mkdtemp(prefix="kipo-levels-")
    try:
        src = os.path.join(game_dir, "data", "levels.dat")
        objects = os.path.join(tmp, "objects")
        os.makedirs(objects)
        _run_dat(["-x", src, "*", "-o", objects + "/"])
        names = sorted(os.listdir(objects))
        if not names or not names[0].startswith("00"):
            raise RuntimeError("unexpected objects in levels.dat: %r" % names)
        compile_level(game_dir, os.path.join(FIXTURES, fixture), os.path.join(objects, names[0]))
        out = os.path.join(tmp, "levels.dat")
        _run_dat(["-a", "-n0", "-t", "DATA", out] + [os.path.join(objects, n) for n in names])
        with open(out, "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def fixture_game_args(game_dir, fixture):
    """Game(...) keyword arguments that make "New game" play the fixture."""
    return {"files": {"data/levels.dat": levels_dat_with(game_dir, fixture)}, "remove_data": ["levels.dat"]}


# --- getting into play ------------------------------------------------------------------------
def start_new_game(g, hero, timeout=40):
    """Start the game, skip the intro, choose "New game" and wait until the hero stands at its
    start in play. Returns a Grabber of the window and a picture of play that has settled;
    the grabber's play_seen is the time play was first seen."""
    deadline = time.time() + timeout
    g.start()
    grab = Grabber(g)
    harness.to_menu(g, timeout, shot=grab.shot)
    entered = 0  # when Return was last pressed in the menu
    while time.time() < deadline and g.running():
        boxes = g.children("xmessage")
        assert not boxes, "start-up failed: %r" % boxes[0][1][-1]
        pic = grab.shot()
        if harness.menu_shown(pic):
            entered = harness.enter_from_menu(g, pic, entered)
        else:
            found = hero.find(pic)
            if found and found[:2] == HERO_START:
                grab.play_seen = pic.t  # about when the tune started
                # The first frames after the fade may still be on their way to the window.
                time.sleep(0.3)
                pic = grab.shot()
                found = hero.find(pic)
                assert found and found[:2] == HERO_START, "the hero left its start without a key: %r" % (found,)
                return grab, pic
        time.sleep(0.03)
    raise AssertionError("play did not start (the game %s)" % ("runs" if g.running() else "ended"))


def stop(g, timeout=10):
    """End the game (the process started by the harness) so that its WAV file is complete."""
    if g.game is not None and g.game.poll() is None:
        g.game.terminate()
        try:
            g.game.wait(timeout)
        except subprocess.TimeoutExpired:
            g.game.kill()
            g.game.wait(timeout)


# --- sound -------------------------------------------------------------------------------------
def _wav_parts(path):
    parts = harness.wav_parts(path)
    if not parts:
        raise AssertionError("no 16-bit PCM recording in %s" % path)
    return parts


def repaired_wav(path, out):
    """A copy of the recording with correct sizes, for tools that trust the header (sox)."""
    channels, rate, data = _wav_parts(path)
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)
    return out


def read_wav(path):
    """(rate, mono samples as an array of ints): the sum of the channels."""
    channels, rate, data = _wav_parts(path)
    s = array.array("h")
    s.frombytes(data)
    if channels == 1:
        return rate, array.array("i", s)
    mono = array.array("i", [0]) * (len(s) // channels)
    for c in range(channels):
        mono = array.array("i", map(int.__add__, mono, s[c::channels]))
    return rate, mono


def sox_rms(path, start, seconds):
    """RMS amplitude (full scale 1.0) of a stretch of a WAV file, as sox's `stat` measures it."""
    r = subprocess.run(["sox", path, "-n", "trim", "%.4f" % max(0.0, start), "%.4f" % seconds, "stat"],
                       capture_output=True, text=True)
    for line in r.stderr.splitlines():
        if line.startswith("RMS") and "amplitude" in line:
            return float(line.split(":")[1])
    raise AssertionError("sox could not measure %s: %s" % (path, r.stderr.strip()))


def sound_starts(samples, rate, threshold=64, quiet=0.5):
    """Sample indices where sound begins after at least `quiet` seconds without any."""
    starts, last = [], None
    gap = int(quiet * rate)
    for i, v in enumerate(samples):
        if v > threshold or v < -threshold:
            if last is None or i - last > gap:
                starts.append(i)
            last = i
    return starts


def last_sound_before(samples, end, threshold=64):
    """Index of the last sample before `end` louder than the threshold, or -1."""
    for i in range(end - 1, -1, -1):
        v = samples[i]
        if v > threshold or v < -threshold:
            return i
    return -1


def rms(samples, start, n):
    part = samples[max(0, start):max(0, start + n)]
    return (sum(v * v for v in part) / max(1, len(part))) ** 0.5


def correlation(samples, a, b, n):
    """Normalised correlation of the n samples from index a with the n samples from b."""
    x, y = samples[a:a + n], samples[b:b + n]
    sxy = sum(map(int.__mul__, x, y))
    sxx = sum(map(int.__mul__, x, x))
    syy = sum(map(int.__mul__, y, y))
    return sxy / max(1.0, (sxx * syy) ** 0.5)


def best_alignment(samples, a, b, n, reach):
    """(correlation, lag) of the best match of the n samples at a among those at b + lag,
    |lag| <= reach. Far reaches are searched on 8-sample averages first, then refined."""
    if reach <= 64:
        return max((correlation(samples, a, b + lag, n), lag) for lag in range(-reach, reach + 1))
    pooled = array.array("i", (sum(samples[i:i + 8]) for i in range(max(0, b - reach - 8), b + reach + n + 8, 8)))
    base = max(0, b - reach - 8)
    ref = array.array("i", (sum(samples[i:i + 8]) for i in range(a, a + n, 8)))
    m = len(ref)

    def coarse(k):  # pooled index k starts at sample base + 8 k
        y = pooled[k:k + m]
        sxy = sum(map(int.__mul__, ref, y))
        syy = sum(map(int.__mul__, y, y))
        return sxy / max(1.0, syy ** 0.5)

    k = max(range(0, len(pooled) - m), key=coarse)
    guess = base + 8 * k - b
    return max((correlation(samples, a, b + lag, n), lag) for lag in range(guess - 12, guess + 13))
