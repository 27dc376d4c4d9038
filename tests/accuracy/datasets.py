"""Data sets whose values share most of their digits, and the exact figures
of their analysis of covariance.

Each data set is two groups of (X, Y) pairs written as short decimals, the
way data files hold them: Julian dates an hour or a minute apart, map
northings, readings on a large offset, near-exact fits and data exactly on
their lines. `exact` computes every figure of the report in rational
arithmetic: on the written decimals for the untransformed model, and on the
logarithms rounded to double (correctly, by mpmath at 60 digits) for the
logged models, as the program stores them.
"""
import math
import random
from fractions import Fraction

D = "d1\nd2\nd3\n"


def text_of(groups):
    """A data file: the description lines, then each group's name, count and
    pairs, the values as written."""
    out = D
    for name, pairs in groups:
        out += f"{name} {len(pairs)}\n" + "".join(f"{x} {y}\n" for x, y in pairs)
    return out


def line(rnd, xs, a, b, x0, noise, xfmt, yfmt):
    """Pairs on the line a + b (x - x0) with normal noise, written with the
    formats."""
    return [(format(x, xfmt), format(a + b * (x - x0) + rnd.gauss(0, noise), yfmt)) for x in xs]


def julian(rnd, start, step, n, decimals=6):
    return [round(2460000.5 + start + step * k, decimals) for k in range(n)]


