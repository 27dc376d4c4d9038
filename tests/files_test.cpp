// The dialogue on files whose answers the test decides: a report held by
// another run or refused otherwise (a pipe no process reads, a terminal, a
// device), a name that leads to the data file, a report lost under its
// name, and failures to empty or to cut the report. Each is what the
// program does on the system's files when that condition is real (the
// tests of errors_test.cpp make them real where the system allows); here
// they need no hard link, lock, pipe or /proc, and so run everywhere,
// under node too.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/files.h"
#include "console/keyboard.h"
#include "console/run.h"
#include "grid.h"
#include "testkit.h"

namespace eqreg {
namespace {

const std::string good_data = "d1\nd2\nd3\nMALE 4\n1 2\n2 3\n3 5\n4 4\nFEM 3\n1 1\n2 3\n3 4\n";

// Data files by name, reports written to real files of the test's own; each
// name has an identity of its own unless it is made the same as another's.
class TestFiles : public Files {
 public:
  std::map<std::string, std::string> data;              // the data files
  std::map<std::string, std::string> same_as;           // a name that leads to another's file
  std::map<std::string, platform::ReportOpen> refused;  // report names refused, and how
  std::map<std::string, std::string> written;           // report name: where its bytes went
  int empty_error = 0;
  int cut_error = 0;
  bool still = true;
  bool open_tells_same = true;  // whether the open finds a name of the data file

  std::FILE* open_data(const std::string& name) override {
    auto it = data.find(name);
    if (it == data.end()) return nullptr;
    std::FILE* f = std::tmpfile();
    std::fwrite(it->second.data(), 1, it->second.size(), f);
    std::rewind(f);
    opened_[f] = id_of(name);
    return f;
  }
  platform::FileId identity(const std::string& name) override {
    return data.count(name) + same_as.count(name) + written.count(name) > 0 ? id_of(name)
                                                                            : platform::FileId{};
  }
  platform::FileId identity(std::FILE* file) override { return opened_[file]; }
  platform::FileId keyboard_identity() override { return {}; }
  platform::Report open_report(const std::string& name, const platform::FileId& data_id) override {
    if (auto it = refused.find(name); it != refused.end()) return {it->second, nullptr, 0};
    if (open_tells_same && same(id_of(name), data_id)) {
      return {platform::ReportOpen::same_file, nullptr, 0};
    }
    const std::string path = testkit::unique_path("eqreg-files");
    written[name] = path;
    return {platform::ReportOpen::opened, std::fopen(path.c_str(), "wb"), 0};
  }
  int empty_report(std::FILE* /*file*/) override { return empty_error; }
  int cut_report(std::FILE* /*file*/) override { return cut_error; }
  bool still_named(std::FILE* /*file*/, const std::string& /*name*/) override { return still; }

  std::string report(const std::string& name) const {
    auto it = written.find(name);
    return it == written.end() ? std::string() : testkit::slurp(it->second);
  }
  ~TestFiles() override {
    for (const auto& [name, path] : written) std::remove(path.c_str());
  }

