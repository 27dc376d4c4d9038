#!/usr/bin/env python3
"""eqreg on a real terminal.

The built program runs in a tmux pane of 80 columns by 25 rows; the answers
are typed into the pane as a user types them, echo included, and after each
answer every cell of the pane and the cursor are compared with the expected
screen. The expected screens are the hand-written files in screens/ (box
characters in UTF-8; under LANG=C the ASCII look-alikes stand in for them),
with the dialogue's prompts, messages and typed names put on them where the
run writes them. Everything the program writes is also recorded byte by
byte through tmux's pipe-pane, to count the screens drawn and to see the
bells, which take no cell.

Usage: terminal_test.py EQREG EXAMPLES [unittest arguments, e.g. a class name]
"""

import functools
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
EQREG = None     # the built program, from the command line
EXAMPLES = None  # the folder of example data sets

COLS, ROWS = 80, 25
LANGS = ("C.UTF-8", "C")        # UTF-8 box characters; ASCII look-alikes
ASCII = str.maketrans("╔╗╚╝═║", "++++=|")
QUIET = 0.3                     # seconds a pane must stay unchanged to count as still
TIMEOUT = 20                    # seconds to wait for an expected screen

CLEAR = b"\x1b[H\x1b[2J"        # cursor home, erase the display

# The dialogue's texts at their (column, row).
ASK_DATA = (15, 20, "Enter the data file name   : ")
ASK_REPORT = (15, 21, "Enter file name for output : ")
ASK_CHOICE = (20, 18, "Enter your choice : ")
COMPLETED = (30, 24, "Completed.............")
SHELL_PROMPT = (1, 25, "$ ")    # the shell that takes over the pane after the run
# Row 24 as the frame's bottom edge drew it, mended before a message there
# (from column 15 on; the rest is the frame's own), and the answer fields of
# the file names blanked, with the frame's right edge, before they are asked
# again.
FRAME_BOTTOM = (15, 24, "═" * 64 + "╝")
BLANK_DATA = (44, 20, " " * 35 + "║")
BLANK_REPORT = (44, 21, " " * 35 + "║")
ENTER_CHOICE = (15, 24, "\a\aenter 1, 2, 3 or 4")


def complete_report(report):
    """A complete report: 43 lines, each ended by CR LF, the last a rule of
    90 dashes."""
    return report.count(b"\r\n") == 43 and report.endswith(b"-" * 90 + b"\r\n")


def not_found(name):
    return (15, 24, f'\a\afile "{name}" not found')


def is_input(name):
    return (15, 24, f'\a\a "{name}" is input file name')


class Expected:
    """A screen as it should look: a hand-written file, or blank, with texts put on it."""

    def __init__(self, name=None, cols=COLS, rows=ROWS):
        lines = []
        if name:
            lines = (HERE / "screens" / name).read_text(encoding="utf-8").split("\n")[:-1]
            assert len(lines) == rows, f"{name} holds {len(lines)} rows, not {rows}"
        lines += [""] * (rows - len(lines))
        assert all(len(line) <= cols for line in lines), f"{name}: a row longer than {cols}"
        self.cells = [list(line.ljust(cols)) for line in lines]

    def put(self, col, row, text):
        for ch in text:
            if ch == "\a":
                continue  # the bell takes no cell
            self.cells[row - 1][col - 1] = ch
            col += 1
        return self

    def rows(self, lang):
        rows = ["".join(r) for r in self.cells]
        return rows if lang == "C.UTF-8" else [r.translate(ASCII) for r in rows]