def ill_conditioned():
    """name -> (groups, choice, what the sums about the origins must show)."""
    rnd = random.Random(14)
    sets = {}
    # Julian dates an hour apart, read every hour.
    xa = julian(rnd, 1 / 24, 1 / 24, 20)
    xb = julian(rnd, 1 / 24, 1 / 24, 25)
    sets["dates_hourly"] = ([
        ("A", line(rnd, xa, 10.9, 2.0, 2460000.5, 0.1, ".6f", ".4f")),
        ("B", line(rnd, xb, 11.6, 2.1, 2460000.5, 0.1, ".6f", ".4f")),
    ], 4)
    # A minute apart, over two hours; the groups' slopes differ.
    xa = julian(rnd, 0.3, 1 / 1440, 120)
    xb = julian(rnd, 0.31, 1 / 1440, 90)
    sets["dates_minutes"] = ([
        ("EAST", line(rnd, xa, 5, 40, 2460000.8, 0.05, ".6f", ".3f")),
        ("WEST", line(rnd, xb, 5.2, 44, 2460000.8, 0.05, ".6f", ".3f")),
    ], 4)
    # Map northings a few hundred metres apart, heights in metres.
    def northings(n, lo):
        return sorted(round(5000000 + lo + 400 * rnd.random(), 2) for _ in range(n))
    sets["northings"] = ([
        ("PLOT1", line(rnd, northings(40, 0), 312, 0.03, 5000000, 1.5, ".2f", ".2f")),
        ("PLOT2", line(rnd, northings(35, 100), 318, 0.03, 5000000, 1.5, ".2f", ".2f")),
    ], 4)
    # 1e6 + 0.01 i.
    sets["offset_1e6"] = ([
        ("LOW", [(f"{1e6 + 0.01 * i:.2f}", f"{3 + 0.8 * i + rnd.gauss(0, 0.3):.3f}")
                 for i in range(30)]),
        ("HIGH", [(f"{1e6 + 0.01 * i:.2f}", f"{3.5 + 0.8 * i + rnd.gauss(0, 0.3):.3f}")
                  for i in range(5, 40)]),
    ], 4)
    # Y on a large offset, X plain.
    sets["y_offset"] = ([
        ("M", [(f"{x}", f"{12345678 + 0.5 * x + rnd.gauss(0, 0.4):.3f}") for x in range(1, 31)]),
        ("F", [(f"{x}", f"{12345678.6 + 0.55 * x + rnd.gauss(0, 0.4):.3f}") for x in range(1, 26)]),
    ], 4)
    # Both on offsets: an instrument at 1e9 counts, a gauge at 1e5.
    sets["both_offset"] = ([
        ("RUN1", [(f"{1e9 + 0.1 * i:.1f}", f"{100000 + 0.7 * i + rnd.gauss(0, 0.2):.2f}")
                  for i in range(50)]),
        ("RUN2", [(f"{1e9 + 0.1 * i:.1f}", f"{100000.4 + 0.7 * i + rnd.gauss(0, 0.2):.2f}")
                  for i in range(50)]),
    ], 4)
    # A near-exact fit on dates: the residual is 1e-4 of the spread of Y
    # (1 - r^2 about 1e-8), far above the rounding of the values.
    xa = julian(rnd, 0, 1 / 24, 30)
    sets["near_exact_fit"] = ([
        ("A", line(rnd, xa, 0, 2, 2460000, 1e-4, ".6f", ".7f")),
        ("B", line(rnd, xa, 0.001, 2.00002, 2460000, 1e-4, ".6f", ".7f")),
    ], 4)
    # Exactly on two lines of different slopes (in the written decimals):
    # the deviations about the separate lines are zero.
    xs = [2460000 + k / 100 for k in range(1, 13)]
    sets["on_separate_lines"] = ([
        ("A", [(f"{x:.2f}", f"{3 + 2 * (k + 1) / 100:.2f}") for k, x in enumerate(xs)]),
        ("B", [(f"{x:.2f}", f"{1 + 3 * (k + 1) / 100:.2f}") for k, x in enumerate(xs[:9])]),
    ], 4)
    # Exactly on two parallel lines: both error sums of squares are zero.
    sets["on_parallel_lines"] = ([
        ("A", [(f"{x:.2f}", f"{3 + 2 * (k + 1) / 100:.2f}") for k, x in enumerate(xs)]),
        ("B", [(f"{x:.2f}", f"{5 + 2 * (k + 1) / 100:.2f}") for k, x in enumerate(xs)]),
    ], 4)
    # Three values near 1e8 whose spread, 0.02 in SS-X, is below the
    # rounding of their squares (about 4 near 3e16).
    plain = [("1", "1"), ("2", "3"), ("3", "4")]
    sets["spread_below_squares"] = ([
        ("MALE", [("100000000", "1"), ("100000000.1", "3"), ("100000000.2", "2")]),
        ("FEM", plain)], 4)
    sets["spread_a_residue_of_squares"] = ([
        ("MALE", [("100000001.11", "1"), ("100000001.21", "3"), ("100000001.31", "2")]),
        ("FEM", plain)], 4)
    # The first pair far from the rest: a date a month before the others.
    xa = [2459970.5] + julian(rnd, 0, 1 / 24, 40)
    xb = julian(rnd, 0, 1 / 24, 40)
    sets["first_pair_far"] = ([
        ("A", line(rnd, xa, 1, 0.5, 2460000, 0.05, ".6f", ".4f")),
        ("B", line(rnd, xb, 1.3, 0.5, 2460000, 0.05, ".6f", ".4f")),
    ], 4)
    # The logged models on the same kinds of values.
    xa = julian(rnd, 0, 1 / 24, 24)
    xb = julian(rnd, 0.5, 1 / 24, 24)
    sets["dates_log_log"] = ([
        ("A", [(f"{x:.6f}", f"{math.exp(1 + 0.9 * math.log(x)) * (1 + rnd.gauss(0, 1e-9)):.12g}")
               for x in xa]),
        ("B", [(f"{x:.6f}", f"{math.exp(1.05 + 0.9 * math.log(x)) * (1 + rnd.gauss(0, 1e-9)):.12g}")
               for x in xb]),
    ], 1)
    sets["dates_log_x"] = ([
        ("A", [(f"{x:.6f}", f"{3 + 5e4 * math.log(x / 2460000) + rnd.gauss(0, 0.01):.4f}")
               for x in xa]),
        ("B", [(f"{x:.6f}", f"{3.2 + 5e4 * math.log(x / 2460000) + rnd.gauss(0, 0.01):.4f}")
               for x in xb]),
    ], 2)
    # log Y on X where Y agrees to seven digits: the three pairs of a group
    # whose correlation the last bit of one logarithm used to move.
    three = [("0", "34.62535315989898"), ("1", "34.625363547504925"),
             ("2.5", "34.62537705139266")]
    sets["log_y_seven_digits"] = ([
        ("G1", three),
        ("G2", [(f"{i / 2}", f"{34.6253 + 1.1e-5 * i + rnd.gauss(0, 2e-6):.9f}")
                for i in range(12)]),
    ], 3)
    sets["log_y_offset"] = ([
        ("A", [(f"{x:.2f}", f"{1e6 * math.exp(1e-6 * (x - 5000000)) + rnd.gauss(0, 0.1):.2f}")
               for x in northings(30, 0)]),
        ("B", [(f"{x:.2f}", f"{1e6 * math.exp(1.1e-6 * (x - 5000000)) + rnd.gauss(0, 0.1):.2f}")
               for x in northings(30, 50)]),
    ], 3)
    return sets


