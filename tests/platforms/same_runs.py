#!/usr/bin/env python3
"""The same runs, byte for byte, from two builds of eqreg.

Usage: same_runs.py REFERENCE EXAMPLES [--windows] -- COMMAND...

REFERENCE is the program built natively on this machine (x86-64, the x87
arithmetic), EXAMPLES the folder of example data sets, and COMMAND the
words that run the build under test (an emulator first for a cross build:
wine for Windows, qemu-user for another processor). Both are run in a
folder of their own on the same data files with the same answers piped
in, and must give the same exit status, the same report, the same
standard error and the same screen bytes: every example under each of the
four choices, then data sets that are refused and answers that are. (The
box characters of the screens are compared as their ASCII look-alikes:
which set is drawn is the platform's choice.)

Both builds refuse a report that another run holds. Elsewhere than on
Windows, both are run on named pipes (a report no process reads, a data
file fed by a writer) and, in a terminal of their own, on the terminal as
the report.

With --windows, the build under test is the Windows one, and what Windows
does of its own is checked too: a line of answers that begins with Ctrl-Z
ends them, the null device as the report is taken as /dev/null is, and
other devices are refused.
"""
import concurrent.futures
import difflib
import os
import random
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

D = "d1\nd2\nd3\n"
GOOD = "MALE 4\n1 2\n2 3\n3 5\n4 4\nFEM 3\n1 1\n2 3\n3 4\n"

# Data sets that are refused, each named for its fault: (file bytes, choice).
REFUSED = {
    "too_few_pairs": (D + "A 2\n1 2\n2 3\nB 3\n1 1\n2 3\n3 4\n", 4),
    "letter_for_a_number": (D + "A 3\n1 2\n2 x\n3 5\nB 3\n1 1\n2 3\n3 4\n", 4),
    "count_missing": (D + "A\n", 4),
    "file_ends_in_a_group": (D + "A 4\n1 2\n2 3\n", 4),
    "log_of_zero": (D + "A 3\n0 2\n2 3\n3 5\nB 3\n1 1\n2 3\n3 4\n", 1),
    "log_of_a_negative": (D + "A 3\n1 -2\n2 3\n3 5\nB 3\n1 1\n2 3\n3 4\n", 3),
    "no_spread_of_x": (D + "A 3\n2 2\n2 3\n2 5\nB 3\n1 1\n2 3\n3 4\n", 4),
    "name_too_long": (D + "GROUPNAME 3\n1 2\n2 3\n3 5\nB 3\n1 1\n2 3\n3 4\n", 4),
    "count_as_decimal": (D + "A 3.5\n1 2\n2 3\n3 5\nB 3\n1 1\n2 3\n3 4\n", 4),
    "description_only": ("d1\nd2\n", 4),
    "crlf_and_ctrl_z": (D.replace("\n", "\r\n") + GOOD.replace("\n", "\r\n") + "\x1a junk", 2),
}



def logged(seed, low, high, n):
    """Two groups of n pairs of positive values from low to high, with many
    digits, for the logarithms to be compared through the whole report."""
    rnd = random.Random(seed)
    text = D
    for name in ("MALE", "FEMALE"):
        text += f"{name} {n}\n"
        for _ in range(n):
            x = low * (high / low) ** rnd.random()
            text += f"{x:.9g} {x * (0.9 + 0.2 * rnd.random()):.9g}\n"
    return text


# Data sets of the analysis under the three log transformations: values
# near 1 (where a logarithm is computed from x - 1) and over 12 decades.
LOGGED = {
    "logged_near_one": logged(1, 0.7, 1.3, 3000),
    "logged_wide": logged(2, 1e-5, 1e7, 3000),
}

# Data whose values share most of their digits (tests/accuracy): the same
# report, from the sums about the origins, and the same note. A logged
# model can be compared where both arithmetics store every logarithm alike:
# the x87 logarithm of this machine's C library (logl, which the native build
# computes bit for bit) against the correctly rounded one of the software
# arithmetic, by mpmath.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "accuracy"))
import datasets  # noqa: E402


