/*
 * Writes the analysis of variance table: the headings and the rules of dashes stand here, while
 * the numbers come through figures_of, which takes their order, formats and counts from `figures`.
 * A width changed there must be matched in the heading lines here.
 */
#include "report/figures.h"
#include "report/render.h"
#include "report/report.h"

namespace eqreg {

void drawln(TextOut& xx, count c) {
  for (count i = 0; i < c; ++i) xx.put('-');
  xx.put('\n');
}

namespace {

// A row of the table: its label, then the figures of `place`.
void row(TextOut& op, const Results& r, const char* label, Place place, const char* value = "") {
  Row row(op);
  row.text(label, value);
  figures_of(row, r, place);
  row.end();
}

}  // namespace

void write_anova(TextOut& op, const Results& r) {
  op.put("\t\t\t\tANOVA TABLE\n\t\t\t\t----- -----\n\n");
  drawln(op, 90);
  op.put("SOURCE  DF     SS-X         SP        SS-Y      ");
  op.put("b      DF    SS       MS         F\n");
  drawln(op, 90);
  row(op, r, "%-7s", Place::sums0, r.g[0].source.c_str());
  row(op, r, "%-7s", Place::sums1, r.g[1].source.c_str());
  drawln(op, 80);
  // The empty value turns %48s into 48 blanks: 7 + 48 = 55 columns, as many as label, DF, SS-X,
  // SP, SS-Y and b take in a group's row (7 + 4 + 3 x 12 + 8).
  row(op, r, "Total  %48s", Place::total);
  drawln(op, 80);
  row(op, r, "%-7s", Place::pooled, "Pld W");
  drawln(op, 90);
  row(op, r, "Difference between slops                               ", Place::slopes);
  drawln(op, 90);
  row(op, r, "Between", Place::between);
  drawln(op, 80);
  row(op, r, "%-7s", Place::combined, "W + B");
  drawln(op, 90);
  row(op, r, "Difference between corrected means                      ", Place::means);
  drawln(op, 90);
}

}  // namespace eqreg
