#!/usr/bin/env python3
"""Writes the example data files from the data sets that Debian's
python3-statsmodels package ships as plain text. Numbers are copied as
the text of the package's files, not re-formatted.

    apt-get install python3-statsmodels && python3 examples/export.py
"""
import csv
import os

SRC = "/usr/lib/python3/dist-packages/statsmodels/datasets"
OUT = os.path.dirname(os.path.abspath(__file__))


def write(name, lines3, groups):
    for t in lines3:
        assert len(t) < 100 and t.isascii(), t
    with open(os.path.join(OUT, name), "w", newline="\n") as f:
        for t in lines3:
            f.write(t + "\n")
        for gname, pairs in groups:
            assert 1 <= len(gname) <= 6 and " " not in gname
            assert len(pairs) >= 10
            assert all(float(x) > 0 and float(y) > 0 for x, y in pairs)
            f.write(gname + "\n%d\n" % len(pairs))
            for x, y in pairs:
                f.write(x + " " + y + "\n")


def rows_csv(path):
    with open(os.path.join(SRC, path), newline="") as f:
        return list(csv.DictReader(f))


# Grunfeld: gross investment on market value, GE and Westinghouse.
r = rows_csv("grunfeld/grunfeld.csv")
write("grunfeld.dat", [
    "Grunfeld (1950) investment data: General Electric and Westinghouse, 1935-1954",
    "Source: Grunfeld's thesis data as recreated by Kleiber and Zeileis (2008) The Grunfeld Data at 50",
    "python3-statsmodels datasets/grunfeld/grunfeld.csv; X=value, Y=invest (both 1947 dollars)",
], [(g, [(x["value"], x["invest"]) for x in r if x["firm"] == firm])
    for g, firm in (("GE", "General Electric"), ("WESTH", "Westinghouse"))])

# Spector and Mazzeo: GPA on TUCE score, by PSI participation.
with open(os.path.join(SRC, "spector/spector.csv")) as f:
    r = [ln.split() for ln in f.read().splitlines()[1:] if ln.strip()]
write("psi.dat", [
    "Spector and Mazzeo (1980) program effectiveness data: GPA on TUCE score, by PSI",
    "Source: Spector and Mazzeo (1980), data as distributed with W. Greene, Econometric Analysis",
    "python3-statsmodels datasets/spector/spector.csv; X=TUCE econ test score, Y=GPA; PSI 0/1",
], [(g, [(x[2], x[1]) for x in r if x[3] == psi])
    for g, psi in (("NOPSI", "0"), ("PSI", "1"))])

# Greene's credit scoring data: AVGEXP on INCOME, by OWNRENT.
r = rows_csv("ccard/ccard.csv")
write("ccard.dat", [
    "Greene's credit scoring data: average expenditure AVGEXP on INCOME, by OWNRENT (0 or 1)",
    "Source: William Greene, Econometric Analysis (data from the text's web site)",
    "python3-statsmodels datasets/ccard/ccard.csv; X=INCOME, Y=AVGEXP, in the units of the source",
], [(g, [(x["INCOME"], x["AVGEXP"]) for x in r if x["OWNRENT"] == o])
    for g, o in (("OWNR0", "0"), ("OWNR1", "1"))])