class Pane:
    """A tmux pane on a private server, running eqreg in a fresh folder that
    holds a copy of the example psi.dat. After the run a shell takes the
    pane, so that its prompt shows where the program left the cursor."""

    def __init__(self, case, lang, cols=COLS, rows=ROWS, answers=None, job_control=False,
                 files=None):
        if shutil.which("tmux") is None:
            raise RuntimeError("the terminal tests need tmux (Debian package tmux)")
        self.lang = lang
        self.dir = Path(tempfile.mkdtemp(prefix="eqreg-terminal-"))
        case.addCleanup(self.close)
        shutil.copy(EXAMPLES / "psi.dat", self.dir)
        for name, data in (files or {}).items():
            (self.dir / name).write_bytes(data)
        self.log = self.dir / "output.bin"
        self.log.touch()
        self.conf = self.dir / "tmux.conf"
        self.conf.write_text("set -g status off\nset -g remain-on-exit on\n")
        stdin = ""
        if answers is not None:
            (self.dir / "answers.txt").write_text(answers)
            stdin = " < answers.txt"
        program = f"env -u LC_ALL -u LC_CTYPE LANG={lang} {shlex.quote(str(EQREG))}{stdin}"
        if job_control:
            # An interactive shell with job control runs the program as a
            # job of its own, which leaves its pid for the test.
            (self.dir / "job.sh").write_text(f"echo $$ > pid\nexec {program}\n")
            program = "PS1='$ '; export PS1; unset ENV\nexec sh -i"
        else:
            # An interrupt ends the program, not this script.
            program = ("trap : INT\n" + program + "\necho $? > status\n"
                       "PS1='$ '; export PS1; unset ENV\nexec sh -i")
        # The run starts once the recording of its output is in place.
        (self.dir / "run.sh").write_text(
            f"cd {shlex.quote(str(self.dir))} || exit 1\n"
            "while [ ! -e go ]; do sleep 0.02; done\n" + program + "\n")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("TMUX")}
        self.env["LANG"] = "C.UTF-8"  # tmux's own; the program gets its LANG in run.sh
        self.env.pop("LC_ALL", None)
        self.tmux("new-session", "-d", "-s", "eqreg", "-x", cols, "-y", rows,
                  "sh", self.dir / "run.sh")
        self.tmux("pipe-pane", "-o", "-t", "eqreg", f"cat >> {shlex.quote(str(self.log))}")
        (self.dir / "go").touch()
        if job_control:
            self.type("sh job.sh; echo $? > status")

    def tmux(self, *args):
        cmd = ["tmux", "-S", str(self.dir / "tmux.sock"), "-f", str(self.conf)]
        done = subprocess.run(cmd + [str(a) for a in args], env=self.env,
                              capture_output=True, timeout=10)
        if done.returncode != 0:
            raise RuntimeError(f"tmux {args[0]}: {done.stderr.decode(errors='replace')}")
        return done.stdout.decode("utf-8", errors="replace")

    def close(self):
        try:
            self.tmux("kill-server")
        except (RuntimeError, subprocess.TimeoutExpired):
            pass
        shutil.rmtree(self.dir, ignore_errors=True)

    def output(self):
        return self.log.read_bytes()

    def file(self, name):
        return (self.dir / name).read_bytes()

    def status(self):
        # The shell creates the file before it writes the status into it.
        path = self.dir / "status"
        text = path.read_text().strip() if path.exists() else ""
        return text or None

    def snapshot(self):
        text = self.tmux("capture-pane", "-p", "-N", "-t", "eqreg")
        x, y, w, h = map(int, self.tmux("display-message", "-p", "-t", "eqreg",
                                        "#{cursor_x} #{cursor_y} #{pane_width} #{pane_height}").split())
        rows = [r.ljust(w) for r in text.split("\n")[:h]]
        rows += [" " * w] * (h - len(rows))
        return rows, (x + 1, y + 1)

    def type(self, text):
        """Types `text` and Enter; returns how much output there was before."""
        mark = len(self.output())
        if text:
            self.tmux("send-keys", "-t", "eqreg", "-l", "--", text)
        self.tmux("send-keys", "-t", "eqreg", "Enter")
        return mark

    def resize(self, cols, rows):
        self.tmux("resize-window", "-t", "eqreg", "-x", cols, "-y", rows)

    def expect(self, case, screen, cursor, after=0):
        """Waits until the program has written beyond `after` bytes and the pane
        shows `screen` with the cursor at `cursor` (column, row), and stays so."""
        want = (screen.rows(self.lang), cursor)
        deadline = time.monotonic() + TIMEOUT
        while True:
            got = self.snapshot()
            if got == want and len(self.output()) > after:
                still_until = time.monotonic() + QUIET
                while got == want and time.monotonic() < still_until:
                    time.sleep(0.05)
                    got = self.snapshot()
                if got == want:
                    return
            if time.monotonic() > deadline:
                case.fail(f"LANG={self.lang}: the pane is not the expected screen\n" +
                          difference(got, want) + f"\nlast output: {self.output()[-200:]!r}")
            time.sleep(0.05)

    def wait_still(self):
        """Waits until the pane has stayed unchanged for a while; returns it."""
        deadline = time.monotonic() + TIMEOUT
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            got = self.snapshot()
            if got != last:
                last, since = got, time.monotonic()
            elif time.monotonic() - since >= QUIET:
                return got
            time.sleep(0.05)
        raise AssertionError("the pane never stood still")

    def wait_output(self, case, data):
        """Waits until the program has written `data`."""
        deadline = time.monotonic() + TIMEOUT
        while data not in self.output():
            if time.monotonic() > deadline:
                case.fail(f"LANG={self.lang}: {data!r} was not written; last output: "
                          f"{self.output()[-200:]!r}")
            time.sleep(0.05)

    def wait_status(self, case):
        deadline = time.monotonic() + TIMEOUT
        while self.status() is None:
            if time.monotonic() > deadline:
                case.fail(f"LANG={self.lang}: the run did not end")
            time.sleep(0.05)
        return self.status()


