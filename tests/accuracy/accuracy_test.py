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
exactly on their lines, the F ratio of that test is 0 where its own sum of
squares is zero too, else inf. The data sets of datasets.close_fits() (lines
that fit very closely, groups far apart on one line, the NIST set Norris,
data exactly on lines) must give status 0 and every figure right, with a
note or none.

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


def agrees(shown, value, decimals, slack=0.0, units=0.5001):
    """A printed figure is the exact value rounded to its decimals (a tie, or
    the doubles' own rounding of the data, may move it to a neighbour); the
    usual report's figures may lie one unit of their last digit from it, as
    the rule that keeps that report lets them."""
    if math.isinf(value) or math.isinf(shown):
        return shown == value
    return abs(shown - value) <= UNIT[decimals] * units + slack * abs(value) + 1e-12


def run(program, folder, text, choice):
    (folder / "d.dat").write_text(text, encoding="latin-1")
    report = folder / "r.txt"
    if report.exists():
        report.unlink()
    done = subprocess.run(program, cwd=folder, input=f"d.dat r.txt {choice}\n".encode(),
                          capture_output=True, timeout=60, env={"LC_ALL": "C"})
    return done.returncode, done.stderr.decode("latin-1"), report.read_bytes()


def check_figures(name, groups, choice, errors, report, failures):
    """Every printed figure against the exact figures of the stored values
    (and F and b against those of the written decimals); returns how many
    were checked."""
    checked = 0
    units = 0.5001 if "careful computation" in errors else 1.0001
    shown = datasets.printed(report)
    stored = datasets.exact(groups, choice, as_double=True)
    written = datasets.exact(groups, choice)
    # Data exactly on their lines (as written): that test's error is zero,
    # its F 0 or inf by whether its own sum is zero too, and its deviation
    # sums are rounding residue, not figures to check.
    on_lines = {"f1": written["resss"] == 0, "f2": written["resss1"] == 0}
    for fig, value in shown.items():
        d = decimals_of(fig)
        if fig in on_lines and on_lines[fig]:
            if value != written[fig] or "error mean square" not in errors:
                failures.append(f"{name}: {fig} prints {value}, and the data lie on "
                                f"their lines (F {written[fig]}): {errors!r}")
            continue
        if (on_lines["f1"] and fig in SEPARATE) or (on_lines["f2"] and fig in POOLED):
            continue
        want = exact_of(stored, fig)
        if not agrees(value, want, d, slack=1e-9, units=units):
            failures.append(f"{name}: {fig} prints {value}, the stored values give {want}")
        if fig.startswith(("f", "b")):
            want = exact_of(written, fig)
            if not agrees(value, want, d, slack=1e-7, units=units):
                failures.append(f"{name}: {fig} prints {value}, the written data give {want}")
        checked += 1
    return checked


def check_note(name, groups, choice, errors, failures):
    """The note's count of the digits the usual computation loses."""
    if "careful computation" not in errors:
        return
    lost = datasets.digits_lost(groups, choice)
    if lost < 1e4 and "losing" not in errors:  # the note names no loss below 4 digits
        return
    m = re.search(r"losing (all of its 16 digits|(\d+\.\d) of its 16 digits)", errors)
    if lost == math.inf or lost >= 1e16:
        ok = m is not None and m.group(1) == "all of its 16 digits"
    else:
        ok = m is not None and m.group(2) is not None and abs(
            float(m.group(2)) - math.log10(lost)) <= 0.051
    if not ok:
        failures.append(f"{name}: the note counts the digits lost wrongly: {errors!r}, "
                        f"the ratio is {float(lost):.4g}")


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
            check_note(name, groups, choice, errors, failures)
            checked += check_figures(name, groups, choice, errors, report, failures)
        # Close fits and groups on one line far apart: a note or none, but
        # every figure right.
        for name, (groups, choice) in datasets.close_fits().items():
            status, errors, report = run(program, folder, datasets.text_of(groups), choice)
            if status != 0 or errors.count("\n") > 1 or (errors and not errors.startswith(
                    "eqreg: note: ")):
                failures.append(f"{name}: status {status}, standard error {errors!r}")
                continue
            check_note(name, groups, choice, errors, failures)
            checked += check_figures(name, groups, choice, errors, report, failures)
            if name == "norris_twice":
                # Its certified line and residual standard deviation, as printed.
                b, a, sd = datasets.NORRIS_CERTIFIED
                shown = datasets.printed(report)
                for fig, want in (("b0_5", b), ("a0", a), ("ms0", sd * sd), ("b1_5", b)):
                    if not agrees(shown[fig], want, decimals_of(fig)):
                        failures.append(f"{name}: {fig} prints {shown[fig]}, certified {want}")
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
