#!/usr/bin/env python3
"""The report of data whose values share most of their digits, against the
exact figures; and the report of moderate data, unchanged and without note.

Usage: accuracy_test.py EXAMPLES COMMAND...

COMMAND is the words that run the program (an emulator first for a cross
build).

For each data set of datasets.ill_conditioned() the program is run with
piped answers and must end with status 0 and one line on standard error
that begins "eqreg: note: ". Every figure of its report must be the exact
figure of the values as stored (rational arithmetic on the doubles, or on
the stored logarithms) within its printed precision; the F ratios and the
slopes must also be those of the written decimals. Where the data lie
exactly on their lines, the F ratio of that test is 0.

The moderate data of datasets.well_conditioned() and every example under
every choice must give status 0 and nothing on standard error.
"""
import math
import re
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import datasets  # noqa: E402

UNIT = {2: 1e-2, 3: 1e-3, 4: 1e-4, 5: 1e-5, 6: 1e-6}
DECIMALS = {"ssx": 4, "spxy": 4, "ssy": 4, "b": 3, "dvss": 3, "ms": 5, "resss": 3, "resss1": 3,
            "b2": 3, "slopes_ss": 3, "f1": 2, "ssbx": 4, "ssby": 4, "totssx": 4, "totspxy": 4,
            "totssy": 4, "b3": 3, "means_ss": 3, "f2": 2, "xmn": 3, "ymn": 3, "a": 5, "r": 6,
            "a3": 5, "r3": 6}


# The figures that are rounding residue when the data lie exactly on their
# separate lines, and when they lie exactly on parallel lines.
SEPARATE = {"dvss0", "dvss1", "ms0", "ms1", "resss"}
POOLED = SEPARATE | {"resss1", "slopes_ss"}


def decimals_of(name):
    if name.endswith("_5"):
        return 5
    return DECIMALS.get(name, DECIMALS.get(name.rstrip("0123456789")))


def exact_of(exact, name):
    return float(exact[name[:-2] if name.endswith("_5") else name])


def agrees(shown, value, decimals, slack=0.0):
    """A printed figure is the exact value rounded to its decimals (a tie, or
    the doubles' own rounding of the data, may move it to a neighbour)."""
    return abs(shown - value) <= UNIT[decimals] * 0.5001 + slack * abs(value) + 1e-12


def run(program, folder, text, choice):
    (folder / "d.dat").write_text(text, encoding="latin-1")
    report = folder / "r.txt"
    if report.exists():
        report.unlink()
    done = subprocess.run(program, cwd=folder, input=f"d.dat r.txt {choice}\n".encode(),
                          capture_output=True, timeout=60, env={"LC_ALL": "C"})
    return done.returncode, done.stderr.decode("latin-1"), report.read_bytes()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    examples = Path(sys.argv[1]).resolve()
    program = sys.argv[2:]
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="eqreg-accuracy-") as top:
        folder = Path(top)
        for name, (groups, choice) in datasets.ill_conditioned().items():
            status, errors, report = run(program, folder, datasets.text_of(groups), choice)
            if status != 0 or not errors.startswith("eqreg: note: ") or errors.count("\n") != 1:
                failures.append(f"{name}: status {status}, standard error {errors!r}")
                continue
            # The note's count of digits lost, log10 of the largest ratio of
            # a raw sum to its corrected sum, to one decimal.
            ratio = datasets.cancellation(groups, choice)
            m = re.search(r"lose (all their digits|(\d+\.\d) of their 16 digits)", errors)
            if ratio == math.inf or ratio >= 1e16:
                ok = m is not None and m.group(1) == "all their digits"
            else:
                ok = m is not None and m.group(2) is not None and abs(
                    float(m.group(2)) - math.log10(ratio)) <= 0.051
            if not ok:
                failures.append(f"{name}: the note counts the digits lost wrongly: {errors!r}, "
                                f"the ratio is {float(ratio):.4g}")
            shown = datasets.printed(report)
            stored = datasets.exact(groups, choice, as_double=True)
            written = datasets.exact(groups, choice)
            # Data exactly on their lines: that test's F is 0, and its
            # deviation sums are rounding residue, not figures to check.
            on_lines = {"f1": written["resss"] == 0, "f2": written["resss1"] == 0}
            for fig, value in shown.items():
                d = decimals_of(fig)
                if fig in on_lines and on_lines[fig]:
                    if value != 0 or "taken as zero" not in errors:
                        failures.append(f"{name}: {fig} prints {value}, and the data lie on "
                                        f"their lines: {errors!r}")
                    continue
                if (on_lines["f1"] and fig in SEPARATE) or (on_lines["f2"] and fig in POOLED):
                    continue
                want = exact_of(stored, fig)
                if not agrees(value, want, d, slack=1e-9):
                    failures.append(f"{name}: {fig} prints {value}, the stored values give {want}")
                if fig.startswith(("f", "b")):
                    want = exact_of(written, fig)
                    if not agrees(value, want, d, slack=1e-7):
                        failures.append(f"{name}: {fig} prints {value}, the written data give {want}")
                checked += 1
        controls = {name: (datasets.text_of(groups), choice)
                    for name, (groups, choice) in datasets.well_conditioned().items()}
        for data in sorted(examples.glob("*.dat")):
            for choice in (1, 2, 3, 4):
                controls[f"{data.name} choice {choice}"] = (data.read_text(encoding="latin-1"), choice)
        for name, (text, choice) in controls.items():
            status, errors, _ = run(program, folder, text, choice)
            if status != 0 or errors:
                failures.append(f"{name}: status {status}, standard error {errors!r}")
            checked += 1
    for f in failures:
        print(f)
    print(f"{checked} checks, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