def logs_agree(groups, choice):
    try:
        import ctypes
        import mpmath  # noqa: F401
        logl = ctypes.CDLL("libm.so.6").logl
        logl.restype = ctypes.c_longdouble
        logl.argtypes = [ctypes.c_longdouble]
    except (ImportError, OSError):
        return False
    for _name, pairs in groups:
        for x, y in pairs:
            for v, logged in ((x, choice in (1, 2)), (y, choice in (1, 3))):
                if logged and float(logl(float(v))) != datasets.log_as_stored(v):
                    return False
    return True


ILL = {}
for name, (groups, choice) in {**datasets.ill_conditioned(), **datasets.close_fits()}.items():
    if choice == 4 or logs_agree(groups, choice):
        ILL[name] = (datasets.text_of(groups), choice)

# Answers that are refused before a run, then a good one (the data file is
# good.dat): a missing file, the data file's own name as the report, a
# choice out of range, and answers that end too early.
DIALOGUES = {
    "missing_then_found": "nosuch.dat good.dat r.txt 4\n",
    "report_is_the_data_file": "good.dat good.dat r.txt 4\n",
    "report_is_the_data_file_respelled": "good.dat ./good.dat r.txt 4\n",
    "choices_out_of_range": "good.dat r.txt 0 5 x -1 4\n",
    "report_is_a_hard_link_to_the_data_file": "good.dat hard.dat r.txt 4\n",
    "names_in_utf8": "gr\u00fcn.dat r.txt 4\n",
    "answers_end_at_the_data_name": "nosuch.dat\n",
    "answers_end_at_the_choice": "good.dat r.txt 7\n",
}


# Windows only: answers that the build under test must take as the
# reference takes other answers. A line that begins with Ctrl-Z (0x1A) ends
# the answers, as the end of the pipe does; the null device is a report
# that goes nowhere, as /dev/null is. (tested answers, reference answers)
WINDOWS_SAME = {
    "ctrl_z_ends_the_answers_at_the_data_name": ("\x1a\r\n", ""),
    "ctrl_z_ends_the_answers_at_the_choice": ("good.dat r.txt\r\n\x1a\r\n4\r\n",
                                              "good.dat r.txt\r\n"),
    "ctrl_z_after_a_refused_name": ("nosuch.dat\n\x1a\ngood.dat r.txt 4\n", "nosuch.dat\n"),
    "ctrl_z_inside_a_line_is_read": ("nosuch.dat \x1a\n", "nosuch.dat \x1a\n"),
    "report_NUL": ("good.dat NUL 4\n", "good.dat /dev/null 4\n"),
    "report_nul": ("good.dat nul 4\n", "good.dat /dev/null 4\n"),
    "report_nul.txt": ("good.dat nul.txt 4\n", "good.dat /dev/null 4\n"),
    # The null device holds no data set: named as the data file, it is not
    # found, as a file of that name that is not there is not.
    "data_NUL": ("NUL good.dat r.txt 4\n", "NUL good.dat r.txt 4\n"),
    "data_nul.txt": ("nul.txt good.dat r.txt 4\n", "nul.txt good.dat r.txt 4\n"),
}

# Windows only: device names as the report, each refused before r.txt is
# taken (CON included, whether or not there is a console to open).
WINDOWS_DEVICES = ["aux", "AUX", "aux.txt", "com1", "com1.txt", "CON", "conout$"]

# Both sides run under a UTF-8 locale, which wine needs to pass file names
# to a Windows program as UTF-8.
LOCALE = "C.UTF-8"

# Which box characters a screen is drawn with is the platform's: the
# locale's character set on POSIX systems, the console's code page on
# Windows (ASCII look-alikes when the output is no console). Screens are
# compared with the look-alikes in their place.
LOOK_ALIKES = {ch.encode(): ascii.encode() for ch, ascii in
               zip("\u250c\u2510\u2514\u2518\u2500\u2502\u2554\u2557\u255a\u255d\u2550\u2551",
                   "++++-|++++=|")}


def plain_boxes(screen):
    for glyph, ascii in LOOK_ALIKES.items():
        screen = screen.replace(glyph, ascii)
    return screen

# A file made as a hard link to good.dat; a named pipe (POSIX only).
LINK = object()
FIFO = object()

