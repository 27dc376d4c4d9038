#!/usr/bin/env python3
"""The files beside the report (--details, --plot), from the built program.

    details_test.py EXAMPLES DETAILS_DIR [EMULATOR...] PROGRAM

Figures: every figure of expected.txt (R's fits, by expected.R) against the
JSON, within 1e-9 relative, for the examples and the generated sets under
each choice. Pictures: well-formed XML, drawn by rsvg-convert without error,
and every point and line where the data put them, read back through the
axes' own ticks. Command lines: bad options, bad names and failed writes
get their message and status, and nothing is written or changed."""
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from collections import defaultdict

EXAMPLES, HERE = sys.argv[1], sys.argv[2]
PROGRAM = sys.argv[3:]
SVG = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}"
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def run(answers, *options, cwd):
    return subprocess.run(PROGRAM + list(options), input=answers.encode(), cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)


def read_pairs(path):
    words = open(path, encoding="latin-1").read().split("\n", 3)[3].split()
    groups, k = [], 0
    for _ in range(2):
        n = int(words[k + 1])
        v = [float(w) for w in words[k + 2:k + 2 + 2 * n]]
        groups.append(list(zip(v[0::2], v[1::2])))
        k += 2 + 2 * n
    return groups


def field(doc, path):
    node = doc
    parts = path.split(".")
    if parts[-1] == "count":
        parts = parts[:-1] + ["regions"]
        for p in parts:
            node = node[int(p)] if isinstance(node, list) else node[p]
        return len(node)
    for p in parts:
        node = node[int(p)] if isinstance(node, list) else node[p]
    return node



def exact_tests(pairs):
    """The three F ratios and the partial eta squared by exact arithmetic
    (mpmath at 60 digits) on the values as doubles: the reference where
    R's fits lose digits to cancellation (an F near zero)."""
    import mpmath
    mpmath.mp.dps = 60
    s = []
    for g in pairs:
        n = len(g)
        mx = mpmath.fsum(mpmath.mpf(x) for x, _ in g) / n
        my = mpmath.fsum(mpmath.mpf(y) for _, y in g) / n
        sx = mpmath.fsum((x - mx) ** 2 for x, _ in g)
        sp = mpmath.fsum((x - mx) * (y - my) for x, y in g)
        sy = mpmath.fsum((y - my) ** 2 for _, y in g)
        s.append((n, mx, my, sx, sp, sy))
    (n0, mx0, my0, s0, p0, y0), (n1, mx1, my1, s1, p1, y1) = s
    sep = (y0 - p0 ** 2 / s0) + (y1 - p1 ** 2 / s1)
    sw, pw, yw = s0 + s1, p0 + p1, y0 + y1
    par = yw - pw ** 2 / sw
    n = n0 + n1
    dx, dy = mx1 - mx0, my1 - my0
    bw = pw / sw
    slopes = (p0 / s0 - p1 / s1) ** 2 * s0 * s1 / (s0 + s1)
    means = (dy - bw * dx) ** 2 / (mpmath.mpf(1) / n0 + mpmath.mpf(1) / n1 + dx ** 2 / sw)
    return {"tests.slopes.f": slopes / (sep / (n - 4)),
            "tests.slopes.partial_eta_squared": slopes / (slopes + sep),
            "tests.corrected_means.f": means / (par / (n - 3)),
            "tests.corrected_means.partial_eta_squared": means / (means + par),
            "tests.same_line.f": (slopes + means) / 2 / (sep / (n - 4))}