NORRIS = """0.1 0.2 338.8 337.4 118.1 118.2 888.0 884.6 9.2 10.1 228.1 226.5 668.5 666.3
998.5 996.3 449.1 448.6 778.9 777.0 559.2 558.2 0.3 0.4 0.1 0.6 778.1 775.5 668.8 666.9
339.3 338.0 448.9 447.5 10.8 11.6 557.7 556.0 228.3 228.1 998.0 995.8 888.8 887.6
119.6 120.2 0.3 0.3 0.6 0.3 557.6 556.8 339.3 339.1 888.0 887.2 998.5 999.0 778.9 779.0
10.2 11.1 117.6 118.3 228.9 229.2 668.4 669.1 449.2 448.9 0.2 0.5""".split()
# The NIST reference data set Norris (one variable), pairs of y then x.
NORRIS_PAIRS = [(NORRIS[i + 1], NORRIS[i]) for i in range(0, len(NORRIS), 2)]
# Its certified line: slope, intercept, residual standard deviation.
NORRIS_CERTIFIED = (1.00211681802045, -0.262323073774029, 0.884796396144373)


def close_fits():
    """Lines that fit very well, with real noise, and groups far apart on
    one line: name -> (groups, choice). Their figures are checked against
    exact arithmetic; a note may or may not come with them."""
    rnd = random.Random(20)
    sets = {}
    sets["example_near_exact"] = ([
        ("ONE", [("0", "7.00000038832"), ("1", "9.99999981624"), ("2", "12.99999990583"),
                 ("3", "16.00000013974"), ("4", "18.99999969256"), ("5", "21.99999995190")]),
        ("TWO", [("0", "7.00000023272"), ("1", "10.00000078777"), ("2", "13.00000130431"),
                 ("3", "16.00000145885"), ("4", "19.00000282316"), ("5", "22.00000309915")]),
    ], 4)
    sets["example_far_apart"] = ([
        ("ONE", [("0.0387", "5.07746"), ("0.7046", "6.40914"), ("0.2570", "5.51402"),
                 ("0.2934", "5.58675"), ("0.1754", "5.35086"), ("0.2284", "5.45676")]),
        ("TWO", [("10000.5594", "20006.11882"), ("10000.2802", "20005.56033"),
                 ("10000.9174", "20006.83473"), ("10000.2692", "20005.53841"),
                 ("10000.4457", "20005.89147"), ("10000.3688", "20005.73759")]),
    ], 4)
    # Near-exact lines: noise from 1e-5 to 1e-10 of the range of Y, the two
    # groups' slopes and levels apart by a few standard errors, so that both
    # F ratios are moderate.
    for n in (50, 400, 3000):
        for noise in (1e-5, 1e-7, 1e-10):
            xs = [rnd.uniform(0, 10) for _ in range(n)]
            sd = 30 * noise
            se_b = sd / math.sqrt(n * 100 / 12)
            groups = []
            for j, name in enumerate(("A", "B")):
                a, b = 7 + j * 3 * sd, 3 + j * 2.5 * se_b
                groups.append((name, [(f"{x:.6f}", f"{a + b * x + rnd.gauss(0, sd):.15g}")
                                      for x in xs]))
            sets[f"near_exact_{n}_{noise:g}"] = (groups, 4)
    # Two groups on one line, far apart in X: slope 2, noise 0.01.
    for apart in (1e4, 1e5):
        for n in (6, 60, 600):
            groups = []
            for j, name in enumerate(("NEAR", "FAR")):
                xs = [j * apart + rnd.random() for _ in range(n)]
                groups.append((name, [(f"{x:.4f}", f"{5 + 2 * x + rnd.gauss(0, 0.01):.5f}")
                                      for x in xs]))
            sets[f"one_line_{n}_{apart:g}"] = (groups, 4)
    # The same logged: log Y on log X near one power law.
    xs = [rnd.uniform(1, 100) for _ in range(200)]
    sets["near_exact_log_log"] = ([
        (name, [(f"{x:.9g}", f"{math.exp(0.5 + 1.5 * math.log(x) + j * 2e-9 + rnd.gauss(0, 1e-9)):.15g}")
                for x in xs]) for j, name in enumerate(("A", "B"))], 1)
    # Values whose SS-X * SS-Y leaves the range of a double.
    for scale in ("e125", "e-125"):
        sets[f"wide_{scale}"] = ([
            (name, [(f"{1 + i + rnd.random():.6f}{scale}",
                     f"{2 + (3 + j) * i + rnd.gauss(0, 1):.6f}{scale}") for i in range(12)])
            for j, name in enumerate(("A", "B"))], 4)
    # The NIST set Norris in both groups.
    sets["norris_twice"] = ([("N1", NORRIS_PAIRS), ("N2", NORRIS_PAIRS)], 4)
    # Exactly on lines: two parallel lines (y = 2x and y = 2x + 1), one line
    # in both groups, two crossing lines.
    xs = [str(k) for k in range(1, 9)]
    sets["exact_parallel"] = ([("A", [(x, str(2 * int(x))) for x in xs]),
                               ("B", [(x, str(2 * int(x) + 1)) for x in xs])], 4)
    sets["exact_one_line"] = ([("A", [(x, str(2 * int(x))) for x in xs]),
                               ("B", [(x, str(2 * int(x))) for x in xs[2:]])], 4)
    sets["exact_crossing"] = ([("A", [(x, str(2 * int(x))) for x in xs]),
                               ("B", [(x, str(20 - int(x))) for x in xs])], 4)
    return sets


