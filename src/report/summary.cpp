#include "report/figures.h"
#include "report/render.h"
#include "report/report.h"

namespace eqreg {

namespace {

// A line's row: its label, `label` filled with `name`, then the figures of
// `place`.
void line_row(TextOut& op, const Results& r, const char* label, const char* name, Place place) {
  Row row(op);
  row.text(label, name);
  figures_of(row, r, place);
  row.end();
}

}  // namespace

void write_summary(TextOut& op, const Results& r) {
  op.put("\n\n\n");
  drawln(op, 90);
  op.put("\tSOURCE          MEAN-X        MEAN-Y          a             ");
  op.put("b           r\n");
  drawln(op, 90);
  line_row(op, r, "\t%-7s", r.g[0].source.c_str(), Place::line0);
  line_row(op, r, "\t%-7s", r.g[1].source.c_str(), Place::line1);
  line_row(op, r, "\tPOOLED ", "", Place::line_all);
  drawln(op, 90);
}

}  // namespace eqreg