def difference(got, want):
    (rows, cursor), (want_rows, want_cursor) = got, want
    lines = [f"cursor {cursor}, expected {want_cursor}"]
    for i in range(max(len(rows), len(want_rows))):
        g = rows[i] if i < len(rows) else "<none>"
        w = want_rows[i] if i < len(want_rows) else "<none>"
        if g != w:
            lines += [f"row {i + 1:2} got      |{g}|", f"       expected |{w}|"]
    return "\n".join(lines)


def final_screen(*texts):
    """The menu screen at the end of a complete run, the shell's prompt in row 25."""
    screen = Expected("menu.txt").put(*ASK_CHOICE)
    for t in texts:
        screen.put(*t)
    return screen.put(*COMPLETED).put(*SHELL_PROMPT)


def each_lang(scenario):
    """Runs the scenario once under each LANG, each as a subtest."""
    @functools.wraps(scenario)
    def run(self):
        for lang in LANGS:
            with self.subTest(LANG=lang):
                scenario(self, lang)
    return run


class TerminalCase(unittest.TestCase):
    def assertWrote(self, pane, data, what):
        self.assertTrue(data in pane.output(), f"{what}: {data!r} was not written")

    def check_output(self, pane):
        out = pane.output()
        if pane.lang == "C":
            self.assertTrue(all(b < 128 for b in out), "under LANG=C only ASCII is written")
        else:
            self.assertWrote(pane, "╔═".encode(), "under LANG=C.UTF-8 the box shapes are UTF-8")

    def check_complete_run(self, pane):
        self.assertEqual(pane.wait_status(self), "0", "exit status of a complete run")
        self.assertTrue(complete_report(pane.file("report.txt")), "a complete report")
        self.assertEqual(pane.file("psi.dat"), (EXAMPLES / "psi.dat").read_bytes(),
                         "the data file is untouched")
        # The cursor at (1, 25) is the program's very last output; the shell's
        # prompt follows it.
        self.assertTrue(pane.output().endswith(b"Completed.............\x1b[25;1H$ "),
                        pane.output()[-60:])


class StartScreen(TerminalCase):
    @each_lang
    def test_missing_name_then_existing_one(self, lang):
        pane = Pane(self, lang)
        screen = Expected("start.txt").put(*ASK_DATA)
        pane.expect(self, screen, (44, 20))
        self.assertTrue(pane.output().startswith(CLEAR), "no notice in a window of 80x25")

        # The message goes over the frame's bottom edge from column 15; the
        # name typed is blanked before the prompt comes again.
        mark = pane.type("missing-file.dat")
        screen.put(*not_found("missing-file.dat")).put(*BLANK_DATA).put(*ASK_DATA)
        pane.expect(self, screen, (44, 20), mark)
        self.assertWrote(pane, b'\x1b[24;15H\a\afile "missing-file.dat" not found',
                         "the message begins with two bells")

        # A shorter message stands alone on the frame's edge drawn again,
        # not on the end of the longer one.
        mark = pane.type("no.dat")
        screen.put(*FRAME_BOTTOM).put(*not_found("no.dat")).put(*BLANK_DATA).put(*ASK_DATA)
        pane.expect(self, screen, (44, 20), mark)

        # The shorter name is echoed in a blank field, not over the end of
        # the longer one; the message stays while the report's name is
        # asked for.
        mark = pane.type("psi.dat")
        screen.put(44, 20, "psi.dat").put(*ASK_REPORT)
        pane.expect(self, screen, (44, 21), mark)
        self.assertEqual(pane.output().count(CLEAR), 1, "the start screen is drawn once")
        self.check_output(pane)


