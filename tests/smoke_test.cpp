// The finished program on a bundled example, with the answers piped in.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "reports.h"
#include "testkit.h"

namespace {

using testkit::slurp;

TEST(Smoke, PipedAnswersGiveTheWholeReport) {
  std::string report = (testkit::fresh_dir("smoke") / "report.txt").string();
  std::string cmd = std::string("printf '") + EQREG_EXAMPLES + "/grunfeld.dat " + report +
                    " 1\\n' | " + EQREG_COMMAND + " >/dev/null";
  ASSERT_EQ(testkit::shell(cmd), 0);
  EXPECT_TRUE(reports::is_complete(slurp(report)))
      << "a complete report: 43 lines, each ended by CR LF, the last a rule of 90";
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
