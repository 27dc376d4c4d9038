# The same analysis in R, for timing beside eqreg: the data file read with
# scan, the three nested lines fitted with lm, and the two F tests by anova.
#   Rscript bench/anova.R DATAFILE
args <- commandArgs(trailingOnly = TRUE)
tokens <- scan(args[1], what = "", skip = 3, quiet = TRUE)
at <- 1
x <- numeric(0); y <- numeric(0); g <- character(0)
for (j in 1:2) {
  name <- tokens[at]; n <- as.integer(tokens[at + 1]); at <- at + 2
  v <- as.numeric(tokens[at:(at + 2 * n - 1)]); at <- at + 2 * n
  x <- c(x, v[c(TRUE, FALSE)]); y <- c(y, v[c(FALSE, TRUE)]); g <- c(g, rep(name, n))
}
g <- factor(g)
one <- lm(y ~ x)           # one line for all data
parallel <- lm(y ~ g + x)  # a common slope, two intercepts
separate <- lm(y ~ g * x)  # a line for each group
print(anova(one, parallel, separate))
