#include <optional>
#include <string>

#include "fault.h"
#include "input/groups.h"
#include "report/figures.h"
#include "report/report.h"

namespace eqreg {

std::string write_report(TextIn& ip, TextOut& op, Choice choice, Outcome* outcome) {
  bool described =
      write_heading(ip, op, choice, outcome != nullptr ? &outcome->description : nullptr);
  // A report that cannot be written is found out before the data are read.
  op.flush();
  Data d;
  if (outcome != nullptr) d.keep = &outcome->pairs;
  std::string note = read_groups(ip, choice, d, described);
  std::optional<Results> usual;
  Results accurate;
  try {
    // What the usual sums cannot carry, the sums about the origins decide.
    try {
      usual = usual_results(d);
    } catch (const Fault&) {
    }
    accurate = accurate_results(d);
  } catch (const Fault& f) {
    if (note.empty()) throw;
    throw Fault(f.status(), f.what() + note);
  }
  const bool alike = usual && prints_alike(*usual, accurate);
  const Results& r = alike ? *usual : accurate;
  write_anova(op, r.g, r.t, r.l, r.v);
  write_summary(op, r.g, r.t, r.l);
  std::string told = alike ? std::string() : accurate_note(d, accurate, !usual);
  if (outcome != nullptr) {
    outcome->results = accurate;
    outcome->deviations = !alike;
    outcome->note = told;
    outcome->data = d;
    outcome->data.keep = nullptr;
  }
  return told;
}

}  // namespace eqreg