def check_figures(tmp):
    expected = defaultdict(list)
    for line in open(os.path.join(HERE, "expected.txt")):
        if line.startswith("#"):
            continue
        name, choice, path, value = line.split()
        expected[(name, int(choice))].append((path, None if value == "null" else float(value)))
    compared = 0
    for (name, choice), rows in sorted(expected.items()):
        data = os.path.join(EXAMPLES, name + ".dat")
        if not os.path.exists(data):
            data = os.path.join(HERE, "sets", name + ".dat")
        r = run(f"{data} report.txt {choice}\n", "--details", "d.json", "--plot=p.svg", cwd=tmp)
        if r.returncode != 0:
            fail(f"{name} choice {choice}: status {r.returncode}: {r.stderr.decode()}")
            continue
        doc = json.load(open(os.path.join(tmp, "d.json"), encoding="utf-8"))
        logs = choice in (1, 2), choice in (1, 3)
        pairs = [[(math.log(x) if logs[0] else x, math.log(y) if logs[1] else y)
                  for x, y in g] for g in read_pairs(data)]
        exact = None
        for path, want in rows:
            got = field(doc, path)
            compared += 1
            if want is None or got is None:
                if want != got:
                    fail(f"{name} choice {choice} {path}: {got} against R's {want}")
                continue
            if not abs(got - want) <= 1e-9 * abs(want) and path in (
                    "tests.slopes.f tests.corrected_means.f tests.same_line.f " \
                    "tests.slopes.partial_eta_squared tests.corrected_means.partial_eta_squared").split():
                exact = exact or exact_tests(pairs)
                if abs(got - float(exact[path])) <= 1e-9 * abs(float(exact[path])):
                    print(f"{name} choice {choice} {path}: {got!r} agrees with exact arithmetic "
                          f"({float(exact[path])!r}); R's {want!r} has lost digits")
                    continue
            if not abs(got - want) <= 1e-9 * abs(want):
                fail(f"{name} choice {choice} {path}: {got!r} against R's {want!r} "
                     f"(relative {abs(got - want) / abs(want) if want else math.inf:.3g})")
        # The names of the contract, and the picture of the same run.
        for key in ("schema", "program", "data_file", "report_file", "transformation",
                    "description", "formed_from", "note", "level", "groups", "common_slope",
                    "all_data", "tests", "estimates", "checks"):
            if key not in doc:
                fail(f"{name} choice {choice}: no \"{key}\" in the details")
        check_picture(os.path.join(tmp, "p.svg"), pairs, doc, f"{name} choice {choice}")
    print(f"{compared} figures compared with R's on {len(expected)} runs")


def axis_map(root, which):
    """The value at a pixel, from the ticks' positions and labels."""
    g = root.find(f".//{SVG}g[@id='ticks-{which}']")
    ticks = []
    for t in g.findall(f"{SVG}text"):
        pos = float(t.get("x")) if which == "x" else float(t.get("y")) - 4
        ticks.append((pos, float(t.text)))
    labels = [t[1] for t in ticks]
    if len(set(t.text for t in g.findall(f"{SVG}text"))) != len(ticks) or len(ticks) < 3:
        raise ValueError(f"{which} ticks {labels}: too few, or labels that repeat")
    (p0, v0), (p1, v1) = ticks[0], ticks[-1]
    step = [b - a for a, b in zip(labels, labels[1:])]
    if max(step) - min(step) > 1e-9 * max(abs(v) for v in labels) + 1e-12 * abs(step[0]):
        raise ValueError(f"{which} ticks not evenly spaced: {labels}")
    return lambda v: p0 + (v - v0) / (v1 - v0) * (p1 - p0), abs(p1 - p0) / abs(v1 - v0)


