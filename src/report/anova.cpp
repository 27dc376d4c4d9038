#include "report/render.h"
#include "report/report.h"

namespace eqreg {

void drawln(TextOut& xx, count c) {
  for (count i = 0; i < c; ++i) xx.put('-');
  xx.put('\n');
}

namespace {

// A row with sums of squares and products, a slope and deviations:
// "%-7s%-4d%-12.4lf%-12.4lf%-12.4lf%-8.3lf%-4d%-10.3lf%-10.5lf".
void sums_row(TextOut& op, const char* label, int df, double ssx, double sp, double ssy, double b,
              const Deviations& d) {
  Row(op)
      .text("%-7s", label)
      .figure("%-4d", df)
      .figure("%-12.4lf", shown(ssx))
      .figure("%-12.4lf", shown(sp))
      .figure("%-12.4lf", shown(ssy))
      .figure("%-8.3lf", shown(b))
      .figure("%-4d", d.df)
      .figure("%-10.3lf", shown(d.ss))
      .figure("%-10.5lf", shown(d.ms))
      .end();
}

// The deviations of a difference between two models, with its F ratio:
// "%-4d%-10.3lf%-10.5lf%8.2lf" after the label and its blanks.
void difference_row(TextOut& op, const char* label, const Difference& d) {
  Row(op)
      .text(label)
      .figure("%-4d", d.df)
      .figure("%-10.3lf", shown(d.ss))
      .figure("%-10.5lf", shown(d.ms))
      .figure("%8.2lf", shown(d.f))
      .end();
}

}  // namespace

void write_anova(TextOut& op, const Results& r) {
  const Groups& g = r.g;
  const Totals& t = r.t;
  const Lines& l = r.l;
  const Anova& v = r.v;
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
  Row(op)
      .text("Total  %48s")
      .figure("%-4d", v.total.df)
      .figure("%-10.3lf", shown(v.total.ss))
      .figure("%-10.5lf", shown(v.total.ms))
      .end();
  drawln(op, 80);
  sums_row(op, "Pld W", v.plddf, t.pldssx, t.pldspxy, t.pldssy, l.b[2], v.pld);
  drawln(op, 90);
  difference_row(op, "Difference between slops                               ", v.slopes);
  drawln(op, 90);
  Row(op)
      .text("Between")
      .figure("%-4d", v.nd)
      .figure("%-12.4lf", shown(t.ssbx))
      .figure("%-12.4lf", shown(t.spbxy))
      .figure("%-12.4lf", shown(t.ssby))
      .end();
  drawln(op, 80);
  sums_row(op, "W + B", t.totn - 1, t.totssx, t.totspxy, t.totssy, l.b[3], v.wb);
  drawln(op, 90);
  difference_row(op, "Difference between corrected means                      ", v.means);
  drawln(op, 90);
}

}  // namespace eqreg