class SameName(TerminalCase):
    @each_lang
    def test_data_file_name_as_report_name(self, lang):
        pane = Pane(self, lang)
        screen = Expected("start.txt").put(*ASK_DATA)
        pane.expect(self, screen, (44, 20))
        mark = pane.type("psi.dat")
        screen.put(44, 20, "psi.dat").put(*ASK_REPORT)
        pane.expect(self, screen, (44, 21), mark)

        for name in ("psi.dat", "./psi.dat"):  # the same file, spelt two ways
            mark = pane.type(name)
            screen.put(*FRAME_BOTTOM).put(*is_input(name)).put(*BLANK_REPORT).put(*ASK_REPORT)
            pane.expect(self, screen, (44, 21), mark)
            self.assertWrote(pane, b'\x1b[24;15H\a\a "' + name.encode() + b'" is input file name',
                             "the message begins with two bells")
            self.assertEqual(pane.file("psi.dat"), (EXAMPLES / "psi.dat").read_bytes(),
                             "the data file is untouched")
        self.assertEqual(sorted(p.name for p in pane.dir.glob("*.txt")), [],
                         "no report file is opened")

        mark = pane.type("report.txt")
        pane.expect(self, Expected("menu.txt").put(*ASK_CHOICE), (40, 18), mark)
        mark = pane.type("4")
        pane.expect(self, final_screen((40, 18, "4")), (3, 25), mark)
        self.check_complete_run(pane)
        self.check_output(pane)


class MenuRefusals(TerminalCase):
    @each_lang
    def test_choices_out_of_range_redraw_the_menu(self, lang):
        pane = Pane(self, lang)
        pane.expect(self, Expected("start.txt").put(*ASK_DATA), (44, 20))
        pane.type("psi.dat")
        mark = pane.type("report.txt")
        menu = Expected("menu.txt").put(*ASK_CHOICE)
        pane.expect(self, menu, (40, 18), mark)
        self.assertEqual(pane.output().count(CLEAR), 2)

        # Each refused choice brings the menu back from a cleared screen,
        # without the typed number, and says in row 24 what to enter.
        menu_again = Expected("menu.txt").put(*ENTER_CHOICE).put(*ASK_CHOICE)
        for drawn, choice in enumerate(("0", "5", "-1", "abc"), start=3):
            mark = pane.type(choice)
            pane.expect(self, menu_again, (40, 18), mark)
            self.assertEqual(pane.output().count(CLEAR), drawn, f"after choice {choice}")
        self.assertEqual(pane.output().count(b"\x1b[24;15H\a\aenter 1, 2, 3 or 4\r\n"), 4,
                         "the line begins with two bells")

        # The completion message stands on the frame's edge drawn again.
        mark = pane.type("4")
        pane.expect(self, final_screen((40, 18, "4")), (3, 25), mark)
        self.assertEqual(pane.output().count(CLEAR), 6, "no screen is drawn after choice 4")
        self.check_complete_run(pane)
        self.check_output(pane)


class OneLine(TerminalCase):
    @each_lang
    def test_all_answers_on_one_line(self, lang):
        pane = Pane(self, lang)
        pane.expect(self, Expected("start.txt").put(*ASK_DATA), (44, 20))
        # The echo of the line stands on the start screen; the menu that
        # follows clears it, and nothing waits for more input.
        mark = pane.type("psi.dat report.txt 4")
        pane.expect(self, final_screen(), (3, 25), mark)
        self.assertEqual(pane.output().count(CLEAR), 2)
        self.assertWrote(pane, b"\x1b[21;15HEnter file name for output : ",
                         "the report's prompt is shown though its answer was typed already")
        self.check_complete_run(pane)
        self.check_output(pane)