# POSIX only: a report that is a named pipe no process reads, a data file
# that is a named pipe fed by a writer, and the terminal as the report (the
# run in a terminal of its own, by script). (answers, data fed to the pipe)
POSIX_RUNS = {
    "report_is_a_pipe_no_process_reads": ("good.dat pipe r.txt 4\n", None),
    "data_from_a_pipe": ("pipe r.txt 4\n", (D + GOOD).encode()),
}
TERMINAL_RUNS = {
    "report_is_the_terminal": "good.dat /dev/tty r.txt 4\n",
}


def run(command, folder, answers, report="r.txt"):
    # Every run of the program writes its start screen first. A run that
    # failed with nothing on either stream never started: an emulator that
    # could not start it under load (wine, now and then). It is tried again,
    # twice at most, and said.
    for attempt in range(3):
        done = subprocess.run(command, cwd=folder, input=answers.encode(), capture_output=True,
                              timeout=120, env={"LC_ALL": LOCALE, "PATH": "/usr/bin:/bin",
                                                **extra_env})
        if done.returncode == 0 or done.stdout or done.stderr:
            break
        print(f"{folder.name}: the program did not start (status {done.returncode}); again")
    report = folder / report
    return {"status": done.returncode, "screen": plain_boxes(done.stdout), "errors": done.stderr,
            "report": report.read_bytes() if report.exists() else None}


def compare(name, ref, got):
    bad = []
    for what in ("status", "report", "errors", "screen"):
        if ref[what] != got[what]:
            text = []
            if isinstance(ref[what], bytes) and isinstance(got[what], bytes):
                text = difflib.unified_diff(
                    ref[what].decode("latin-1").splitlines(),
                    got[what].decode("latin-1").splitlines(), "reference", "under test",
                    lineterm="", n=1)
            bad.append(f"{name}: the {what} differs: {ref[what]!r:.200} against "
                       f"{got[what]!r:.200}\n" + "\n".join(list(text)[:8]))
    return bad


def refused_report(name, why):
    """The line on standard error and the row-24 text of a refused report (its
    head only where the row, columns 15 to 78, shortens it in its middle)."""
    text = f'file "{name}" cannot be written: {why}'
    shown = f"{text}\n" if len(text) <= 64 else text[:20]
    return f"eqreg: {text}\n".encode(), f"\x1b[24;15H\a\a{shown}".encode()


def fed(pipe, data):
    """A writer that opens the pipe and writes `data` into it, in a thread."""
    def write():
        with open(pipe, "wb") as w:
            w.write(data)
    t = threading.Thread(target=write, daemon=True)
    t.start()
    return t


def in_terminal(command, folder, answers):
    """The program run in a terminal of its own (script), its answers from a
    file and its screen and standard error in files: status, errors and the
    report."""
    (folder / "answers").write_bytes(answers.encode())
    inner = " ".join(shlex.quote(w) for w in command) + " <answers >screen 2>errors"
    done = subprocess.run(["script", "-qec", inner, "/dev/null"], cwd=folder,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=120,
                          env={"LC_ALL": LOCALE, "PATH": "/usr/bin:/bin", **extra_env})
    report = folder / "r.txt"
    return {"status": done.returncode, "errors": (folder / "errors").read_bytes(),
            "screen": b"", "report": report.read_bytes() if report.exists() else None}


def at_the_choice(tested, folder, answers):
    """The program started in `folder` with `answers` and a line end typed,
    once it asks for the choice (its screen read until then), or None if it
    did not within two minutes."""
    env = {"LC_ALL": LOCALE, "PATH": "/usr/bin:/bin", **extra_env}
    started = subprocess.Popen(tested, cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=env)
    started.stdin.write(answers.encode() + b"\n")
    started.stdin.flush()
    screen = b""
    deadline = time.monotonic() + 120
    while b"Enter your choice" not in screen and time.monotonic() < deadline:
        ready, _, _ = select.select([started.stdout], [], [], 1)
        if ready:
            got = os.read(started.stdout.fileno(), 65536)
            if not got:
                break
            screen += got
    if b"Enter your choice" not in screen:
        started.kill()
        return None
    return started


