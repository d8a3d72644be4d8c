"""The game's command line from a shell, without any display: --help and --version print and end
at once, an unknown option or a bad value is refused with the usage and status 2, and a start
without a display fails with its message on stderr and a failure's status.

    test_command_line.py GAME_DIR
"""
import os
import subprocess
import sys
import tempfile


def run(binary, *args, cwd=None):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C"}  # no DISPLAY
    with tempfile.TemporaryDirectory(prefix="kipo-cli-") as home:
        env["HOME"] = home
        r = subprocess.run([binary] + list(args), env=env, cwd=cwd or home, capture_output=True, text=True,
                           timeout=60)
        left = os.listdir(home)
    return r.returncode, r.stdout, r.stderr, left


def main():
    game_dir = os.path.abspath(sys.argv[1])
    kipo = os.path.join(game_dir, "kipo")
    failed = []

    def check(what, ok, detail):
        print(("PASS " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
        if not ok:
            failed.append(what)

    status, out, err, left = run(kipo, "--help")
    check("--help", status == 0 and out.startswith("usage: kipo ") and "--level FILE" in out and not err
          and not left, repr((status, out, err, left)))
    status, out, err, left = run(kipo, "--version")
    check("--version", status == 0 and out.startswith("kipo ") and len(out.splitlines()) == 1 and not err
          and not left, repr((status, out, err)))
    for args, first in ((["--frobnicate"], "kipo: unknown option '--frobnicate'"),
                        (["--scale", "12"], "kipo: --scale needs a whole number from 1 to 8, not '12'"),
                        (["--data"], "kipo: --data needs a value"),
                        (["extra"], "kipo: unexpected argument 'extra'")):
        status, out, err, left = run(kipo, *args)
        lines = err.splitlines()
        check(" ".join(args), status == 2 and not out and lines[:1] == [first] and lines[1].startswith("usage: kipo ")
              and not left, repr((status, out, err)))
    # In the game folder, so that the start gets as far as the screen.
    status, out, err, left = run(kipo, "--windowed", cwd=game_dir)
    check("no display", status == 1 and "kipo: Could not set gfx mode" in err and not left,
          repr((status, out, err, left)))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