def check_picture(path, pairs, doc, label):
    size = os.path.getsize(path)
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail(f"{label}: the picture is not well-formed XML: {e}")
        return
    if root.tag != SVG + "svg" or root.get("version") != "1.1":
        fail(f"{label}: not an SVG 1.1 document")
    if root.find(f".//{SVG}script") is not None or re.search(rb"(href=\"http|@import|url\(http)",
                                                              open(path, "rb").read()):
        fail(f"{label}: the picture is not standalone")
    r = subprocess.run(["rsvg-convert", path, "-o", path + ".png"], stderr=subprocess.PIPE)
    if r.returncode != 0 or r.stderr:
        fail(f"{label}: rsvg-convert: status {r.returncode} {r.stderr.decode()}")
    try:
        px, sx = axis_map(root, "x")
        py, sy = axis_map(root, "y")
    except ValueError as e:
        fail(f"{label}: {e}")
        return
    # A point is within a hundredth of a pixel, and what the ticks' labels
    # round off.
    tol = 0.02
    # Each group's points are one path of markers, each begun at its point
    # ("Mx,y") and drawn from there as the legend's marker is.
    markers = ("m-3.5,0a3.5,3.5 0 1,0 7,0a3.5,3.5 0 1,0 -7,0", "m0,-4.6l4,6.9h-8z")
    for j in range(2):
        group = root.find(f".//{SVG}g[@id='points-{j + 1}']")
        paths = group.findall(f"{SVG}path")
        drawn = [] if len(paths) != 1 else re.findall(r"M([0-9.]+),([0-9.]+)([^M]*)",
                                                       paths[0].get("d"))
        if len(drawn) != len(pairs[j]):
            fail(f"{label}: group {j + 1} has {len(drawn)} points drawn, {len(pairs[j])} read")
            continue
        for (gx, gy, shape), (x, y) in zip(drawn, pairs[j]):
            gx, gy = float(gx), float(gy)
            if abs(gx - px(x)) > tol or abs(gy - py(y)) > tol:
                fail(f"{label}: point ({x}, {y}) of group {j + 1} drawn at ({gx}, {gy}), "
                     f"not ({px(x):.2f}, {py(y):.2f})")
                break
            if shape.strip() != markers[j]:
                fail(f"{label}: a point of group {j + 1} is drawn as {shape!r}")
                break
        if group.get("stroke") != root.find(f".//{SVG}*[@id='m{j}']").get("stroke"):
            fail(f"{label}: group {j + 1}'s points are not in its legend's colour")
        g = doc["groups"][j]
        line = root.find(f".//{SVG}line[@id='line-{j + 1}']")
        for end in ("1", "2"):
            lx, ly = float(line.get("x" + end)), float(line.get("y" + end))
            x = g["x_min"] if end == "1" else g["x_max"]
            y = g["mean_y"] + g["b"] * (x - g["mean_x"])
            if abs(lx - px(x)) > tol or abs(ly - py(y)) > tol:
                fail(f"{label}: group {j + 1}'s line ends at ({lx}, {ly}), not "
                     f"({px(x):.2f}, {py(y):.2f})")
        common = root.find(f".//{SVG}line[@id='common-{j + 1}']")
        lx = [float(common.get("x1")), float(common.get("x2"))]
        ly = [float(common.get("y1")), float(common.get("y2"))]
        slope = (ly[1] - ly[0]) / (lx[1] - lx[0]) * (sx / sy) * -1
        want = doc["common_slope"]["b"]
        if abs(slope - want) > 1e-3 * abs(want) + 0.05 / (lx[1] - lx[0]) * sx / sy * 0 + 1e-9 and \
                abs((ly[1] - ly[0]) - (py(want * 1) - py(0)) * (lx[1] - lx[0]) / sx) > 2 * tol:
            fail(f"{label}: the common-slope line of group {j + 1} has the slope {slope}, "
                 f"not {want}")
        if "stroke-dasharray" not in common.attrib:
            fail(f"{label}: the common-slope line is not dashed")
    names = [t.text for t in root.iter(SVG + "text")]
    for g in doc["groups"]:
        if g["name"] not in names:
            fail(f"{label}: the legend does not name {g['name']}")
    if size > 2_000_000:
        fail(f"{label}: the picture has {size} bytes")


def check_large(tmp):
    """32,767 pairs: a picture of at most 2 MB, every point in place."""
    import random
    rng = random.Random(5)
    path = os.path.join(tmp, "large.dat")
    with open(path, "w") as f:
        f.write("32,767 pairs\nlarge\n\n")
        for name, n, b in (("A", 16384, 2.0), ("B", 16383, 2.1)):
            f.write(f"{name}\n{n}\n")
            for _ in range(n):
                x = round(rng.uniform(1, 100), 3)
                f.write(f"{x} {round(3 + b * x + rng.gauss(0, 5), 3)}\n")
    r = run(f"{path} report.txt 4\n", "--details", "d.json", "--plot", "p.svg", cwd=tmp)
    if r.returncode != 0:
        fail(f"32,767 pairs: status {r.returncode}")
        return
    doc = json.load(open(os.path.join(tmp, "d.json")))
    check_picture(os.path.join(tmp, "p.svg"), read_pairs(path), doc, "32,767 pairs")
    print("32,767 pairs: the picture has", os.path.getsize(os.path.join(tmp, "p.svg")), "bytes")