class SmallWindow(TerminalCase):
    @each_lang
    def test_notice_then_enter_draws_the_screens(self, lang):
        for cols, rows in ((80, 24), (79, 25)):
            pane = Pane(self, lang, cols, rows)
            notice = f"This window is {cols}x{rows}, eqreg needs 80x25: please enlarge it and press Enter "
            pane.expect(self, Expected(cols=cols, rows=rows).put(1, 1, notice), (len(notice) + 1, 1))
            pane.wait_still()
            self.assertIsNone(pane.status(), f"{cols}x{rows}: the run waits for Enter")
            self.assertNotIn(CLEAR, pane.output(), f"{cols}x{rows}: nothing drawn yet")

            pane.resize(COLS, ROWS)
            mark = pane.type("")
            pane.expect(self, Expected("start.txt").put(*ASK_DATA), (44, 20), mark)

            # The Enter answered the notice only: the dialogue goes on.
            mark = pane.type("psi.dat report.txt 4")
            pane.expect(self, final_screen(), (3, 25), mark)
            self.check_complete_run(pane)

    @each_lang
    def test_piped_answers_are_not_taken_by_the_notice(self, lang):
        pane = Pane(self, lang, 80, 24, answers="psi.dat report.txt 4\n")
        self.assertEqual(pane.wait_status(self), "0")
        self.assertTrue(complete_report(pane.file("report.txt")), "a complete report")
        notice = b"This window is 80x24, eqreg needs 80x25: please enlarge it\r\n"
        self.assertTrue(pane.output().startswith(notice + CLEAR), pane.output()[:100])

    def test_output_that_is_no_terminal_is_drawn_as_usual(self):
        with tempfile.TemporaryDirectory() as d:
            shutil.copy(EXAMPLES / "psi.dat", d)
            run = subprocess.run([str(EQREG)], cwd=d, input=b"psi.dat report.txt 4\n",
                                 capture_output=True, timeout=30)
            self.assertEqual(run.returncode, 0)
            self.assertTrue(run.stdout.startswith(CLEAR), run.stdout[:100])


class Hostile(TerminalCase):
    @each_lang
    def test_terminal_as_report_is_refused(self, lang):
        pane = Pane(self, lang)
        pane.expect(self, Expected("start.txt").put(*ASK_DATA), (44, 20))
        pane.type("psi.dat")
        for name in ("/dev/tty", "/dev/stdout"):
            pane.type(name)
            pane.wait_output(self, b'\x1b[24;15H\a\afile "' + name.encode() +
                             b'" cannot be written: it is a terminal')
        mark = pane.type("report.txt 4")
        pane.expect(self, final_screen(), (3, 25), mark)
        self.check_complete_run(pane)

    @each_lang
    def test_interrupt_leaves_the_cursor_below_the_screen(self, lang):
        pane = Pane(self, lang)
        screen = Expected("start.txt").put(*ASK_DATA)
        pane.expect(self, screen, (44, 20))
        pane.tmux("send-keys", "-t", "eqreg", "C-c")
        self.assertEqual(pane.wait_status(self), "130", "the status of an interrupt")
        # The terminal echoes the interrupt as ^C where the cursor stood.
        pane.expect(self, screen.put(44, 20, "^C").put(*SHELL_PROMPT), (3, 25))

    @each_lang
    def test_a_stopped_run_says_why_in_full_below_the_screen(self, lang):
        pane = Pane(self, lang, answers="nosuch-" + "x" * 60 + ".dat\n")
        self.assertEqual(pane.wait_status(self), "2")
        rows, _ = pane.wait_still()
        # Row 24 keeps the shortened message; the whole one follows it on
        # standard error from row 25, and wraps (the screen scrolls up).
        text = "".join(r for r in rows)
        whole = ('eqreg: the keyboard input ended before a data file that can be read was named '
                 '(last: "nosuch-' + "x" * 60 + '.dat", not found)')
        self.assertIn(whole, text.replace("\n", ""), "\n".join(rows))
        self.assertIn(b"\x1b[25;1Heqreg: the keyboard input ended", pane.output())

    @each_lang
    def test_math_library_lines_wait_below_the_screen(self, lang):
        # A zero X under a logged choice: the math library's line is kept
        # while the screen is up, then written below it, as it stands, before
        # the refusal; nothing of it lands on the screen.
        data = b"d1\nd2\nd3\nA 3\n1 2\n0 3\n3 5\nB 3\n1 1\n2 3\n3 4\n"
        pane = Pane(self, lang, answers="zero.dat report.txt 1\n", files={"zero.dat": data})
        self.assertEqual(pane.wait_status(self), "1")
        rows, _ = pane.wait_still()
        out = pane.output()
        below = out.index(b"\x1b[25;1H")
        self.assertEqual(out.find(b"log: SING error"), below + 7, out[-300:])
        self.assertEqual(out.count(b"log: SING error"), 1)
        self.assertIn(b"\x1b[25;1Hlog: SING error\r\neqreg: line 6: group \"A\", pair 2: X is 0", out)
        self.assertNotIn("log:", "".join(rows[:21]), "\n".join(rows))


