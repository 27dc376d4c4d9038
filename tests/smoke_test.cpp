// The finished program on a bundled example, with the answers piped in.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "testkit.h"

namespace {

using testkit::slurp;

TEST(Smoke, PipedAnswersGiveTheWholeReport) {
  std::string report = (testkit::fresh_dir("smoke") / "report.txt").string();
  std::string cmd = std::string("printf '") + EQREG_EXAMPLES + "/grunfeld.dat " + report +
                    " 1\\n' | " + EQREG_COMMAND + " >/dev/null";
  ASSERT_EQ(testkit::shell(cmd), 0);
  std::string text = slurp(report);
  int lines = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) lines += text[i] == '\r' && text[i + 1] == '\n';
  EXPECT_EQ(lines, 43) << "a complete report has 43 lines, each ended by CR LF";
  EXPECT_EQ(text.substr(text.size() - 92), std::string(90, '-') + "\r\n")
      << "it ends with a rule of 90";
}

TEST(Smoke, AScreenThatGoesAwayDoesNotStopTheReport) {
  // The screen is a pipe whose reader has gone before the first write.
  const auto dir = testkit::fresh_dir("smoke-closed-screen");
  std::string report = (dir / "report.txt").string();
  std::string status = (dir / "status").string();
  std::string cmd = std::string("{ sleep 1; printf '") + EQREG_EXAMPLES + "/grunfeld.dat " +
                    report + " 1\\n' | " + EQREG_COMMAND + "; echo $? >" + status + "; } | true";
  std::remove(report.c_str());
  ASSERT_EQ(testkit::shell(cmd), 0);
  EXPECT_EQ(slurp(status), "0\n") << "the run ends as usual";
  EXPECT_EQ(testkit::lines_of(slurp(report)).size(), 43u) << "the report is complete";
}

}  // namespace
