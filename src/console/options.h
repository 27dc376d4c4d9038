// The command line: the two files written beside the report, and the
// texts of --help and --version. With no arguments the run is the
// dialogue alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eqreg {

// The status of a command line that cannot be taken (an unknown option, an
// argument that is no option, a missing file name); the statuses of a run
// are in fault.h.
inline constexpr int exit_usage = 3;

struct Options {
  std::string details;  // --details FILE: the figures as JSON ("" for none)
  std::string plot;     // --plot FILE: the picture as SVG ("" for none)
  bool help = false;
  bool version = false;
  // Why the command line was not taken, as its one line says it; empty
  // when it was.
  std::string error;
};

// Reads the arguments after the program's name: `--opt FILE` and
// `--opt=FILE` alike. The program takes no other argument.
Options parse_options(const std::vector<std::string_view>& args);

// The text of --help: the usage, what the dialogue asks, the options, and
// where the manual is.
std::string help_text();

// The text of --version: the program and its version, and the licence.
std::string version_text();

// "eqreg" and the version, as the details name the program.
std::string program_name();

}  // namespace eqreg
