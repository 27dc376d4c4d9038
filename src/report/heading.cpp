#include "input/frelnf.h"
#include "report/report.h"

namespace eqreg {

namespace {

const char* model_text(int choice) {
  switch (choice) {
    case 1:
      return " log(Y) = a + b * log(X)\n\n";
    case 2:
      return " Y = a + b * log(X)\n\n";
    case 3:
      return " log(Y) = a + b * X\n\n";
    default:
      return " None\n\n";
  }
}

}  // namespace

bool write_heading(TextIn& ip, TextOut& op, int choice) {
  op.put("PROGRAMME FOR TEST OF EQUALITY OF REGRESSION LINES\n");
  op.put("Developed By ZEK - HUXAN, Varlen-14.\n\n");
  op.put("\nData details\n");
  op.put("------------\n");
  bool complete = true;
  for (int line = 0; line < 3; ++line) {
    if (frelnf(ip, op) < 0) complete = false;
  }
  op.put("\n");
  op.put("Transformation applied : ");
  op.put(model_text(choice));
  return complete;
}

void write_refusal(TextOut& op, const std::string& message) {
  op.put("Analysis not carried out: " + message + "\n");
}

}  // namespace eqreg
