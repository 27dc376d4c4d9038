// Small helpers the tests share: a file's bytes, a report's lines, line ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testkit {

// The bytes of a file, exactly as stored.
inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a report, each ended by CR LF; a last line without its line
// end comes last.
inline std::vector<std::string> lines_of(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = report.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(report.substr(from, at - from));
  }
  if (from < report.size()) lines.push_back(report.substr(from));
  return lines;
}

// The text with every LF preceded by CR.
inline std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A new, empty folder of its own under the temporary directory, so that
// tests running side by side, or two runs of the suite, never share files.
inline std::filesystem::path fresh_dir(const std::string& tag) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("eqreg-" + tag + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  return pattern;
}

}  // namespace testkit
