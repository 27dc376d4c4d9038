// The one way a run is stopped early: a Fault carries the exit status and a
// message that the driver shows once, on the screen and on standard error.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace eqreg {

// Exit statuses of the program.
enum ExitStatus : int {
  exit_ok = 0,    // the report is complete, written and closed
  exit_data = 1,  // the data file was refused
  exit_run = 2,   // the run could not finish (keyboard input ended, report not written)
};

class Fault : public std::runtime_error {
 public:
  Fault(ExitStatus status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  ExitStatus status() const { return status_; }

 private:
  ExitStatus status_;
};

// A report that could not be written: nothing more can be put into it.
class WriteFault : public Fault {
 public:
  explicit WriteFault(const std::string& message) : Fault(exit_run, message) {}
};

// The report named `report` could not be written, for the system's reason
// `error` (an errno value).
WriteFault write_fault(const std::string& report, int error);

// A data file that breaks the format or the limits of the analysis.
inline Fault data_fault(const std::string& message) { return Fault(exit_data, message); }

// Data whose sums the arithmetic cannot carry: a stored quantity beyond the
// range of a double, in its subnormal range, or lost to rounding.
inline constexpr const char* arithmetic_cause = "the arithmetic cannot carry these data: ";
inline Fault arithmetic_fault(const std::string& what) {
  return data_fault(arithmetic_cause + what);
}

// A refusal returned, not thrown: by the steps of a computation whose
// caller decides what a failure means (the usual sums fail where the
// accurate figures stand; the accurate figures' failure refuses the data).
// Empty when there is none.
using Refusal = std::optional<Fault>;

}  // namespace eqreg
