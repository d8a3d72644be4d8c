"""End-to-end harness: the real game in a private copy of its folder, under a private X server,
with its sound recorded to a WAV file.

Every run gets a temporary folder with data/ (one link per data file, so a test can take one
away), an empty "custom levels/" and whatever files the test writes; an Xvfb display of its
own; a PulseAudio null sink behind an ALSA `file` pcm, so the game's sound is paced like a
real card and written to sound.wav. Keys go in through xdotool, pictures come out through
ImageMagick's import as PPM. Only the processes started here are ended, each by its id.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests

WIDTH, HEIGHT = 640, 480  # the game's picture; on the screen it is scaled by a whole number
# The private X server's size and the game's arguments unless a test asks for others; the
# scaled runs of the screens' tests set them (tests/e2e/CMakeLists.txt).
SCREEN = os.environ.get("KIPO_E2E_SCREEN", "1024x768")
ARGS = tuple(os.environ.get("KIPO_E2E_ARGS", "").split())
CHECK_BLOCKS = bool(os.environ.get("KIPO_E2E_CHECK_BLOCKS"))


def skip_unless_tools():
    """Exit with the skip code when the machine has no Xvfb (the only tool that may be absent)."""
    if not shutil.which("Xvfb"):
        print("SKIP: Xvfb is not installed")
        sys.exit(SKIP)
    for tool in ("xdotool", "import", "xwininfo"):
        if not shutil.which(tool):
            raise RuntimeError(f"{tool} is missing: install the test packages (scripts/setup.sh --tests)")


class Picture:
    """An RGB picture read from a binary PPM."""

    def __init__(self, ppm):
        parts = []
        pos = 0
        while len(parts) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos)
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            parts.append(ppm[pos:end])
            pos = end
        if parts[0] != b"P6" or int(parts[3]) != 255:
            raise ValueError("not an 8-bit binary PPM")
        self.w, self.h = int(parts[1]), int(parts[2])
        self.data = ppm[pos + 1:pos + 1 + self.w * self.h * 3]

    def pixel(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.data[i:i + 3])

    def pixels(self, x0, y0, x1, y1):
        """Every pixel of the rectangle [x0, x1) x [y0, y1)."""
        for y in range(max(0, y0), min(self.h, y1)):
            row = y * self.w * 3
            for x in range(max(0, x0), min(self.w, x1)):
                i = row + x * 3
                yield self.data[i], self.data[i + 1], self.data[i + 2]

    def count(self, predicate, rect=None):
        x0, y0, x1, y1 = rect or (0, 0, self.w, self.h)
        return sum(1 for p in self.pixels(x0, y0, x1, y1) if predicate(p))

    def fraction(self, predicate, rect=None):
        x0, y0, x1, y1 = rect or (0, 0, self.w, self.h)
        area = max(1, (min(self.w, x1) - max(0, x0)) * (min(self.h, y1) - max(0, y0)))
        return self.count(predicate, rect) / area

    def colours(self, rect=None):
        x0, y0, x1, y1 = rect or (0, 0, self.w, self.h)
        return set(self.pixels(x0, y0, x1, y1))

    def sampled(self, s, x0=0, y0=0):
        """The picture whose pixel (x, y) is this one's (x0 + s x, y0 + s y): a scaled-up picture
        back at 1x."""
        w, h = (self.w - x0) // s, (self.h - y0) // s
        out = bytearray(w * h * 3)
        for y in range(h):
            row = self.data[((y0 + y * s) * self.w + x0) * 3:((y0 + y * s) * self.w + x0 + w * s) * 3]
            o = y * w * 3
            for c in range(3):
                out[o + c:o + w * 3:3] = row[c::3 * s]
        pic = Picture.__new__(Picture)
        pic.w, pic.h, pic.data = w, h, bytes(out)
        return pic

    def blocks_uniform(self, s):
        """Whether every s x s block (from the top left) is of one colour."""
        stride = self.w * 3
        for by in range(0, self.h - s + 1, s):
            first = self.data[by * stride:(by + 1) * stride]
            for k in range(1, s):
                if self.data[(by + k) * stride:(by + k + 1) * stride] != first:
                    return False
            for c in range(3):
                lead = first[c::3 * s]
                for k in range(1, s):
                    if first[c + 3 * k::3 * s] != lead:
                        return False
        return True

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.w, self.h) + self.data)


def checkerboard_share(pic, rect=(0, 60, 640, 480)):
    """Share of the even squares (x + y even) that are black while their odd neighbours are not:
    about 1 on the pause screen, low in play."""
    x0, y0, x1, y1 = rect
    hits = total = 0
    for y in range(y0, y1, 7):
        for x in range(x0 + (y & 1), x1 - 1, 14):  # x + y even
            if is_black(pic.pixel(x + 1, y)):
                continue
            total += 1
            hits += is_black(pic.pixel(x, y))
    return hits / max(1, total)


def is_black(p):
    return p[0] < 8 and p[1] < 8 and p[2] < 8


def to_8bit(rgb6):
    """A 6-bit palette entry as the X server shows it (Allegro scales 0..63 to 0..255)."""
    return tuple(v * 255 // 63 for v in rgb6)


def near(p, q, tol=12):
    return all(abs(a - b) <= tol for a, b in zip(p, q))


def scaled_like(p, target, min_scale=0.35, tol=10):
    """Whether pixel p is the colour target dimmed by one common factor (a palette fade step)."""
    top = max(target)
    if top == 0:
        return False
    s = max(p) / top
    if s < min_scale or s > 1.05:
        return False
    return all(abs(a - b * s) <= tol for a, b in zip(p, target))


def palette(game_dir):
    """The game palette (def.dat object 6) as 256 6-bit triples, read by the palette helper."""
    helper = os.environ.get("KIPO_E2E_PALETTE") or os.path.join(os.path.dirname(game_dir), "tests", "e2e",
                                                                  "kipo_e2e_palette")
    out = subprocess.run([helper, os.path.join(game_dir, "data", "def.dat")], check=True,
                         capture_output=True, text=True).stdout.split("\n")
    return [tuple(int(v) for v in line.split()) for line in out if line.strip()]


def wav_parts(path):
    """(channels, rate, PCM bytes) of a 16-bit PCM WAV file, or None while there is none. ALSA's
    file pcm fills in the sizes only once it is closed: a data size of 0, or one past the end of
    the file, means the data runs to the end of the file."""
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except FileNotFoundError:
        return None
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        return None
    pos, fmt = 12, None
    while pos + 8 <= len(raw):
        tag, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", raw[pos + 8:pos + 24])
        elif tag == b"data":
            if not fmt or fmt[0] != 1 or fmt[5] != 16:
                return None
            end = len(raw) if size == 0 or pos + 8 + size > len(raw) else pos + 8 + size
            frame = 2 * fmt[1]
            data = raw[pos + 8:end]
            return fmt[1], fmt[2], data[:len(data) // frame * frame]
        pos += 8 + size + (size & 1)
    return None


def wav_samples(path):
    """(samples per second of all channels, the interleaved 16-bit samples) of the recording so
    far; (0, ()) while there is none."""
    parts = wav_parts(path)
    if not parts:
        return 0, ()
    channels, rate, data = parts
    return rate * channels, struct.unpack("<%dh" % (len(data) // 2), data)


def wav_levels(path, window_s=0.1):
    """Peak absolute sample of every window of the WAV file, as fractions of full scale."""
    per_second, samples = wav_samples(path)
    if not per_second:
        return []
    n = max(1, int(per_second * window_s))
    return [max(abs(s) for s in samples[i:i + n]) / 32768 for i in range(0, len(samples), n)]


# --- the main menu ----------------------------------------------------------------------------
MAIN_ITEMS, OPTION_ITEMS = 7, 5
ITEM_X, ITEM_Y0, ITEM_STEP = 250, 90, 35


def warm(p):
    """The marker's yellow, orange and brown; the menu backdrop's sky and hills are cool."""
    return p[0] - p[2] > 80


def white(p):
    return min(p) > 235


def marker_counts(pic, items=MAIN_ITEMS):
    """Warm pixels where the marker of item k would be: (220, 98 + 35 k), 24 x 16."""
    return [pic.count(warm, (ITEM_X - 30, ITEM_Y0 + 8 + ITEM_STEP * k, ITEM_X - 6, ITEM_Y0 + 24 + ITEM_STEP * k))
            for k in range(items)]


def marker_at(pic, items=MAIN_ITEMS):
    """The index of the item the marker points at, or None when no single one is marked."""
    counts = marker_counts(pic, items)
    marked = [k for k, c in enumerate(counts) if c >= 60]
    others = [c for k, c in enumerate(counts) if k not in marked]
    if len(marked) == 1 and all(c < 10 for c in others):
        return marked[0]
    return None


def label_pixels(pic, index, x0=ITEM_X, x1=ITEM_X + 240):
    """White text pixels on the row of item `index`."""
    y = ITEM_Y0 + ITEM_STEP * index
    return pic.count(white, (x0, y, x1, y + 26))


def menu_shown(pic):
    """The main menu, with "New game" marked."""
    return marker_at(pic) == 0 and label_pixels(pic, 0) > 200


def to_menu(g, timeout=30, shot=None):
    """Start the game (unless it runs already), skip the intro with a key and wait for the main
    menu with "New game" marked. Returns the menu picture. `shot` takes the pictures (g.shot by
    default)."""
    if g.game is None or not g.running():
        g.start()
    g.find_window()
    g.focus()
    shot = shot or g.shot
    deadline = time.time() + timeout
    last_key = 0
    while time.time() < deadline:
        assert g.running(), "the game ended before the menu"
        assert not g.children("xmessage"), "start-up failed: %r" % g.children("xmessage")[0][1][-1]
        pic = shot()
        if menu_shown(pic):
            return pic
        if time.time() - last_key > 0.5:
            g.key("space", hold=0.08, gap=0.08)
            last_key = time.time()
        time.sleep(0.05)
    raise AssertionError("the main menu did not appear")


def enter_from_menu(g, pic, pressed):
    """Return on the main menu shown in `pic`: the menu reads held keys once a pass, and a busy
    machine can make a pass longer than a short press, so the key is held a while and pressed
    again when the menu stays 1.5 s. `pressed` is when Return was last pressed (0: never); the
    new value is returned."""
    if menu_shown(pic) and time.time() - pressed > 1.5:
        g.key("Return", hold=0.12)
        return time.time()
    return pressed


class Game:
    """One run of the game. Use as a context manager: everything it started ends on exit."""

    def __init__(self, game_dir, files=None, remove_data=(), sound=True, keep=False, binary=None, bare=False,
                 env=None, args=None, xvfb_args=(), screen=SCREEN):
        """`binary` runs another program than game_dir/kipo (an installed game), `bare` starts it
        in an empty folder (no data/, no "custom levels/"), `env` adds variables, `args` options
        (default: those of KIPO_E2E_ARGS, the scaled runs), `xvfb_args` options of the X server
        (key repeat, say), `screen` its size."""
        self.game_dir = os.path.abspath(game_dir)
        self.binary = binary or os.path.join(self.game_dir, "kipo")
        self.bare = bare
        self.extra_env = dict(env or {})
        self.files = files or {}
        self.remove_data = set(remove_data)
        self.sound = sound
        self.keep = keep or bool(os.environ.get("KIPO_E2E_KEEP"))
        self.xvfb_args = list(xvfb_args)  # more options of the X server (its key repeat, say)
        self.procs = []  # (name, Popen), started here, ended here
        self.game = None
        self.display = None
        self.window = None  # (x, y, window id): where the picture's top left lies on the root
        self.scale = 1      # and its scale
        self.screen = screen
        self.args = list(ARGS if args is None else args)

    # --- setting up -------------------------------------------------------------------------
    def __enter__(self):
        try:
            self.root = tempfile.mkdtemp(prefix="kipo-e2e-")
            self.folder = os.path.join(self.root, "game")
            os.makedirs(self.folder)
            if not self.bare:
                os.makedirs(os.path.join(self.folder, "data"))
                os.makedirs(os.path.join(self.folder, "custom levels"))
            for name in [] if self.bare else sorted(os.listdir(os.path.join(self.game_dir, "data"))):
                if name in self.remove_data:
                    continue
                os.symlink(os.path.join(self.game_dir, "data", name), os.path.join(self.folder, "data", name))
            for name, content in self.files.items():
                with open(os.path.join(self.folder, name), "wb") as f:
                    f.write(content)
            self.home = os.path.join(self.root, "home")
            os.makedirs(self.home)
            self._start_x()
            self.env = {
                "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                "HOME": self.home,
                "DISPLAY": self.display,
                "LANG": "C",
            }
            if self.sound:
                self._start_sound()
            self.env.update(self.extra_env)
            return self
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def _spawn(self, name, args, **kw):
        log = open(os.path.join(self.root, name + ".log"), "wb")
        p = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, **kw)
        self.procs.append((name, p))
        return p

    def _start_x(self):
        r, w = os.pipe()
        log = open(os.path.join(self.root, "xvfb.log"), "wb")
        p = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", self.screen + "x24", "-nolisten", "tcp",
                              "-noreset"] + self.xvfb_args, pass_fds=(w,), stdout=log, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL)
        os.close(w)
        self.procs.append(("xvfb", p))
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            raise RuntimeError("Xvfb did not start: " + open(os.path.join(self.root, "xvfb.log")).read())
        self.display = ":" + number.decode().strip()

    def _start_sound(self):
        run = os.path.join(self.root, "pulse")
        os.makedirs(run)
        socket = os.path.join(run, "native")
        self.wav = os.path.join(self.root, "sound.wav")
        env = {"PATH": self.env["PATH"], "HOME": self.home, "XDG_RUNTIME_DIR": run,
               "PULSE_RUNTIME_PATH": run, "PULSE_STATE_PATH": run}
        self._spawn("pulseaudio", ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                   "--use-pid-file=no", "--log-target=stderr",
                                   "--load=module-null-sink sink_name=kipo",
                                   "--load=module-native-protocol-unix socket=%s auth-anonymous=1" % socket],
                    env=env)
        deadline = time.time() + 20
        while not os.path.exists(socket):
            if time.time() > deadline:
                raise RuntimeError("pulseaudio did not start")
            time.sleep(0.05)
        conf = os.path.join(self.root, "asound.conf")
        with open(conf, "w") as f:
            f.write('pcm.!default { type file; slave.pcm "kipo_sink"; file "%s"; format "wav" }\n' % self.wav)
            f.write("pcm.kipo_sink { type pulse }\nctl.!default { type pulse }\n")
        self.env.update({"ALSA_CONFIG_PATH": conf, "PULSE_SERVER": "unix:" + socket})

    # --- the game ---------------------------------------------------------------------------
    def start(self):
        self.game = self._spawn("kipo", [self.binary] + self.args, cwd=self.folder, env=self.env)
        return self

    def output(self):
        """What the game wrote to stdout and stderr so far."""
        with open(os.path.join(self.root, "kipo.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def running(self):
        return self.game is not None and self.game.poll() is None

    def wait_exit(self, timeout):
        try:
            return self.game.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def cpu_seconds(self):
        """User plus system CPU time of the game so far (its threads included)."""
        with open("/proc/%d/stat" % self.game.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def children(self, name):
        """(pid, argv) of the game's child processes called `name`."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
                ppid = int(stat.rsplit(")", 1)[1].split()[1])
                if ppid != self.game.pid:
                    continue
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    argv = [a.decode(errors="replace") for a in f.read().split(b"\0") if a]
            except (FileNotFoundError, ProcessLookupError, IndexError):
                continue
            if argv and os.path.basename(argv[0]) == name:
                found.append((int(entry), argv))
        return found

    def wait_message(self, timeout=20):
        """The text of the game's message box: Allegro shows it on X11 by running xmessage, whose
        last argument is the text. The box is closed (its process ended) and the text returned."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            boxes = self.children("xmessage")
            if boxes:
                pid, argv = boxes[0]
                os.kill(pid, signal.SIGTERM)
                return argv[-1].strip()
            if not self.running():
                return None
            time.sleep(0.05)
        return None

    # --- the window -------------------------------------------------------------------------
    size = (WIDTH, HEIGHT)  # of the picture at 1x (other programs of the game have other sizes)

    def windows(self):
        """(id, w, h, absolute x, absolute y) of every window on the display."""
        out = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True, text=True).stdout
        found = []
        for line in out.splitlines():
            words = line.split()
            geometry = [w for w in words if "x" in w and "+" in w and w[0].isdigit()]
            if not words or not words[0].startswith("0x") or not geometry:
                continue
            size, _, _ = geometry[0].partition("+")
            w, h = [int(v) for v in size.split("x")]
            # "WxH+x+y  +absx+absy": the absolute position is the second one
            absolute = [w_ for w_ in words if w_.startswith("+")]
            pos = absolute[-1] if absolute else "+" + geometry[0].partition("+")[2]
            x, y = [int(v) for v in pos.lstrip("+").split("+")[:2]]
            found.append((words[0], w, h, x, y))
        return found

    def screen_size(self):
        return tuple(int(v) for v in self.screen.split("x"))

    def find_window(self, timeout=20):
        """Where the game's picture lies on the root and its scale: a window of 640s x 480s
        (the picture at its top left), or a window of the whole screen (full screen: the picture
        scaled by the largest whole number that fits, in the middle). Sets self.window and
        self.scale; returns self.window."""
        deadline = time.time() + timeout
        sw, sh = self.screen_size()
        while time.time() < deadline:
            if self.size != (WIDTH, HEIGHT):  # another program of the game: found by its size
                size = "%dx%d" % self.size
                for wid, w, h, x, y in reversed(self.windows()):
                    if "%dx%d" % (w, h) == size:
                        self.window, self.scale = (x, y, wid), 1
                        return self.window
                if not self.running():
                    raise RuntimeError("the game ended before its window appeared")
                time.sleep(0.1)
                continue
            wins = self.windows()
            full = [wid for wid, w, h, x, y in wins if (w, h) == (sw, sh) and (x, y) == (0, 0)]
            if full:  # the innermost, which takes the keys
                s = max(1, min(sw // WIDTH, sh // HEIGHT, 8))
                self.window, self.scale = ((sw - WIDTH * s) // 2, (sh - HEIGHT * s) // 2, full[-1]), s
                return self.window
            for wid, w, h, x, y in reversed(wins):  # the innermost first
                if w % WIDTH == 0 and h % HEIGHT == 0 and w // WIDTH == h // HEIGHT:
                    self.window, self.scale = (x, y, wid), w // WIDTH
                    return self.window
            if not self.running():
                raise RuntimeError("the game ended before its window appeared")
            time.sleep(0.1)
        raise RuntimeError("no window of the game appeared")

    def grab(self, x, y, w, h):
        """A rectangle of the root window as a Picture, as the screen shows it."""
        ppm = subprocess.run(["import", "-display", self.display, "-window", "root", "-crop",
                              "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8", "ppm:-"],
                             env=self.env, capture_output=True, check=True).stdout
        return Picture(ppm)

    def shot_scaled(self):
        """The game's picture as the screen shows it, 640s x 480s."""
        if not self.window:
            self.find_window()
        x, y, _ = self.window
        return self.grab(x, y, self.size[0] * self.scale, self.size[1] * self.scale)

    def shot(self):
        """The game's picture at 1x (every s-th pixel of the screen's when it is scaled by s).
        With KIPO_E2E_CHECK_BLOCKS set (the scaled runs), a scaled picture must be made of
        whole s x s blocks."""
        pic = self.shot_scaled()
        if self.scale == 1:
            return pic
        assert not CHECK_BLOCKS or pic.blocks_uniform(self.scale), \
            "a picture at scale %d is not made of %d x %d blocks" % (self.scale, self.scale, self.scale)
        return pic.sampled(self.scale)

    def wait_for(self, test, timeout, interval=0.05):
        """Take pictures until test(picture) holds; returns that picture, or None."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not self.running():
                return None
            pic = self.shot()
            if test(pic):
                return pic
            time.sleep(interval)
        return None

    def focus(self):
        if not self.window:
            self.find_window()
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window[2]], env=self.env, capture_output=True)

    def key(self, *names, hold=0.05, gap=0.02):
        """Press and release keys (xdotool names), one after the other: each held `hold` s,
        then `gap` s before the next."""
        for name in names:
            self.keydown(name)
            time.sleep(hold)
            self.keyup(name)
            time.sleep(gap)

    def keydown(self, name):
        subprocess.run(["xdotool", "keydown", name], env=self.env, check=True)

    def keyup(self, name):
        subprocess.run(["xdotool", "keyup", name], env=self.env, check=True)

    # --- tearing down -----------------------------------------------------------------------
    def __exit__(self, *exc):
        if self.game is not None and self.game.poll() is None:
            for pid, _ in self.children("xmessage"):
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for name, p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait(5)
        if exc and exc[0] is not None or self.keep:
            print("e2e: kept the run's folder", self.root, file=sys.stderr)
        elif getattr(self, "root", None):
            shutil.rmtree(self.root, ignore_errors=True)
        return False


def main(tests):
    """Run the test functions given as (name, function(game_dir)); exit 0, 1, or the skip code."""
    skip_unless_tools()
    game_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "build",
                                                                  "game")
    failed = 0
    for name, fn in tests:
        t0 = time.time()
        try:
            fn(game_dir)
            print("PASS %s (%.1f s)" % (name, time.time() - t0))
        except AssertionError as e:
            failed += 1
            print("FAIL %s: %s" % (name, e))
    sys.exit(1 if failed else 0)