 private:
  // One identity for each name, or for the name it leads to.
  platform::FileId id_of(const std::string& name) {
    const std::string& file = same_as.count(name) > 0 ? same_as[name] : name;
    auto it = ids_.emplace(file, ids_.size() + 1).first;
    return {true, 7, it->second};
  }
  std::map<std::string, std::uint64_t> ids_;
  std::map<std::FILE*, platform::FileId> opened_;
};

struct Outcome {
  int status;
  std::vector<std::string> errors;  // the lines on standard error, "eqreg: " taken off
};

Outcome run_on(TestFiles& files, const std::string& answers) {
  const std::string typed = testkit::unique_path("eqreg-answers");
  {
    std::FILE* f = std::fopen(typed.c_str(), "wb");
    std::fwrite(answers.data(), 1, answers.size(), f);
    std::fclose(f);
  }
  std::FILE* in = std::fopen(typed.c_str(), "rb");
  std::FILE* errors = std::tmpfile();
  Grid screen;
  Keyboard keys(in);
  Console con{screen, keys, errors, false, nullptr, false, files};
  Outcome o{run(con), {}};
  std::rewind(errors);
  char line[4096];
  while (std::fgets(line, sizeof line, errors) != nullptr) {
    std::string l(line);
    if (!l.empty() && l.back() == '\n') l.pop_back();
    o.errors.push_back(l.rfind("eqreg: ", 0) == 0 ? l.substr(7) : l);
  }
  std::fclose(errors);
  std::fclose(in);
  std::remove(typed.c_str());
  return o;
}

TEST(DialogueFiles, AReportThatCannotBeWrittenIsRefusedAndAnotherNameTaken) {
  struct Case {
    platform::ReportOpen how;
    const char* why;
  };
  const Case cases[] = {
      {platform::ReportOpen::held, "it is being written by another run"},  // a lock
      {platform::ReportOpen::no_reader, "no process reads it"},            // a pipe
      {platform::ReportOpen::terminal, "it is a terminal"},
      {platform::ReportOpen::device, "it is a device"},
  };
  for (const Case& c : cases) {
    TestFiles files;
    files.data["good.dat"] = good_data;
    files.refused["r.txt"] = c.how;
    const Outcome o = run_on(files, "good.dat r.txt s.txt 4\n");
    EXPECT_EQ(o.status, 0) << c.why;
    ASSERT_FALSE(o.errors.empty()) << c.why;
    EXPECT_EQ(o.errors[0], std::string("file \"r.txt\" cannot be written: ") + c.why);
    EXPECT_EQ(files.report("r.txt"), "");
    EXPECT_EQ(testkit::lines_of(files.report("s.txt")).size(), 43u) << "the whole report";
  }
}

TEST(DialogueFiles, ANameThatLeadsToTheDataFileIsRefusedWhateverItsSpelling) {
  // A second name of the data file (a hard link, another path to it), seen
  // by its identity before the open, or by the opened file's.
  for (bool before_the_open : {true, false}) {
    TestFiles files;
    files.data["good.dat"] = good_data;
    files.same_as["hard.dat"] = "good.dat";
    files.open_tells_same = !before_the_open;
    const Outcome o = run_on(files, "good.dat hard.dat r.txt 4\n");
    EXPECT_EQ(o.status, 0);
    ASSERT_FALSE(o.errors.empty());
    EXPECT_EQ(o.errors[0], " \"hard.dat\" is input file name");
    EXPECT_EQ(testkit::lines_of(files.report("r.txt")).size(), 43u);
  }
}

TEST(DialogueFiles, AReportWhoseNameNoLongerLeadsToItIsLost) {
  TestFiles files;
  files.data["good.dat"] = good_data;
  files.still = false;
  const Outcome o = run_on(files, "good.dat r.txt 4\n");
  EXPECT_EQ(o.status, 2);
  ASSERT_EQ(o.errors.size(), 1u);
  EXPECT_EQ(o.errors[0],
            "the report \"r.txt\" was lost: its name no longer leads to the file written "
            "(deleted, moved or replaced)");
}

TEST(DialogueFiles, AFailureToEmptyOrToCutTheReportIsAWriteFailure) {
  struct Case {
    const char* what;
    int empty_error, cut_error;
  };
  for (const Case& c : {Case{"emptied", ENOSPC, 0}, Case{"cut", 0, EIO}}) {
    TestFiles files;
    files.data["good.dat"] = good_data;
    files.empty_error = c.empty_error;
    files.cut_error = c.cut_error;
    const Outcome o = run_on(files, "good.dat r.txt 4\n");
    EXPECT_EQ(o.status, 2) << c.what;
    ASSERT_FALSE(o.errors.empty()) << c.what;
    EXPECT_EQ(o.errors.back(), "the report \"r.txt\" could not be written: " +
                                   std::string(std::strerror(c.empty_error + c.cut_error)))
        << c.what;
    if (c.empty_error != 0) {
      EXPECT_EQ(files.report("r.txt"), "") << "nothing written";
    }
  }
}

}  // namespace
}  // namespace eqreg
