// The program's pipeline from the inside, as the tests drive it: a data
// file's groups read as the program reads them, and the two tables written
// from a set of results.
#pragma once

#include <string>
#include <string_view>

#include "input/groups.h"
#include "input/models.h"
#include "report/report.h"
#include "textin.h"
#include "textout.h"

namespace pipeline {

// Both groups of a data file (the usual sums and the sums about the
// origins), read after its three description lines under the choice 1 to 4.
inline eqreg::Data data_of(const std::string& text, int choice = 4) {
  eqreg::TextIn ip{std::string_view(text)};
  std::string heading;
  eqreg::TextOut op(heading);
  bool described = eqreg::write_heading(ip, op, *eqreg::choice_of(choice));
  eqreg::Data d;
  eqreg::read_groups(ip, *eqreg::choice_of(choice), d, described);
  return d;
}

// The analysis-of-variance table and the summary table, as written for these
// quantities.
inline std::string tables_of(const eqreg::Results& r) {
  std::string out;
  eqreg::TextOut op(out);
  eqreg::write_anova(op, r);
  eqreg::write_summary(op, r);
  return out;
}

}  // namespace pipeline