def check_command_lines(tmp):
    grunfeld = os.path.join(EXAMPLES, "grunfeld.dat")
    answers = f"{grunfeld} report.txt 1\n"
    # Lines that cannot be taken: one line and the hint, status 3, nothing
    # drawn and nothing written.
    for args, said in ((["--bogus"], "unknown option '--bogus'"),
                       (["data.dat"], "unexpected argument 'data.dat'"),
                       (["--details"], "option '--details' needs a file name"),
                       (["--plot="], "option '--plot' needs a file name"),
                       (["--details", "a.json", "--details", "b.json"], "given twice"),
                       (["-x"], "unknown option '-x'"),
                       (["--details=a.json", "extra"], "unexpected argument 'extra'")):
        before = set(os.listdir(tmp))
        r = run(answers, *args, cwd=tmp)
        lines = r.stderr.decode().splitlines()
        if (r.returncode != 3 or r.stdout or len(lines) != 2 or said not in lines[0]
                or lines[1] != "try 'eqreg --help'"):
            fail(f"{args}: status {r.returncode}, stdout {r.stdout[:40]!r}, stderr {lines}")
        if set(os.listdir(tmp)) != before:
            fail(f"{args}: files written: {set(os.listdir(tmp)) - before}")
    for opt, first in (("--help", "Usage: eqreg"), ("--version", "eqreg ")):
        r = run("", opt, cwd=tmp)
        if r.returncode != 0 or not r.stdout.decode().startswith(first) or r.stderr:
            fail(f"{opt}: status {r.returncode}, {r.stdout[:60]!r}")
    version = run("", "--version", cwd=tmp).stdout.decode().splitlines()
    if len(version) != 2 or "MIT" not in version[1]:
        fail(f"--version: {version}")

    # Names refused at the start: nothing drawn, an existing file untouched.
    os.mkdir(os.path.join(tmp, "folder"))
    with open(os.path.join(tmp, "old.json"), "w") as f:
        f.write("old")
    for args, said in ((["--details", "/dev/null"], "it is a device"),
                       (["--details", "folder"], "it is a folder"),
                       (["--plot", "nofolder/p.svg"], "No such file or directory"),
                       (["--details", "old.json", "--plot", "./old.json"], "is the details file")):
        r = run(answers, *args, cwd=tmp)
        err = r.stderr.decode()
        if r.returncode != 2 or r.stdout or said not in err or len(err.splitlines()) != 1:
            fail(f"{args}: status {r.returncode}, stdout {r.stdout[:40]!r}, stderr {err!r}")
        if open(os.path.join(tmp, "old.json")).read() != "old" or os.path.exists(
                os.path.join(tmp, "report.txt")):
            fail(f"{args}: a file was written")
    leftovers = [n for n in os.listdir(tmp) if ".eqreg-" in n]
    if leftovers:
        fail(f"temporary files left: {leftovers}")

    # The data file or the report named as one of them: refused at its
    # prompt, and the answers running out end the run with nothing written.
    for answers_, said in ((f"old.json\n", "\"old.json\" is the details file"),
                           (f"{grunfeld} ./old.json\n", "cannot be written: it is the details file")):
        r = run(answers_, "--details", "old.json", cwd=tmp)
        err = r.stderr.decode()
        if r.returncode != 2 or said not in err:
            fail(f"{answers_!r}: status {r.returncode}, {err!r}")
        if open(os.path.join(tmp, "old.json")).read() != "old":
            fail(f"{answers_!r}: the details file was changed")

    # Refused data, and answers that run out: nothing written, the old file
    # kept, no temporary file left.
    bad = os.path.join(tmp, "bad.dat")
    with open(bad, "w") as f:
        f.write("a\nb\nc\nONE\n3\n1 1\n2 2\n")
    for answers_ in (f"{bad} report.txt 4\n", f"{grunfeld} report.txt\n"):
        r = run(answers_, "--details", "old.json", "--plot", "new.svg", cwd=tmp)
        if r.returncode == 0 or open(os.path.join(tmp, "old.json")).read() != "old" or \
                os.path.exists(os.path.join(tmp, "new.svg")):
            fail(f"{answers_!r}: status {r.returncode}; the files were written or changed")
    leftovers = [n for n in os.listdir(tmp) if ".eqreg-" in n]
    if leftovers:
        fail(f"temporary files left: {leftovers}")

    # An interrupt while the dialogue waits: the temporary files go with the
    # run, and the old file stays as it was.
    import signal
    import time
    p = subprocess.Popen(PROGRAM + ["--details", "old.json", "--plot", "int.svg"], cwd=tmp,
                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    for _ in range(400):
        if [n for n in os.listdir(tmp) if ".eqreg-" in n] or p.poll() is not None:
            break
        time.sleep(0.05)
    staged = [n for n in os.listdir(tmp) if ".eqreg-" in n]
    time.sleep(0.5)  # the start screen drawn, the program waiting for its answer
    p.send_signal(signal.SIGINT)
    status = p.wait(timeout=60)
    p.stdin.close()
    if len(staged) != 2:
        fail(f"an interrupted run: temporary files while it waited: {staged}")
    if status != -signal.SIGINT or [n for n in os.listdir(tmp) if ".eqreg-" in n] or \
            os.path.exists(os.path.join(tmp, "int.svg")) or \
            open(os.path.join(tmp, "old.json")).read() != "old":
        fail(f"an interrupted run: status {status}, files {sorted(os.listdir(tmp))}")

    # A complete run: both in place, an old file replaced whole, the
    # report byte for byte that of the run without options.
    r = run(answers, "--details=old.json", "--plot", "g.svg", cwd=tmp)
    plain = os.path.join(tmp, "plain")
    os.mkdir(plain)
    p = run(answers, cwd=plain)
    if r.returncode != 0 or p.returncode != 0:
        fail(f"complete runs: status {r.returncode} and {p.returncode}")
    elif open(os.path.join(tmp, "report.txt"), "rb").read() != open(
            os.path.join(plain, "report.txt"), "rb").read() or r.stdout != p.stdout or \
            r.stderr != p.stderr:
        fail("the report, the screen or standard error differ with the options")
    if json.load(open(os.path.join(tmp, "old.json")))["schema"] != 1:
        fail("the old details file was not replaced")


def check_failed_write(tmp):
    """A write that fails once the report is complete: said, status 2, and
    the old file kept (a file-size limit stops the write)."""
    if len(PROGRAM) != 1:
        return  # under an emulator, whose own files the limit would stop
    grunfeld = os.path.join(EXAMPLES, "grunfeld.dat")
    with open(os.path.join(tmp, "kept.svg"), "w") as f:
        f.write("kept")
    # The report needs 2,601 bytes and the details about 3,000: a limit of
    # 2,700 bytes lets the report through and stops the details.
    import resource

    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (2700, 2700))

    r = subprocess.run(PROGRAM + ["--details", "big.json", "--plot", "kept.svg"],
                       input=f"{grunfeld} report.txt 1\n".encode(), cwd=tmp,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=limit)
    err = r.stderr.decode()
    if r.returncode != 2 or "could not be written" not in err:
        fail(f"a failed write: status {r.returncode}, {err!r}")
    if os.path.exists(os.path.join(tmp, "big.json")) or open(
            os.path.join(tmp, "kept.svg")).read() != "kept":
        fail("a failed write: a file was put in place or changed")
    if [n for n in os.listdir(tmp) if ".eqreg-" in n]:
        fail("a failed write: its temporary file was left")


