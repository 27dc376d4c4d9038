/*
 * Writes the fixed opening of a report, drawing the description lines from the data file on the
 * way, and the one-line refusal.
 */
#include "input/frelnf.h"
#include "report/report.h"

namespace eqreg {

bool write_heading(TextIn& ip, TextOut& op, Choice choice) {
  op.put("PROGRAMME FOR TEST OF EQUALITY OF REGRESSION LINES\n");
  op.put("Developed By ZEK - HUXAN, Varlen-14.\n\n");
  op.put("\nData details\n");
  op.put("------------\n");
  bool complete = true;
  for (int line = 0; line < 3; ++line) {
    // A failed line only clears the result; the remaining calls and the transformation line still
    // follow.
    if (frelnf(ip, op) < 0) complete = false;
  }
  op.put("\n");
  op.put("Transformation applied : ");
  op.put(model(choice).heading);
  return complete;
}

void write_refusal(TextOut& op, const std::string& message) {
  op.put("Analysis not carried out: " + message + "\n");
}

}  // namespace eqreg
