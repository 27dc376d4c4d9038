#!/usr/bin/env python3
"""Runs a command in a terminal window of 80 by 25, so that a Windows
program under wine has a console (wine gives one to a program started on a
terminal, and none to one whose streams are pipes).

Usage: in_console.py COMMAND...

The window is a tmux session on a server of its own. Standard input stays
the terminal; standard output and error go to files, which are printed
when the command ends. The exit status is the command's.
"""
import os
import shlex
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TIMEOUT = 240  # seconds; a first start of wine makes its prefix


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory(prefix="eqreg-console-") as top:
        top = Path(top)
        out, err, status = top / "out", top / "err", top / "status"
        command = " ".join(shlex.quote(word) for word in sys.argv[1:])
        script = f"{command} >{out} 2>{err}; echo $? >{status}.new; mv {status}.new {status}"
        server = ["tmux", "-L", f"eqreg-console-{os.getpid()}", "-f", "/dev/null"]
        subprocess.run(server + ["new-session", "-d", "-x", "80", "-y", "25", "sh", "-c", script],
                       check=True)
        try:
            deadline = time.monotonic() + TIMEOUT
            while not status.exists() and time.monotonic() < deadline:
                time.sleep(0.2)
        finally:
            subprocess.run(server + ["kill-server"], stderr=subprocess.DEVNULL)
        sys.stdout.write(out.read_text(errors="replace") if out.exists() else "")
        sys.stderr.write(err.read_text(errors="replace") if err.exists() else "")
        if not status.exists():
            print(f"in_console.py: the command did not end within {TIMEOUT} s")
            return 1
        return int(status.read_text())


if __name__ == "__main__":
    sys.exit(main())