def well_conditioned(count=40, seed=5):
    """Moderate data as people have them: short decimals, no offset."""
    rnd = random.Random(seed)
    sets = {}
    for k in range(count):
        choice = 1 + k % 4
        groups = []
        for name in ("MALE", "FEMALE"):
            n = rnd.randint(5, 200)
            a, b = rnd.uniform(1, 10), rnd.uniform(0.2, 2)
            pairs = []
            for _ in range(n):
                x = rnd.uniform(1, 100)
                pairs.append((f"{x:.2f}", f"{max(a + b * x + rnd.gauss(0, 3), 0.5):.2f}"))
            groups.append((name, pairs))
        sets[f"moderate_{k}"] = (groups, choice)
    return sets


# ------------------------------------------------------------------ exact figures

def log_as_stored(v):
    """ln v rounded to the nearest double, as the program stores it."""
    import mpmath
    mpmath.mp.dps = 60
    return float(mpmath.log(mpmath.mpf(float(v))))


def values(groups, choice, as_double=False):
    """The pairs as the analysis takes them, as exact rationals: the written
    decimals (or their doubles), or for a logged model the stored logarithms."""
    out = []
    for _name, pairs in groups:
        g = []
        for xs, ys in pairs:
            x = Fraction(float(xs)) if as_double else Fraction(xs)
            y = Fraction(float(ys)) if as_double else Fraction(ys)
            if choice in (1, 2):
                x = Fraction(log_as_stored(xs))
            if choice in (1, 3):
                y = Fraction(log_as_stored(ys))
            g.append((x, y))
        out.append(g)
    return out


