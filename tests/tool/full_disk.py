#!/usr/bin/env python3
"""kipolevel where the write cannot succeed: a full disk, a nearly full one, a read-only one, a
file size limit, a device as the target, and SIGTERM at random moments. Each time the command fails with the system's
reason, the old file stays whole and nothing is left beside it.

Usage: full_disk.py <kipolevel> <levels source folder>

The disks are small tmpfs mounts in a private mount namespace (`unshare --mount`), so they vanish
with this process whatever happens; the device is made inside one of them, never in /dev.
Exits 77 (skipped) where mounting is not allowed.
"""
import errno
import os
import random
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

SKIP = 77


def run(tool, *args, file_limit=None):
    limit = None
    if file_limit is not None:
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))
    r = subprocess.run([tool] + list(args), capture_output=True, text=True, timeout=60, preexec_fn=limit)
    return r.returncode, r.stderr


def read(path):
    with open(path, "rb") as f:
        return f.read()


def mount_tmpfs(path, size):
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s" % size, "tmpfs", path], capture_output=True)
    return r.returncode == 0


def fill(folder, leave=0):
    """Fills the disk of `folder` until `leave` bytes or less are free."""
    with open(os.path.join(folder, "fill"), "ab") as f:
        while True:
            st = os.statvfs(folder)
            free = st.f_bavail * st.f_frsize
            if free <= leave:
                return
            try:
                f.write(b"\0" * min(free - leave, 1 << 16))
                f.flush()
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise
                return


def big_level(path):
    """A 300 x 300 level of random tiles in both layers: about 290 KB packed."""
    rnd = random.Random(5)
    keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    lines = ["name: Big", "size: 300 300", "hero: 40 377", "camera: 0 0", "background: hills", "time: 100",
             "gems: 0", "legend:"]
    lines += ["%s %d" % (k, 100 + i) for i, k in enumerate(keys)]
    for layer in ("back:", "front:"):
        lines.append(layer)
        lines += ["".join(rnd.choice(keys) for _ in range(300)) for _ in range(300)]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


class Checks:
    def __init__(self):
        self.failed = 0

    def expect(self, ok, what):
        if not ok:
            self.failed += 1
            print("FAIL:", what)

    def refused(self, tool, args, reason, kept, folder, names, file_limit=None):
        """The command fails naming `reason`, the files in `kept` keep their bytes and the
        folder holds exactly `names`."""
        before = {p: read(p) for p in kept}
        rc, err = run(tool, *args, file_limit=file_limit)
        what = " ".join(os.path.basename(a) for a in args)
        self.expect(rc == 1, "%s: status %d, want 1 (%s)" % (what, rc, err.strip()))
        self.expect(reason in err, "%s: want %r in %r" % (what, reason, err.strip()))
        for p in kept:
            self.expect(read(p) == before[p], "%s: %s changed" % (what, p))
        self.expect(sorted(os.listdir(folder)) == sorted(names),
                    "%s: folder holds %s" % (what, sorted(os.listdir(folder))))


