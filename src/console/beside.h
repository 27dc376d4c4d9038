// The files written beside the report (--details, --plot): their names
// checked when the run starts, each written to a temporary file in its
// folder and put in place under its name only once the report is complete.
#pragma once

#include <string>

#include "console/options.h"
#include "console/platform.h"
#include "report/report.h"

namespace eqreg {

class Beside {
 public:
  Beside() = default;
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  // A run that ends without putting them in place leaves nothing of them.
  ~Beside();

  // Takes the names of `o` and creates their temporary files. Returns the
  // message for the first name refused (and keeps nothing), else "".
  std::string open(const Options& o);

  // Whether any file is to be written beside the report.
  bool wanted() const { return !details_.empty() || !plot_.empty(); }

  // Why a data file or report named `name` cannot be taken (it is the
  // details or the picture), as the dialogue's message ends; else "".
  std::string clash(const std::string& name) const;

  // Writes both files from the report's outcome and puts them in place.
  // A failure is a WriteFault that names the file.
  void write(const std::string& data_file, const std::string& report_file, Choice choice,
             const Outcome& outcome);

 private:
  std::string details_, plot_;
  platform::Staged staged_details_, staged_plot_;
};

}  // namespace eqreg