def sqrt_of(q):
    """The square root of a non-negative rational to 40 digits."""
    from decimal import Decimal, getcontext
    getcontext().prec = 50
    return Fraction(Decimal(q.numerator).sqrt() / Decimal(q.denominator).sqrt())


def exact(groups, choice, as_double=False):
    """Every figure of the report, by name, exactly (r to 40 digits). An F
    whose error mean square is zero is 0, as the report gives it."""
    data = values(groups, choice, as_double)
    f = {}
    sums = []
    for j, g in enumerate(data):
        n = len(g)
        sx = sum(x for x, _ in g)
        sy = sum(y for _, y in g)
        sxx = sum(x * x for x, _ in g) - sx * sx / n
        syy = sum(y * y for _, y in g) - sy * sy / n
        sxy = sum(x * y for x, y in g) - sx * sy / n
        b = sxy / sxx
        dv = syy - sxy * sxy / sxx
        f[f"ssx{j}"], f[f"spxy{j}"], f[f"ssy{j}"], f[f"b{j}"] = sxx, sxy, syy, b
        f[f"dvss{j}"], f[f"ms{j}"] = dv, dv / (n - 2)
        f[f"xmn{j}"], f[f"ymn{j}"] = sx / n, sy / n
        f[f"a{j}"] = sy / n - b * sx / n
        f[f"r{j}"] = sxy / sqrt_of(sxx * syy)
        sums.append((n, sx, sy, sxx, syy, sxy, dv))
    resss = sums[0][6] + sums[1][6]
    resdf = sums[0][0] + sums[1][0] - 4
    px = sums[0][3] + sums[1][3]
    py = sums[0][4] + sums[1][4]
    pxy = sums[0][5] + sums[1][5]
    resss1 = py - pxy * pxy / px
    resdf1 = resdf + 1
    f["resss"], f["resss1"], f["b2"] = resss, resss1, pxy / px
    f["slopes_ss"] = resss1 - resss
    # A zero error: F is 0 where the test's own sum is zero too, else infinite.
    f["f1"] = (0 if resss1 == resss else math.inf) if resss == 0 else (
        (resss1 - resss) / (resss / resdf))
    every = [p for g in data for p in g]
    n = len(every)
    sx = sum(x for x, _ in every)
    sy = sum(y for _, y in every)
    f["ssbx"] = sums[0][1] ** 2 / sums[0][0] + sums[1][1] ** 2 / sums[1][0] - sx * sx / n
    f["ssby"] = sums[0][2] ** 2 / sums[0][0] + sums[1][2] ** 2 / sums[1][0] - sy * sy / n
    txx = sum(x * x for x, _ in every) - sx * sx / n
    tyy = sum(y * y for _, y in every) - sy * sy / n
    txy = sum(x * y for x, y in every) - sx * sy / n
    f["totssx"], f["totssy"], f["totspxy"] = txx, tyy, txy
    f["b3"] = txy / txx
    f["a3"] = sy / n - f["b3"] * sx / n
    f["r3"] = txy / sqrt_of(txx * tyy)
    wb = tyy - txy * txy / txx
    f["means_ss"] = wb - resss1
    f["f2"] = (0 if wb == resss1 else math.inf) if resss1 == 0 else (
        (wb - resss1) / (resss1 / resdf1))
    f["wb"] = wb
    return f