def main():
    tool, levels = sys.argv[1], sys.argv[2]
    if os.environ.get("KIPO_PRIVATE_MOUNTS") != "1":
        if shutil.which("unshare") is None or subprocess.run(
                ["unshare", "--mount", "true"], capture_output=True).returncode != 0:
            print("skipped: no private mount namespace here (needs root)")
            return SKIP
        env = dict(os.environ, KIPO_PRIVATE_MOUNTS="1")
        return subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable] + sys.argv,
                              env=env).returncode

    work = tempfile.mkdtemp(prefix="kipo_full_")
    disk = os.path.join(work, "disk")
    devices = os.path.join(work, "dev")
    os.mkdir(disk)
    os.mkdir(devices)
    if not mount_tmpfs(disk, "1m") or not mount_tmpfs(devices, "64k"):
        print("skipped: mounting a tmpfs is not allowed here")
        shutil.rmtree(work, ignore_errors=True)
        return SKIP
    c = Checks()
    try:
        small_txt = os.path.join(levels, "level01.txt")
        big_txt = os.path.join(work, "big.txt")
        big_lev = os.path.join(work, "big.lev")
        big_level(big_txt)
        rc, err = run(tool, "compile", big_txt, big_lev)
        assert rc == 0, err
        old_lev, old_txt = os.path.join(disk, "old.lev"), os.path.join(disk, "old.txt")
        rc, err = run(tool, "compile", small_txt, old_lev)
        assert rc == 0, err
        rc, err = run(tool, "decompile", old_lev, old_txt)
        assert rc == 0, err
        here = ["old.lev", "old.txt", "fill"]

        # Full: not a byte free.
        fill(disk)
        c.refused(tool, ["compile", big_txt, old_lev], "No space left on device (the old file is kept)",
                  [old_lev, old_txt], disk, here)
        c.refused(tool, ["decompile", big_lev, old_txt], "No space left on device (the old file is kept)",
                  [old_lev, old_txt], disk, here)
        c.refused(tool, ["compile", small_txt, os.path.join(disk, "new.lev")], "No space left on device",
                  [old_lev, old_txt], disk, here)

        # Nearly full: the new file is begun and cannot be finished.
        os.remove(os.path.join(disk, "fill"))
        fill(disk, leave=64 << 10)
        c.refused(tool, ["compile", big_txt, old_lev], "No space left on device (the old file is kept)",
                  [old_lev, old_txt], disk, here)
        c.refused(tool, ["decompile", big_lev, old_txt], "No space left on device (the old file is kept)",
                  [old_lev, old_txt], disk, here)

        # Beyond the file size limit: the write fails (no SIGXFSZ ends the tool half-way).
        c.refused(tool, ["compile", big_txt, old_lev], "File too large (the old file is kept)",
                  [old_lev, old_txt], disk, here, file_limit=64 << 10)

        # With room again the same commands succeed: it was the disk.
        os.remove(os.path.join(disk, "fill"))
        here.remove("fill")
        small_lev = read(old_lev)
        rc, err = run(tool, "compile", big_txt, old_lev)
        c.expect(rc == 0 and read(old_lev) == read(big_lev), "compile with room: %d %s" % (rc, err))
        with open(old_lev, "wb") as f:
            f.write(small_lev)

        # Read-only.
        subprocess.run(["mount", "-o", "remount,ro", disk], check=True)
        c.refused(tool, ["compile", big_txt, old_lev], "Read-only file system (the old file is kept)",
                  [old_lev, old_txt], disk, here)
        subprocess.run(["mount", "-o", "remount,rw", disk], check=True)

        # A device as the target (the old `compile x.txt /dev/full`): refused, still a device.
        full = os.path.join(devices, "full")
        os.mknod(full, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
        c.refused(tool, ["compile", small_txt, full], "it is a device, and kipolevel only writes regular files",
                  [], devices, ["full"])
        c.expect(stat.S_ISCHR(os.lstat(full).st_mode), "the device is still a device")

        # SIGTERM at any moment: the old file or the new one, whole, and no temporary file.
        rnd = random.Random(11)
        outcomes = set()
        for _ in range(40):
            p = subprocess.Popen([tool, "compile", big_txt, old_lev], stderr=subprocess.DEVNULL)
            time.sleep(rnd.uniform(0, 0.2))
            p.send_signal(signal.SIGTERM)
            rc = p.wait(timeout=60)
            now = read(old_lev)
            c.expect(now in (small_lev, read(big_lev)), "after SIGTERM (status %d) old.lev is neither level" % rc)
            c.expect(rc in (0, -signal.SIGTERM), "status %d after SIGTERM" % rc)
            c.expect(sorted(os.listdir(disk)) == sorted(here), "after SIGTERM: %s" % sorted(os.listdir(disk)))
            outcomes.add((rc, now == small_lev))
            with open(old_lev, "wb") as f:
                f.write(small_lev)
        print("SIGTERM outcomes (status, old kept):", sorted(outcomes))
    finally:
        for m in (disk, devices):
            subprocess.run(["umount", m], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed checks" % c.failed)
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
