/*
 * Writes the top of the report, copying the three description lines from the input, which must
 * stand at the first of them, and the line that reports a refusal.
 */
#include "input/frelnf.h"
#include "report/report.h"

namespace eqreg {

bool write_heading(TextIn& ip, TextOut& op, Choice choice, std::array<std::string, 3>* lines) {
  op.put("PROGRAMME FOR TEST OF EQUALITY OF REGRESSION LINES\n");
  op.put("Developed By ZEK - HUXAN, Varlen-14.\n\n");
  op.put("\nData details\n");
  op.put("------------\n");
  bool complete = true;
  for (std::size_t line = 0; line < 3; ++line) {
    if (lines == nullptr) {
      if (frelnf(ip, op) < 0) complete = false;
      continue;
    }
    // The same copy, the line kept as well.
    std::string& kept = (*lines)[line];
    // `kept` is appended to, so the caller passes empty strings. The '\n' is copied but not kept;
    // a last line without one is kept, yet counts as incomplete.
    for (;;) {
      int c = ip.get();
      if (c == eof) {
        complete = false;
        break;
      }
      op.put(static_cast<char>(c));
      if (c == '\n') break;
      kept += static_cast<char>(c);
    }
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
