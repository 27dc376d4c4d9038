// What every report has, as the tests (and the fuzz target) expect it: the
// first section as the heading writes it, and the shape of a complete
// report. Written here once, by hand, from the report's layout.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reports {

// The lines of the heading before the description, line ends as LF.
inline std::string title_lines() {
  return "PROGRAMME FOR TEST OF EQUALITY OF REGRESSION LINES\n"
         "Developed By ZEK - HUXAN, Varlen-14.\n\n\nData details\n------------\n";
}

// The report's first section for these description bytes and this choice
// (1 to 4), line ends as LF: the title, the credit line, two empty lines,
// "Data details" underlined, the description, an empty line, the line that
// names the transformation and an empty line.
inline std::string heading(const std::string& description, int choice) {
  static const char* const model[] = {"", " log(Y) = a + b * log(X)", " Y = a + b * log(X)",
                                      " log(Y) = a + b * X", " None"};
  return title_lines() + description + "\nTransformation applied : " + model[choice] + "\n\n";
}

// A complete report: 43 lines, each ended by CR LF, the last a rule of 90
// dashes.
// The lines after a complete report's last rule: its note, "Note: " and
// its words, the lines after the first indented by six blanks, each within
// 90 columns; or nothing.
inline bool is_note(std::string_view text) {
  for (bool first = true; !text.empty(); first = false) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos || end > 90) return false;
    const std::string_view line = text.substr(0, end);
    if (line.substr(0, 6) != (first ? "Note: " : "      ") || line.size() == 6) return false;
    text.remove_prefix(end + 2);
  }
  return true;
}

// A complete report: 43 lines ending with a rule of 90 dashes, then its
// note or nothing.
inline bool is_complete(std::string_view text) {
  std::size_t lines = 0, end = 0;
  for (std::size_t i = 0; i + 1 < text.size() && lines < 43; ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') {
      ++lines;
      end = i + 2;
    }
  }
  const std::string rule = std::string(90, '-') + "\r\n";
  return lines == 43 && end >= rule.size() && text.substr(end - rule.size(), rule.size()) == rule &&
         is_note(text.substr(end));
}

}  // namespace reports
