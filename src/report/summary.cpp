/*
 * Lays out the closing table from figures already formed, a row per group and one for both
 * together, aligned by fixed widths.
 */
#include "report/render.h"
#include "report/report.h"

namespace eqreg {

void write_summary(TextOut& op, const Groups& g, const Totals& t, const Lines& l) {
  op.put("\n\n\n");
  drawln(op, 90);
  op.put("\tSOURCE          MEAN-X        MEAN-Y          a             ");
  op.put("b           r\n");
  drawln(op, 90);
  for (std::size_t j = 0; j < 2; ++j) {
    putf(op, "\t%-7s%15.3lf%15.3lf%15.5lf%15.5lf%12.6lf\n", g[j].source.c_str(), shown(g[j].xmn),
         shown(g[j].ymn), shown(l.a[j]), shown(l.b[j]), shown(l.r[j]));
  }
  // Index 3 is the line through all data combined, not the pooled slope kept in b[2].
  putf(op, "\tPOOLED %15.3lf%15.3lf%15.5lf%15.5lf%12.6lf\n", shown(t.totxmn), shown(t.totymn),
       shown(l.a[3]), shown(l.b[3]), shown(l.r[3]));
  drawln(op, 90);
}

}  // namespace eqreg