def digits_lost(groups, choice):
    """How far the usual computation cancels, exactly on the stored values:
    the largest ratio of a group's raw sum of squares to its corrected sum,
    times the largest ratio of SS-Y to an error sum that is not zero."""
    data = values(groups, choice, as_double=True)
    f = exact(groups, choice, as_double=True)
    offsets = Fraction(1)
    for j, g in enumerate(data):
        offsets = max(offsets, sum(x * x for x, _ in g) / f[f"ssx{j}"],
                      sum(y * y for _, y in g) / f[f"ssy{j}"])
    worst = Fraction(1)
    for ssy, err in ((f["ssy0"], f["dvss0"]), (f["ssy1"], f["dvss1"]),
                     (f["ssy0"] + f["ssy1"], f["resss1"]), (f["totssy"], f["wb"])):
        if err > 0:
            worst = max(worst, ssy / err)
    return offsets * worst


# ------------------------------------------------------------------ the report's figures

def fields(text, *layout):
    """The values of a row written with printf conversions, each field of
    the layout a (width, decimals) pair: a negative width is left-justified ("%-12.4lf"),
    decimals None an integer ("%-4d"). A value too wide for its field runs
    straight into the next, so every field takes max(width, its length)."""
    import re
    out = []
    pos = 0
    for width, decimals in layout:
        pattern = r" *(-?\d+)" if decimals is None else r" *(-?\d+\.\d{%d}|inf)" % decimals
        m = re.compile(pattern).match(text, pos)
        token = m.group(1)
        start = m.start(1)
        out.append(int(token) if decimals is None else float(token))
        # A figure as wide as its field, or wider, is followed by one blank.
        pos = start + max(len(token), abs(width)) if width < 0 else max(m.end(1), pos + width)
        if len(token) >= abs(width) and text[pos:pos + 1] == " ":
            pos += 1
    return out


SUMS_ROW = ((-4, None), (-12, 4), (-12, 4), (-12, 4), (-8, 3), (-4, None), (-10, 3), (-10, 5))
DEVIATIONS = ((-4, None), (-10, 3), (-10, 5), (8, 2))
SUMMARY_ROW = ((15, 3), (15, 3), (15, 5), (15, 5), (12, 6))


def printed(report):
    """The figures of a report (bytes, CR LF line ends) by name, as printed."""
    lines = report.decode("latin-1").split("\r\n")
    table = lines[12:33]
    summary = lines[36:43]
    f = {}
    for j, row in enumerate(table[6:8]):
        v = fields(row[7:], *SUMS_ROW)
        f[f"ssx{j}"], f[f"spxy{j}"], f[f"ssy{j}"], f[f"b{j}"] = v[1:5]
        f[f"dvss{j}"], f[f"ms{j}"] = v[6:8]
    f["resss"] = fields(table[9][55:], *DEVIATIONS[:3])[1]
    v = fields(table[11][7:], *SUMS_ROW)
    f["b2"], f["resss1"] = v[4], v[6]
    _df, f["slopes_ss"], _ms, f["f1"] = fields(table[13][55:], *DEVIATIONS)
    _df, f["ssbx"], _sp, f["ssby"] = fields(table[15][7:], *SUMS_ROW[:4])
    v = fields(table[17][7:], *SUMS_ROW)
    f["totssx"], f["totspxy"], f["totssy"], f["b3"] = v[1:5]
    _df, f["means_ss"], _ms, f["f2"] = fields(table[19][56:], *DEVIATIONS)
    for j, row in enumerate(summary[3:5]):
        f[f"xmn{j}"], f[f"ymn{j}"], f[f"a{j}"], f[f"b{j}_5"], f[f"r{j}"] = fields(
            row[8:], *SUMMARY_ROW)
    v = fields(summary[5][8:], *SUMMARY_ROW)
    f["a3"], f["b3_5"], f["r3"] = v[2], v[3], v[4]
    return f
