#!/usr/bin/env python3
"""What the Windows zip holds.

Usage: windows_zip.py CPACK BUILD_DIR

Makes the zip with cpack from the built Windows build folder into a
temporary folder and checks it: its files, exactly; the texts for Windows
users with CR LF line ends; and no text in it that sends the reader to a
file the zip does not hold (the Linux manual page's copyright file and
installed paths, the source build's README); the changelog and the examples' README as
text files with CR LF line ends too.
"""
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

FILES = {"eqreg.exe", "README-windows.txt", "eqreg.txt", "LICENSE.txt", "CHANGELOG.txt",
         "details.txt", "examples/README.txt", "examples/ccard.dat", "examples/grunfeld.dat",
         "examples/psi.dat"}
TEXTS = ["README-windows.txt", "eqreg.txt", "LICENSE.txt"]
# The texts of the sources, as they stand but for their line ends: the
# changelog and the examples' README, which speak of every platform.
COPIED = ["CHANGELOG.txt", "examples/README.txt", "details.txt"]

# What only an installation on Linux, or the sources, have.
ELSEWHERE = re.compile(r"/usr/|share/doc|share/man|\bcopyright file|/copyright\b|changelog\.gz"
                       r"|\bman eqreg|\$doc\b")
# Names of the zip's own files as the texts write them: the program, the
# Markdown files, the licence and whatever is named in the examples folder.
NAMED = re.compile(r"\bexamples\\[\w.-]+|\b[\w-]+\.(?:exe|md)\b|\bLICENSE[\w.]*")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cpack, build = sys.argv[1], Path(sys.argv[2])
    bad = []
    with tempfile.TemporaryDirectory(prefix="eqreg-zip-") as out:
        done = subprocess.run([cpack, "-B", out], cwd=build, capture_output=True, text=True)
        if done.returncode != 0:
            print(done.stdout + done.stderr)
            return 1
        zips = list(Path(out).glob("*.zip"))
        if len(zips) != 1:
            print(f"cpack made {zips}, not one zip")
            return 1
        with zipfile.ZipFile(zips[0]) as z:
            top = zips[0].stem + "/"
            names = {n[len(top):] for n in z.namelist() if n.startswith(top) and not n.endswith("/")}
            if names != FILES:
                bad.append(f"the zip holds {sorted(names)}; missing {sorted(FILES - names)}, "
                           f"not wanted {sorted(names - FILES)}")
            for name in TEXTS + COPIED:
                if name not in names:
                    continue
                data = z.read(top + name)
                if data.count(b"\n") != data.count(b"\r\n") or not data.endswith(b"\r\n"):
                    bad.append(f"{name}: not every line ends in CR LF")
                if name in COPIED:
                    continue
                text = data.decode("utf-8")
                for m in ELSEWHERE.finditer(text):
                    line = text[:m.start()].count("\n") + 1
                    bad.append(f"{name}, line {line}: {m.group()!r} is not in the zip")
                for m in NAMED.finditer(text):
                    named = m.group().rstrip(".").replace("\\", "/")
                    if named not in names and named != "examples/*.dat":
                        bad.append(f"{name}: names {m.group()!r}, which the zip lacks")
    for b in bad:
        print(b)
    print(f"{len(FILES)} files wanted, {len(bad)} faults")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
