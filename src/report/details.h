// The details beside the report, as JSON: every figure of the report and
// what the analysis says beyond it (stats/estimates.h), under names that
// scripts may rely on (docs/details.md).
#pragma once

#include <string>

#include "input/models.h"
#include "report/report.h"
#include "stats/estimates.h"

namespace eqreg {

// The run the details belong to.
struct RunNames {
  std::string program;  // "eqreg" and the version
  std::string data_file;
  std::string report_file;
  Choice choice = Choice::none;
};

// The details of one complete report, as one JSON object and a line end.
std::string details_json(const RunNames& run, const Outcome& o, const Estimates& e);

// A text as a JSON string, quotes included. Valid UTF-8 is kept; any other
// byte is read as the Latin-1 character of that number.
std::string json_string(std::string_view text);

}  // namespace eqreg
