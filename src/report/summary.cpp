#include "report/render.h"
#include "report/report.h"

namespace eqreg {

namespace {

// "%15.3lf%15.3lf%15.5lf%15.5lf%12.6lf" after the row's label, `label`
// filled with `name`.
void line_row(TextOut& op, const char* label, const char* name, double xmn, double ymn, double a,
              double b, double r) {
  Row(op)
      .text(label, name)
      .figure("%15.3lf", shown(xmn))
      .figure("%15.3lf", shown(ymn))
      .figure("%15.5lf", shown(a))
      .figure("%15.5lf", shown(b))
      .figure("%12.6lf", shown(r))
      .end();
}

}  // namespace

void write_summary(TextOut& op, const Results& r) {
  const Groups& g = r.g;
  const Totals& t = r.t;
  const Lines& l = r.l;
  op.put("\n\n\n");
  drawln(op, 90);
  op.put("\tSOURCE          MEAN-X        MEAN-Y          a             ");
  op.put("b           r\n");
  drawln(op, 90);
  for (std::size_t j = 0; j < 2; ++j) {
    line_row(op, "\t%-7s", g[j].source.c_str(), g[j].xmn, g[j].ymn, l.a[j], l.b[j], l.r[j]);
  }
  line_row(op, "\tPOOLED ", "", t.totxmn, t.totymn, l.a[3], l.b[3], l.r[3]);
  drawln(op, 90);
}

}  // namespace eqreg
