/*
 * Prints the analysis-of-variance table row by row, in fixed-width columns between lines of
 * dashes. The figures come finished from the caller; only n - 1 and totn - 1 are worked out here.
 * The figures and their decimals must match the list in report/figures.h, by which two sets of
 * results are compared.
 */
#include "report/render.h"
#include "report/report.h"

namespace eqreg {

void drawln(TextOut& xx, count c) {
  for (count i = 0; i < c; ++i) xx.put('-');
  xx.put('\n');
}

namespace {

// A row with sums of squares and products, a slope and deviations.
void sums_row(TextOut& op, const char* label, int df, double ssx, double sp, double ssy, double b,
              const Deviations& d) {
  // The widths pad but do not cut: a longer value pushes the rest of its row to the right.
  putf(op, "%-7s%-4d%-12.4lf%-12.4lf%-12.4lf%-8.3lf%-4d%-10.3lf%-10.5lf\n", label, df, shown(ssx),
       shown(sp), shown(ssy), shown(b), d.df, shown(d.ss), shown(d.ms));
}

}  // namespace

void write_anova(TextOut& op, const Groups& g, const Totals& t, const Lines& l, const Anova& v) {
  op.put("\t\t\t\tANOVA TABLE\n\t\t\t\t----- -----\n\n");
  drawln(op, 90);
  op.put("SOURCE  DF     SS-X         SP        SS-Y      ");
  op.put("b      DF    SS       MS         F\n");
  drawln(op, 90);
  for (std::size_t j = 0; j < 2; ++j) {
    sums_row(op, g[j].source.c_str(), g[j].n - 1, g[j].ssx, g[j].spxy, g[j].ssy, l.b[j],
             v.group[j]);
  }
  drawln(op, 80);
  // The 7 characters of the label and 48 blanks fill the 55 columns that sums_row prints before
  // its second count: 7 + 4 + 3 * 12 + 8.
  putf(op, "Total  %48s%-4d%-10.3lf%-10.5lf\n", "", v.total.df, shown(v.total.ss),
       shown(v.total.ms));
  drawln(op, 80);
  sums_row(op, "Pld W", v.plddf, t.pldssx, t.pldspxy, t.pldssy, l.b[2], v.pld);
  drawln(op, 90);
  putf(op, "Difference between slops%31s%-4d%-10.3lf%-10.5lf%8.2lf\n", "", v.slopes.df,
       shown(v.slopes.ss), shown(v.slopes.ms), shown(v.slopes.f));
  drawln(op, 90);
  putf(op, "Between%-4d%-12.4lf%-12.4lf%-12.4lf\n", v.nd, shown(t.ssbx), shown(t.spbxy),
       shown(t.ssby));
  drawln(op, 80);
  sums_row(op, "W + B", t.totn - 1, t.totssx, t.totspxy, t.totssy, l.b[3], v.wb);
  drawln(op, 90);
  putf(op, "Difference between corrected means%22s%-4d%-10.3lf%-10.5lf%8.2lf\n", "", v.means.df,
       shown(v.means.ss), shown(v.means.ms), shown(v.means.f));
  drawln(op, 90);
}

}  // namespace eqreg
