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
  // What a refusal adds about the counts as written.
  const std::string counts = read_groups(ip, choice, d, described);
  // What the usual sums cannot carry, the accurate figures decide.
  std::optional<Results> usual = usual_results(d);
  if (usual && check_results(*usual)) usual.reset();
  Results accurate;
  try {
    accurate = accurate_results(d);
    if (Refusal f = check_results(accurate)) throw *f;
  } catch (const Fault& f) {
    if (counts.empty()) throw;
    throw Fault(f.status(), f.what() + counts);
  }
  const bool alike = usual && prints_alike(*usual, accurate);
  const Results& r = alike ? *usual : accurate;
  write_anova(op, r);
  write_summary(op, r);
  std::string note = note_of(d, choice, r, !alike, !usual);
  if (outcome != nullptr) {
    outcome->results = accurate;
    outcome->deviations = !alike;
    outcome->note = note;
    outcome->pairs = std::move(d.pairs);
    outcome->data = std::move(d);
  }
  if (note.empty()) return {};
  write_note(op, note);
  return "note: " + note;
}

}  // namespace eqreg
