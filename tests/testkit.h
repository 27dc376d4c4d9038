// Small helpers the tests share: a file's bytes, a report's lines, line ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Whether the tests can run the built program through a POSIX shell
// (std::system with pipes, redirections and the usual tools), and the
// shell words that run it (program.h, made by the build: the emulator of a
// cross build, then the program).
#ifdef _WIN32
#define EQREG_POSIX_SHELL 0
#else
#define EQREG_POSIX_SHELL 1
#include <sys/wait.h>

#include "program.h"
#endif

namespace testkit {

#if EQREG_POSIX_SHELL
// Runs a shell command; its exit status, or -1 when it did not exit.
inline int shell(const std::string& command) {
  int raw = std::system(command.c_str());
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
#endif

// A path in the temporary folder that no other test, nor another run of
// this one, uses at the same time.
inline std::string unique_path(const std::string& stem) {
  std::random_device random;
  return testing::TempDir() + stem + "-" + std::to_string(random()) + std::to_string(random());
}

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
#if EQREG_POSIX_SHELL
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  return pattern;
#else
  // Windows has no mkdtemp: a random name that no folder has yet.
  for (int tries = 0; tries < 100; ++tries) {
    std::filesystem::path dir = unique_path("eqreg-" + tag);
    if (std::filesystem::create_directory(dir)) return dir;
  }
  throw std::runtime_error("no fresh folder: " + pattern);
#endif
}

}  // namespace testkit
