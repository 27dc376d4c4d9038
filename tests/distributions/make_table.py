#!/usr/bin/env python3
"""Writes the table of reference values of the F and t distributions that
distributions_test checks the program's P values and quantiles against:
mpmath at 50 digits, from the regularized incomplete beta function.

    python3 tests/distributions/make_table.py > tests/distributions/table.txt

Each line: kind, degrees of freedom, argument, value (17 significant digits).
  F_upper df1 df2 f p   P(F > f)
  F_lower df1 df2 f p   P(F < f)
  t_upper df - t p      P(T > t)
  t_quant df - p t      the t with P(T > t) = p
Rows whose value lies below 1e-300 are left out. The draws are fixed by the
seed, so the table is the same on every run."""
import random

import mpmath

mpmath.mp.dps = 50
rng = random.Random(20270102)


def df_draw():
    # 1 to 32,763, spread over the decades, with the ends and small counts.
    pick = rng.random()
    if pick < 0.15:
        return rng.choice([1, 2, 3, 4, 5, 32763, 32762, 16381])
    return max(1, min(32763, int(round(10 ** rng.uniform(0, mpmath.log10(32763))))))


def ibeta_cf(a, b, x, y):
    """I_x(a, b) by its continued fraction (modified Lentz), which converges
    for x below (a + 1) / (a + b + 2)."""
    tiny = mpmath.mpf(10) ** -300
    eps = mpmath.mpf(10) ** -(mpmath.mp.dps + 2)
    front = mpmath.exp(a * mpmath.log(x) + b * mpmath.log(y) - mpmath.log(a) -
                       mpmath.log(mpmath.beta(a, b)))
    f, c, d = mpmath.mpf(1), mpmath.mpf(1), mpmath.mpf(0)
    for i in range(0, 10 ** 6):
        m = i // 2
        if i == 0:
            num = mpmath.mpf(1)
        elif i % 2 == 0:
            num = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m))
        else:
            num = -((a + m) * (a + b + m) * x) / ((a + 2 * m) * (a + 2 * m + 1))
        d = 1 + num * d
        d = tiny if d == 0 else d
        d = 1 / d
        c = 1 + num / c
        c = tiny if c == 0 else c
        cd = c * d
        f *= cd
        if abs(1 - cd) < eps:
            return front * (f - 1)
    raise RuntimeError("no convergence")


def ibeta(a, b, x, y):
    """I_x(a, b), with y = 1 - x given exactly: the continued fraction below
    (a + 1) / (a + b + 2); above it, 1 - I_y(b, a), at enough digits that the
    difference keeps 50 of its own."""
    a, b = mpmath.mpf(a), mpmath.mpf(b)
    with mpmath.workdps(60):
        if x <= (a + 1) / (a + b + 2):
            return ibeta_cf(a, b, x, y)
    with mpmath.workdps(360):
        return 1 - ibeta_cf(b, a, y, x)


def f_upper(d1, d2, f):
    f = mpmath.mpf(f)
    return ibeta(mpmath.mpf(d2) / 2, mpmath.mpf(d1) / 2, d2 / (d2 + d1 * f), d1 * f / (d2 + d1 * f))


def f_lower(d1, d2, f):
    f = mpmath.mpf(f)
    return ibeta(mpmath.mpf(d1) / 2, mpmath.mpf(d2) / 2, d1 * f / (d2 + d1 * f), d2 / (d2 + d1 * f))


def t_upper(df, t):
    t = mpmath.mpf(t)
    half = ibeta(mpmath.mpf(df) / 2, mpmath.mpf(1) / 2, df / (df + t * t), t * t / (df + t * t)) / 2
    return half if t >= 0 else 1 - half


def t_quantile(df, p):
    # P(T > t) = p for p < 1/2: t from the inverse of the incomplete beta,
    # found by bisection on log P, to far more digits than a double holds.
    lo, hi = mpmath.mpf(0), mpmath.mpf(1)
    while t_upper(df, hi) > p:
        hi *= 2
    lp = mpmath.log(p)
    for _ in range(400):
        mid = (lo + hi) / 2
        if mpmath.log(t_upper(df, mid)) > lp:
            lo = mid
        else:
            hi = mid
        if hi - lo < mpmath.mpf(10) ** -40 * hi:
            break
    return (lo + hi) / 2


def g(v):
    return mpmath.nstr(v, 17, min_fixed=1, max_fixed=0)


def exact(v):
    # The double written, read back as the same double.
    return repr(float(v))


rows = []
while len(rows) < 1400:
    d1, d2 = df_draw(), df_draw()
    f = float(10 ** mpmath.mpf(rng.uniform(-10, 10)))
    kind = "F_upper" if rng.random() < 0.7 else "F_lower"
    p = f_upper(d1, d2, f) if kind == "F_upper" else f_lower(d1, d2, f)
    if p < mpmath.mpf(10) ** -300:
        continue
    rows.append(f"{kind} {d1} {d2} {exact(f)} {g(p)}")
while len(rows) < 1900:
    df = df_draw()
    t = float(10 ** mpmath.mpf(rng.uniform(-6, 3))) * rng.choice([1, 1, 1, -1])
    p = t_upper(df, t)
    if p < mpmath.mpf(10) ** -300:
        continue
    rows.append(f"t_upper {df} - {exact(t)} {g(p)}")
while len(rows) < 2300:
    df = df_draw()
    p = float(10 ** mpmath.mpf(rng.uniform(-300 if df < 200 else -60, mpmath.log10(0.5))))
    if rng.random() < 0.2:
        p = rng.choice([0.025, 0.005, 0.05, 0.1, 0.25])
    rows.append(f"t_quant {df} - {exact(p)} {g(t_quantile(df, mpmath.mpf(p)))}")

print("# kind df1 df2 argument value: mpmath at 50 digits (make_table.py)")
for r in rows:
    print(r)