class JobControl(TerminalCase):
    """A run stopped by job control and brought back with fg draws its whole
    screen again, with the cursor at the prompt that waits."""

    def stop(self, pane, how):
        if how == "Ctrl-Z":
            pane.tmux("send-keys", "-t", "eqreg", "C-z")
        else:
            os.kill(int(pane.file("pid")), signal.SIGTSTP)
        deadline = time.monotonic() + TIMEOUT
        while not any("Stopped" in r for r in pane.snapshot()[0]):
            if time.monotonic() > deadline:
                self.fail(f"LANG={pane.lang}: the shell did not say the job stopped\n" +
                          "\n".join(pane.snapshot()[0]))
            time.sleep(0.05)
        # The cursor was put below the screen before the stop, so that the
        # shell's line went there: the frame's top row scrolled away.
        self.assertNotIn("Stopped", "".join(pane.snapshot()[0][:23]))

    def resume(self, pane, screen, cursor):
        # The shell wrote the status of the stop (148); fg gives the run's.
        (pane.dir / "status").unlink()
        mark = pane.type("fg; echo $? > status")
        pane.expect(self, screen, cursor, mark)
        self.assertIn(CLEAR, pane.output()[mark:], "the screen is drawn from a cleared screen")

    @each_lang
    def test_ctrl_z_at_the_choice_prompt(self, lang):
        pane = Pane(self, lang, job_control=True)
        pane.expect(self, Expected("start.txt").put(*ASK_DATA), (44, 20))
        pane.type("psi.dat")
        mark = pane.type("report.txt")
        menu = Expected("menu.txt").put(*ASK_CHOICE)
        pane.expect(self, menu, (40, 18), mark)
        # A choice typed but not entered is lost with the stop.
        pane.tmux("send-keys", "-t", "eqreg", "-l", "3")
        pane.wait_still()
        self.stop(pane, "Ctrl-Z")
        self.resume(pane, menu, (40, 18))
        mark = pane.type("4")
        pane.expect(self, final_screen((40, 18, "4")), (3, 25), mark)
        self.check_complete_run(pane)
        self.assertIn(b"Transformation applied :  None", pane.file("report.txt"))
        self.check_output(pane)

    @each_lang
    def test_stop_signal_at_the_report_prompt_twice(self, lang):
        pane = Pane(self, lang, job_control=True)
        start = Expected("start.txt").put(*ASK_DATA)
        pane.expect(self, start, (44, 20))
        mark = pane.type("missing.dat")
        pane.expect(self, Expected("start.txt").put(*not_found("missing.dat")).put(*BLANK_DATA)
                    .put(*ASK_DATA), (44, 20), mark)
        mark = pane.type("psi.dat")
        pane.wait_output(self, ASK_REPORT[2].encode())
        # What the program drew, the message in row 24 over the frame
        # included; the names the terminal echoed are not drawn again.
        drawn = Expected("start.txt").put(*not_found("missing.dat")).put(*ASK_DATA).put(*ASK_REPORT)
        for _ in range(2):
            self.stop(pane, "kill -TSTP")
            self.resume(pane, drawn, (44, 21))
        mark = pane.type("report.txt")
        pane.expect(self, Expected("menu.txt").put(*ASK_CHOICE), (40, 18), mark)
        mark = pane.type("4")
        pane.expect(self, final_screen((40, 18, "4")), (3, 25), mark)
        self.check_complete_run(pane)

    @each_lang
    def test_continued_in_the_background_draws_only_at_fg(self, lang):
        pane = Pane(self, lang, job_control=True)
        start = Expected("start.txt").put(*ASK_DATA)
        pane.expect(self, start, (44, 20))
        self.stop(pane, "Ctrl-Z")
        # In the background the terminal is the shell's: nothing is drawn
        # (the run stops again as soon as it reads the keyboard).
        mark = pane.type("bg")
        pane.wait_still()
        self.assertNotIn(CLEAR, pane.output()[mark:], "drawn while in the background")
        self.resume(pane, start, (44, 20))
        mark = pane.type("psi.dat")
        mark = pane.type("report.txt")
        pane.expect(self, Expected("menu.txt").put(*ASK_CHOICE), (40, 18), mark)
        mark = pane.type("4")
        pane.expect(self, final_screen((40, 18, "4")), (3, 25), mark)
        self.check_complete_run(pane)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    EQREG = Path(sys.argv[1]).resolve()
    EXAMPLES = Path(sys.argv[2]).resolve()
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