def held_report(reference, tested, folder):
    """A run waits at the choice with r.txt open; a second run that names
    r.txt is refused, and takes s.txt; the first then ends as the
    reference does when its answers end at the choice."""
    bad = []
    first = at_the_choice(tested, folder, "good.dat r.txt")
    if first is None:
        return ["held_report: the first run did not reach the choice"]
    second = run(tested, folder, "good.dat r.txt s.txt 4\n", report="s.txt")
    line, shown = refused_report("r.txt", "it is being written by another run")
    if second["errors"] != line or shown not in second["screen"] or second["status"] != 0:
        bad.append(f"held_report: the second run gave status {second['status']}, "
                   f"errors {second['errors']!r}")
    first_errors = first.communicate(b"", timeout=120)[1]
    ended = run(reference, folder, "good.dat r.txt\n")
    if (first.returncode, first_errors) != (ended["status"], ended["errors"]):
        bad.append(f"held_report: the first run ended with {first.returncode}, "
                   f"{first_errors!r}, the reference with {ended['status']}, {ended['errors']!r}")
    whole = run(reference, folder, "good.dat r.txt 4\n")
    if second["report"] != whole["report"]:
        bad.append("held_report: the second run's report s.txt is not the reference's")
    return bad


def devices_never_opened(tested, folder):
    """Under wine, whose trace of file calls names every file opened: a
    device named alone as the report is refused without being opened (a
    serial port or a printer may wait, or print), nor opened to be asked
    which file it is."""
    if not any(w.startswith("WINEDEBUG=") for w in tested):
        return []  # not under wine: nothing tells the opens
    traced = [("WINEDEBUG=trace+file" if w.startswith("WINEDEBUG=") else w) for w in tested]
    bad = []
    for device in (d for d in WINDOWS_DEVICES if "." not in d):
        done = subprocess.run(traced, cwd=folder, input=f"good.dat {device} r.txt 4\n".encode(),
                              capture_output=True, timeout=120,
                              env={"LC_ALL": LOCALE, "PATH": "/usr/bin:/bin", **extra_env})
        opened = f'CreateFileW L"{device}"'.encode()
        if opened in done.stderr or b"it is a device" not in done.stderr:
            bad.append(f"devices_never_opened: {device} was opened, or not refused")
    return bad


def moved_folder(tested, folder):
    """A run waits at the choice with sub/r.txt open; its folder is moved
    away; the run then finds that the report's name no longer leads to it."""
    (folder / "sub").mkdir()
    run_ = at_the_choice(tested, folder, "good.dat sub/r.txt")
    if run_ is None:
        return ["moved_folder: the run did not reach the choice"]
    os.rename(folder / "sub", folder / "moved")
    errors = run_.communicate(b"4\n", timeout=120)[1]
    lost = (b'the report "sub/r.txt" was lost: its name no longer leads to the file written '
            b'(deleted, moved or replaced)')
    if run_.returncode != 2 or lost not in errors:
        return [f"moved_folder: the run ended with {run_.returncode}, {errors!r}"]
    return []


