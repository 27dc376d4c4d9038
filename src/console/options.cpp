/*
 * Turns the arguments into an Options value and builds the texts behind --help and --version.
 * Parsing prints nothing and opens no file: flags, file names and at most one error message go
 * back to the caller, which acts on them. Arguments repeated in a message pass through quoted
 * first. No state is kept between calls.
 */
#include "console/options.h"

#include "texts.h"

#ifndef EQREG_VERSION
#error "EQREG_VERSION is set by the build from the project's version"
#endif

namespace eqreg {

namespace {

// An argument quoted in a message, made safe for the terminal.
std::string quoted(std::string_view arg) {
  std::string s = "'";
  s += escaped(arg);
  s += '\'';
  return s;
}

}  // namespace

Options parse_options(const std::vector<std::string_view>& args) {
  Options o;
  // The first error ends the loop, so later arguments go unread. --help and --version do not end
  // it: a bad argument after them still sets error beside the flag.
  for (std::size_t k = 0; k < args.size() && o.error.empty(); ++k) {
    std::string_view arg = args[k];
    if (arg == "--help") {
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    std::string* file = nullptr;
    std::string_view name;
    for (auto [option, target] : {std::pair{std::string_view("--details"), &o.details},
                                  std::pair{std::string_view("--plot"), &o.plot}}) {
      // The character after the name must be '=', so "--plotter" is not taken for "--plot". The
      // size test comes first and keeps that index in range.
      if (arg == option || (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
                            arg[option.size()] == '=')) {
        file = target;
        name = option;
      }
    }
    if (file == nullptr) {
      // A lone "-" or an empty argument counts as a stray argument, not as an option.
      if (arg.size() > 1 && arg[0] == '-') {
        o.error = "unknown option " + quoted(arg);
      } else {
        o.error = "unexpected argument " + quoted(arg) +
                  " (the data file and the report are named at the prompts)";
      }
      break;
    }
    std::string_view value;
    // For "--plot=a.svg" the name has 6 characters, so the value starts at 7: "a.svg". "--plot="
    // gives an empty value, refused below.
    if (arg.size() > name.size()) {
      value = arg.substr(name.size() + 1);
    } else if (k + 1 < args.size()) {
      // Advancing k keeps the file name from being read again as an argument. It is taken even if
      // it starts with a dash.
      value = args[++k];
    } else {
      o.error = "option " + quoted(name) + " needs a file name";
      break;
    }
    if (value.empty()) {
      o.error = "option " + quoted(name) + " needs a file name, not an empty one";
    } else if (!file->empty()) {
      // Empty values are refused above, so a filled target means the option came earlier, in
      // either form.
      o.error = "option " + quoted(name) + " is given twice";
    } else {
      *file = std::string(value);
    }
  }
  return o;
}

std::string program_name() { return std::string("eqreg ") + EQREG_VERSION; }

std::string help_text() {
  return "Usage: eqreg [--details FILE] [--plot FILE]\n"
         "       eqreg --help | --version\n"
         "\n"
         "Tests whether the regressions of Y on X in two groups are one and the same\n"
         "line, by analysis of covariance. The program asks, on an 80x25 terminal, for\n"
         "the data file, the report file and the transformation (1 to 4); the answers\n"
         "may be piped in, for instance:  printf 'data.txt report.txt 1\\n' | eqreg\n"
         "\n"
         "  --details FILE  also write the figures as JSON: P values, intervals,\n"
         "                  adjusted means and checks of the assumptions\n"
         "  --plot FILE     also write the two groups and their lines as an SVG picture\n"
         "  --help          show this text and stop\n"
         "  --version       show the version and the licence and stop\n"
         "\n"
         "Both files are written only once the report is complete. The manual is\n"
         "'man eqreg'; the fields of the details are in docs/details.md.\n";
}

std::string version_text() {
  return program_name() +
         "\n"
         "Copyright 2026 eqreg developers. Free software under the MIT licence.\n";
}

}  // namespace eqreg
