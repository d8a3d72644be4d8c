#!/usr/bin/env python3
"""The tune uses the stereo field: rendered by openmpt123 over its whole length, the left and
right channels correlate below 0.9 (a mono mix would give 1). The same render also shows that
both sides carry sound, so a tune panned hard to one side does not pass either."""
import array
import math
import shutil
import subprocess
import sys

LIMIT = 0.9
RATE = 22050


def main(tune):
    if not shutil.which("openmpt123"):
        print("SKIP: openmpt123 is not installed")
        return 77
    run = subprocess.run(["openmpt123", "--batch", "--quiet", "--stdout", "--no-float",
                          "--samplerate", str(RATE), "--channels", "2", tune],
                         capture_output=True, timeout=300)
    if run.returncode != 0 or run.stderr.strip():
        print("openmpt123 failed or warned (%d): %s" % (run.returncode, run.stderr.decode(errors="replace")))
        return 1
    pcm = array.array("h", run.stdout)
    if sys.byteorder != "little":
        pcm.byteswap()
    left, right = pcm[0::2], pcm[1::2]
    n = len(left)
    if n < RATE * 60:
        print("render too short: %.1f s" % (n / RATE))
        return 1
    ml, mr = sum(left) / n, sum(right) / n
    sxy = sxx = syy = 0.0
    for l, r in zip(left, right):
        dl, dr = l - ml, r - mr
        sxy += dl * dr
        sxx += dl * dl
        syy += dr * dr
    if sxx == 0 or syy == 0:
        print("one side is silent")
        return 1
    corr = sxy / math.sqrt(sxx * syy)
    balance = math.sqrt(sxx / syy)  # loudness of the left against the right
    print("tune: %.1f s, left/right correlation %.3f, left/right loudness %.2f" % (n / RATE, corr, balance))
    if corr >= LIMIT:
        print("the two channels are too alike (limit %.2f)" % LIMIT)
        return 1
    if not 0.5 < balance < 2.0:
        print("the tune leans to one side")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