def main():
    windows = "--windows" in sys.argv[3:sys.argv.index("--") if "--" in sys.argv else 0]
    if "--" not in sys.argv or sys.argv.index("--") != 3 + windows:
        sys.exit(__doc__)
    reference = [str(Path(sys.argv[1]).resolve())]
    examples = Path(sys.argv[2]).resolve()
    tested = sys.argv[4 + windows:]
    runs = []  # (name, files to copy or write, answers)
    for data in sorted(examples.glob("*.dat")):
        for choice in (1, 2, 3, 4):
            runs.append((f"{data.name}, choice {choice}", {data.name: data.read_bytes()},
                         f"{data.name} r.txt {choice}\n"))
    for name, text in LOGGED.items():
        for choice in (1, 2, 3):
            runs.append((f"{name}, choice {choice}", {"d.dat": text.encode()},
                         f"d.dat r.txt {choice}\n"))
    for name, (text, choice) in ILL.items():
        runs.append((f"{name}, choice {choice}", {"d.dat": text.encode()}, f"d.dat r.txt {choice}\n"))
    for name, (text, choice) in REFUSED.items():
        runs.append((name, {"d.dat": text.encode("latin-1")}, f"d.dat r.txt {choice}\n"))
    dialogue_files = {"good.dat": (D + GOOD).encode(), "hard.dat": LINK,
                      "gr\u00fcn.dat": (D + GOOD).encode()}
    for name, answers in DIALOGUES.items():
        runs.append((name, dialogue_files, answers))
    # A run abandoned at the choice leaves an earlier report as it was.
    runs.append(("answers_end_at_the_choice_over_an_earlier_report",
                 dict(dialogue_files, **{"r.txt": b"an earlier report\r\n"}),
                 "good.dat r.txt abc\n"))
    if not windows:
        for name, (answers, feed) in POSIX_RUNS.items():
            runs.append((name, {"good.dat": (D + GOOD).encode(), "pipe": FIFO}, answers, None,
                         None, feed))
        if shutil.which("script"):
            for name, answers in TERMINAL_RUNS.items():
                runs.append((name, {"good.dat": (D + GOOD).encode()}, answers, None, None, None,
                             True))
    # Windows: the reference's answers differ, and so may the outcome.
    # (name, files, tested answers, reference answers, refused device)
    if windows:
        for name, (answers, ref_answers) in WINDOWS_SAME.items():
            runs.append((name, dialogue_files, answers, ref_answers, None))
        for device in WINDOWS_DEVICES:
            runs.append((f"report_{device}", dialogue_files, f"good.dat {device} r.txt 4\n",
                         "good.dat r.txt 4\n", device))

    failures = []
    with tempfile.TemporaryDirectory(prefix="eqreg-same-runs-") as top:
        top = Path(top)
        # A first run readies the emulator (wine makes its prefix), whose
        # own messages must not count.
        run(tested, top, "")

        def both(i):
            name, files, answers, ref_answers, device, feed, terminal = (
                runs[i] + (None,) * 5)[:7]
            results = []
            ref_given = answers if ref_answers is None else ref_answers
            for side, command, given in (("reference", reference, ref_given),
                                         ("tested", tested, answers)):
                folder = top / f"{i}-{side}"
                folder.mkdir()
                writer = None
                for file, data in files.items():
                    if data is LINK:
                        os.link(folder / "good.dat", folder / file)
                    elif data is FIFO:
                        os.mkfifo(folder / file)
                        if feed is not None:
                            writer = fed(folder / file, feed)
                    else:
                        (folder / file).write_bytes(data)
                if terminal:
                    results.append(in_terminal(command, folder, given))
                else:
                    results.append(run(command, folder, given))
                if writer is not None:
                    writer.join(10)
                if side == "tested" and name.lower().startswith("report_nul"):
                    # The null device takes the report: no file is made.
                    made = sorted(p.name for p in folder.iterdir()) != sorted(files)
                    results[-1]["errors"] += b"a file was made\n" if made else b""
                shutil.rmtree(folder)
            if device is None:
                return compare(name, *results)
            # The refusal comes first, then the same run as the reference's.
            ref, got = results
            line, shown = refused_report(device, "it is a device")
            bad = compare(name, dict(ref, screen=b"", errors=line + ref["errors"]),
                          dict(got, screen=b""))
            if shown not in got["screen"]:
                bad.append(f"{name}: row 24 does not show {shown!r}")
            return bad

        # A few at a time: an emulator takes a while to start.
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            for bad in pool.map(both, range(len(runs))):
                failures += bad
        folder = top / "held"
        folder.mkdir()
        (folder / "good.dat").write_bytes((D + GOOD).encode())
        failures += held_report(reference, tested, folder)
        runs.append(("held_report",))
        if windows:
            folder = top / "moved"
            folder.mkdir()
            (folder / "good.dat").write_bytes((D + GOOD).encode())
            failures += moved_folder(tested, folder)
            runs.append(("moved_folder",))
            failures += devices_never_opened(tested, folder)
            runs.append(("devices_never_opened",))
    for f in failures:
        print(f)
    print(f"{len(runs)} runs, {len(failures)} differences")
    return 1 if failures else 0


extra_env = {}
if __name__ == "__main__":
    # What the emulators need from the environment (wine's prefix and its
    # messages are set on the command line by the build).
    extra_env = {k: v for k, v in os.environ.items() if k in ("HOME", "TMPDIR", "DISPLAY")}
    sys.exit(main())
