"""The same analysis with statsmodels, for timing beside eqreg: the data file
read, the three nested lines fitted by ols, and the two F tests by anova_lm.

    python3 bench/anova.py DATAFILE
"""
import sys

import pandas as pd
import statsmodels.formula.api as smf
from statsmodels.stats.anova import anova_lm

with open(sys.argv[1]) as f:
    tokens = f.read().split("\n", 3)[3].split()
rows, at = [], 0
for _ in range(2):
    name, n = tokens[at], int(tokens[at + 1])
    at += 2
    for i in range(n):
        rows.append((name, float(tokens[at]), float(tokens[at + 1])))
        at += 2
data = pd.DataFrame(rows, columns=["g", "x", "y"])
one = smf.ols("y ~ x", data).fit()           # one line for all data
parallel = smf.ols("y ~ g + x", data).fit()  # a common slope, two intercepts
separate = smf.ols("y ~ g * x", data).fit()  # a line for each group
print(anova_lm(one, parallel, separate))