def check_modes(tmp):
    # The two files get the permissions that the user's mask gives any new
    # file, as the report does (they are made through a temporary file).
    data = os.path.join(EXAMPLES, "psi.dat")
    for mask in (0o022, 0o077):
        for name in ("r.txt", "d.json", "p.svg"):
            if os.path.exists(os.path.join(tmp, name)):
                os.remove(os.path.join(tmp, name))
        r = subprocess.run(PROGRAM + ["--details", "d.json", "--plot", "p.svg"],
                           input=f"{data} r.txt 1\n".encode(), cwd=tmp, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=120,
                           preexec_fn=lambda: os.umask(mask))
        if r.returncode != 0:
            fail(f"umask {mask:03o}: status {r.returncode}: {r.stderr.decode()}")
            continue
        for name in ("r.txt", "d.json", "p.svg"):
            mode = os.stat(os.path.join(tmp, name)).st_mode & 0o777
            if mode != 0o666 & ~mask:
                fail(f"umask {mask:03o}: {name} has mode {mode:03o}, not {0o666 & ~mask:03o}")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        check_modes(tmp)
    with tempfile.TemporaryDirectory() as tmp:
        check_figures(tmp)
    with tempfile.TemporaryDirectory() as tmp:
        check_large(tmp)
    with tempfile.TemporaryDirectory() as tmp:
        check_command_lines(tmp)
    with tempfile.TemporaryDirectory() as tmp:
        check_failed_write(tmp)
    if failures:
        print(f"{len(failures)} failures")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
