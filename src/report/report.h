// The report file: heading and data details, the analysis-of-variance table
// and the summary table of means and regression coefficients. The writers
// only place and render quantities that the statistics have formed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "input/models.h"
#include "input/textio.h"
#include "report/textout.h"
#include "stats/accurate.h"
#include "stats/sums.h"
#include "stats/tests.h"

namespace eqreg {

// The report of the data file `ip` under the transformation `choice`: the
// heading with the description lines, the two groups read and summed, the
// analysis-of-variance table and the summary table. A data file that cannot
// be analysed is refused with a data Fault once the heading is written.
//
// The tables come from the usual sums wherever every figure they print
// agrees with the sums about the origins (accurate.h); otherwise from the
// latter, and the note that says so is returned (else nothing).
//
// With `outcome`, what the files beside the report are made from is left
// there as well.
struct Outcome;
std::string write_report(TextIn& ip, TextOut& op, Choice choice, Outcome* outcome = nullptr);

// What the report was made from: the results of the sums about the origins
// (which the tables print, or agree with to their last printed digit),
// whether the tables print them, the note, the description lines (without
// their line ends), the data as read and each group's pairs.
struct Outcome {
  Results results;
  bool deviations = false;
  std::string note;
  std::array<std::string, 3> description;
  Data data;
  std::array<std::vector<Pair>, 2> pairs;
};

// The heading, the data file's three description lines copied by `frelnf`
// and the line that names the transformation. Returns whether all three
// description lines were there, each with its line end.
// With `lines`, the description lines are also left there, without their
// line ends.
bool write_heading(TextIn& ip, TextOut& op, Choice choice,
                   std::array<std::string, 3>* lines = nullptr);

// A rule of `c` dashes and a line end.
void drawln(TextOut& xx, count c);

// The analysis-of-variance table with the two F ratios.
void write_anova(TextOut& op, const Groups& g, const Totals& t, const Lines& l, const Anova& v);

// Three empty lines, then the table of means, intercepts, slopes and
// correlation coefficients of each group and of all data combined.
void write_summary(TextOut& op, const Groups& g, const Totals& t, const Lines& l);

// The line that ends a report whose analysis could not be carried out.
void write_refusal(TextOut& op, const std::string& message);

// The note for standard error when the report is formed from the sums about
// the origins: why (the digits the usual sums lose), what was done (the
// origins), and any error mean square taken as zero. `usual_failed` says
// that the usual sums could not form the report at all.
std::string accurate_note(const Data& d, const Results& accurate, bool usual_failed);

// A value as the report renders it: an IEEE negative zero carries no sign.
inline double shown(double v) { return v == 0 ? 0.0 : v; }

}  // namespace eqreg
