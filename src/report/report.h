// The report file: heading and data details, the analysis-of-variance table
// and the summary table of means and regression coefficients. The writers
// only place and render quantities that the statistics have formed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "input/models.h"
#include "stats/accurate.h"
#include "stats/sums.h"
#include "stats/tests.h"
#include "textin.h"
#include "textout.h"

namespace eqreg {

// The report of the data file `ip` under the transformation `choice`: the
// heading with the description lines, the two groups read and summed, the
// analysis-of-variance table and the summary table. A data file that cannot
// be analysed is refused with a data Fault once the heading is written.
//
// The tables come from the usual sums wherever every figure they print
// agrees with the accurate figures (accurate.h); otherwise from the latter.
// A note on how they were formed (note_of), where there is one, ends the
// report and is returned as "note: " and its words (else nothing).
//
// With `outcome`, what the files beside the report are made from is left
// there as well.
struct Outcome;
std::string write_report(TextIn& ip, TextOut& op, Choice choice, Outcome* outcome = nullptr);

// What the report was made from: the accurate results (which the tables
// print, or agree with to their last printed digit), whether the tables
// print them, the note's words, the description lines (without their line
// ends), the data as read (its pairs aside) and each group's pairs.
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
void write_anova(TextOut& op, const Results& r);

// Three empty lines, then the table of means, intercepts, slopes and
// correlation coefficients of each group and of all data combined.
void write_summary(TextOut& op, const Results& r);

// The line that ends a report whose analysis could not be carried out.
void write_refusal(TextOut& op, const std::string& message);

// What the report and standard error say of how the figures were formed,
// or nothing: when `accurate` (the figures `shown` are the accurate ones),
// that they come from a more careful computation than the usual one, and
// why, in the data's terms; and for an error mean square found zero, what
// each F ratio then says. `usual_failed` says that the usual sums could not
// form the report at all.
std::string note_of(const Data& d, Choice choice, const Results& shown, bool accurate,
                    bool usual_failed);

// The note after the report's last rule: "Note:" and its words, wrapped at
// 90 columns.
void write_note(TextOut& op, const std::string& note);

// A value as the report renders it: an IEEE negative zero carries no sign.
inline double shown(double v) { return v == 0 ? 0.0 : v; }

}  // namespace eqreg
