// Bad answers, bad data files and failing report files: the built program
// run on each with its answers piped in, and the pieces that are easier to
// reach from inside (the row-24 message, the keyboard's number reader, long
// number tokens).
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#ifdef __linux__
#include <sys/inotify.h>
#endif
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/platform.h"
#include "console/run.h"
#include "console/term.h"
#include "console/text.h"
#include "grid.h"
#include "input/tokens.h"
#include "textin.h"

#include "reports.h"
#include "testkit.h"

namespace {

using testkit::crlf;
using testkit::slurp;

namespace fs = std::filesystem;

constexpr std::size_t row_room = 64;  // columns 15 to 78 of row 24, inside the frame

#if EQREG_POSIX_SHELL
void spit(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// What a run of the program left behind.
struct Outcome {
  int status = -1;
  std::string screen;  // standard output: the dialogue's screen
  std::string errors;  // standard error
};

// The texts written in row 24 from column 15, in order, each without the two
// bells that must begin it and without its line end.
std::vector<std::string> row24_messages(const std::string& screen) {
  static const std::string at = "\x1b[24;15H";
  std::vector<std::string> found;
  for (std::size_t p = screen.find(at); p != std::string::npos; p = screen.find(at, p + 1)) {
    std::size_t from = p + at.size();
    if (screen.compare(from, 2, "\a\a") != 0) continue;  // the frame's bottom edge, not a message
    std::size_t end = screen.find('\n', from);
    if (end == std::string::npos) end = screen.size();
    found.push_back(screen.substr(from + 2, end - from - 2));
  }
  return found;
}

// Every message fits columns 15 to 78 and shows no raw control byte.
void expect_fits_row(const std::string& m) {
  EXPECT_LE(m.size(), row_room) << "message runs over the frame's corner: " << m;
  for (unsigned char c : m) {
    EXPECT_TRUE(c >= 32 && c != 127) << "raw control byte " << int(c) << " in message: " << m;
  }
}

// `shown` is `full` itself when that fits the row, otherwise a head and a tail
// of it joined by "..." that fill the row exactly.
void expect_shortened_from(const std::string& shown, const std::string& full) {
  if (full.size() <= row_room) {
    EXPECT_EQ(shown, full);
    return;
  }
  ASSERT_EQ(shown.size(), row_room) << shown;
  bool joined = false;
  for (std::size_t head = 0; head + 3 <= shown.size(); ++head) {
    std::string tail = shown.substr(head + 3);
    if (shown.compare(head, 3, "...") == 0 && full.compare(0, head, shown, 0, head) == 0 &&
        full.size() >= tail.size() &&
        full.compare(full.size() - tail.size(), tail.size(), tail) == 0) {
      joined = true;
    }
  }
  EXPECT_TRUE(joined) << "\"" << shown << "\" is not a head and a tail of \"" << full << "\"";
}

// The lines of a report; each must end with CR LF.
std::vector<std::string> report_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the report's last line has no CR LF";
      lines.push_back(text.substr(from));
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

using reports::heading;
bool is_complete_report(const std::string& text) { return reports::is_complete(text); }

const std::string described = "d1\nd2\nd3\n";
// Four and three pairs, every value positive and varying, so each choice
// gives a complete report.
const std::string good_groups = "MALE 4\n1 2\n2 3\n3 5\n4 4\nFEM 3\n1 1\n2 3\n3 4\n";
const std::string second_group = "FEM 3\n1 1\n2 3\n3 4\n";

// A fresh folder for one test, in which the program runs.
class ProgramRun : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "eqreg-errors-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  fs::path path(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, const std::string& bytes) const { spit(path(name), bytes); }
  std::string read(const std::string& name) const { return slurp(path(name)); }

  // Runs the program in the folder with `answers` piped to its keyboard;
  // `as` goes before the program's path (to run it as another user),
  // `setup` is a shell command run first in the same shell (a limit),
  // `redirect` follows the program's own redirections (to close one).
  Outcome run_with_answers(const std::string& answers, const std::string& as = "",
                           const std::string& setup = "", const std::string& redirect = "") const {
    write("answers", answers);
    std::string d = dir_.string();
    std::string cmd = "cd '" + d + "' && (" + setup + " cat answers | LC_ALL=C timeout 60 " + as +
                      " " + EQREG_COMMAND + " >'" + d + "/screen' 2>'" + d + "/errors' " +
                      redirect + ")";
    Outcome o;
    o.status = testkit::shell(cmd);
    o.screen = read("screen");
    o.errors = read("errors");
    for (const std::string& m : row24_messages(o.screen)) expect_fits_row(m);
    EXPECT_NE(o.status, 124) << "the program did not end within 60 s";
    return o;
  }

  // Runs the program on good.dat with `report` as its report name, its
  // keyboard a FIFO that the shell holds open, so that it waits at the
  // choice prompt with the report open; `before` is a shell command run
  // first, `meanwhile` one run while it waits. Then 4 is answered.
  Outcome run_held(const std::string& report, const std::string& before,
                   const std::string& meanwhile) const {
    std::string d = dir_.string();
    std::string cmd = "cd '" + d + "' && rm -f keys && mkfifo keys && { " + before +
                      "\n LC_ALL=C timeout 60 " + EQREG_COMMAND +
                      " <keys >screen 2>errors & pid=$!; exec 3>keys; printf '%s\\n' 'good.dat " +
                      report + "' >&3; n=0; until grep -aq 'Enter your choice' screen; do " +
                      "n=$((n+1)); [ $n -lt 600 ] || break; sleep 0.05; done\n" + meanwhile +
                      "\n printf '4\\n' >&3; exec 3>&-; wait $pid; echo $? >status; }";
    EXPECT_EQ(testkit::shell(cmd), 0) << cmd;
    Outcome o;
    o.status = std::atoi(read("status").c_str());
    o.screen = read("screen");
    o.errors = read("errors");
    EXPECT_NE(o.status, 124) << "the program did not end within 60 s";
    return o;
  }

  fs::path dir_;
};

// The lines of standard error, each without "eqreg: " (which it must begin
// with) and its line end.
std::vector<std::string> error_lines(const std::string& errors) {
  std::vector<std::string> lines;
  std::istringstream in(errors);
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.substr(0, 7), "eqreg: ") << line;
    lines.push_back(line.substr(std::min<std::size_t>(7, line.size())));
  }
  EXPECT_TRUE(errors.empty() || errors.back() == '\n') << errors;
  return lines;
}

// A shell word that stands for `text`, quoted.
std::string quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool completed(const Outcome& o) { return o.screen.find("Completed") != std::string::npos; }

#endif  // EQREG_POSIX_SHELL

#if EQREG_POSIX_SHELL
// ---------------------------------------------------------------------------
// The dialogue: names that cannot be used, the same file under another name,
// entries at the choice prompt, the end of keyboard input, a report that
// cannot be written.

struct DialogueCase {
  const char* name;
  std::string answers;
  int status;
  // For each row-24 message in order, texts it must contain.
  std::vector<std::vector<std::string>> messages;
  // The report that must then be complete and name this choice, or "".
  std::string report;
  int choice;
  // For a run that stops: texts standard error must contain.
  std::vector<std::string> error;
};

std::string not_found(const std::string& name) { return "file \"" + name + "\" not found"; }
std::string is_input(const std::string& name) { return " \"" + name + "\" is input file name"; }

// clang-format off
std::vector<DialogueCase> dialogue_cases() {
  const int ok = 0, stopped = 2;
  return {
    {"ReportInMissingFolder", "good.dat nodir/r.txt r.txt 4\n", ok,
     {{"\"nodir/r.txt\"", std::strerror(ENOENT)}}, "r.txt", 4, {}},
    {"ReportNameIsFolder", "good.dat sub r.txt 3\n", ok,
     {{"\"sub\"", std::strerror(EISDIR)}}, "r.txt", 3, {}},
    {"DataNameIsFolder", "sub good.dat r.txt 4\n", ok, {{not_found("sub")}}, "r.txt", 4, {}},
    {"DataNameIsEndlessDevice", "/dev/zero good.dat r.txt 4\n", ok,
     {{not_found("/dev/zero")}}, "r.txt", 4, {}},
    {"MissingDataFile", "nosuch.dat good.dat r.txt 1\n", ok,
     {{not_found("nosuch.dat")}}, "r.txt", 1, {}},
    {"DataNameAgain", "good.dat good.dat r.txt 4\n", ok, {{is_input("good.dat")}}, "r.txt", 4, {}},
    {"SameFileByDotPrefix", "good.dat ./good.dat r.txt 4\n", ok,
     {{is_input("./good.dat")}}, "r.txt", 4, {}},
    {"SameFileByFolderPrefix", "good.dat sub/../good.dat r.txt 4\n", ok,
     {{is_input("sub/../good.dat")}}, "r.txt", 4, {}},
    {"SameFileBySymbolicLink", "good.dat soft.dat r.txt 4\n", ok,
     {{is_input("soft.dat")}}, "r.txt", 4, {}},
    {"SameFileByHardLink", "hard.dat good.dat r.txt 4\n", ok,
     {{is_input("good.dat")}}, "r.txt", 4, {}},
    {"ControlBytesEscaped", "a\x01z\x7f\x1b[2J good.dat r.txt 4\n", ok,
     {{not_found("a\\x01z\\x7F\\x1B[2J")}}, "r.txt", 4, {}},
    {"ChoiceDigitsThenLetter", "good.dat r.txt 2x\n", ok, {}, "r.txt", 2, {}},
    {"ChoiceWordDiscarded", "good.dat r.txt x 3\n", ok, {{"enter 1, 2, 3 or 4"}}, "r.txt", 3, {}},
    {"ChoiceWordWithDigitsDiscardedWhole", "good.dat r.txt x1 4\n", ok, {{"enter 1, 2, 3 or 4"}}, "r.txt", 4, {}},
    {"ChoiceBeyondSixteenBits", "good.dat r.txt 65537 4\n", ok, {{"enter 1, 2, 3 or 4"}}, "r.txt", 4, {}},
    {"ChoiceFarBelowRange", "good.dat r.txt -65535 1\n", ok, {{"enter 1, 2, 3 or 4"}}, "r.txt", 1, {}},
    {"ChoiceSignAlone", "good.dat r.txt - 2\n", ok, {{"enter 1, 2, 3 or 4"}}, "r.txt", 2, {}},
    {"ChoiceWordThenInputEnds", "good.dat r.txt abc\n", stopped, {{"enter 1, 2, 3 or 4"}}, "", 0, {"transformation"}},
    {"ChoiceOutOfRangeThenInputEnds", "good.dat r.txt 5 0\n", stopped,
     {{"enter 1, 2, 3 or 4"}, {"enter 1, 2, 3 or 4"}}, "", 0,
     {"transformation"}},
    {"InputEndsAtDataName", "", stopped, {}, "", 0, {"data file"}},
    {"InputEndsAfterMissingDataFile", "nosuch.dat\n", stopped, {{not_found("nosuch.dat")}}, "", 0,
     {"data file"}},
    {"InputEndsAtReportName", "good.dat\n", stopped, {}, "", 0, {"report"}},
    {"InputEndsAtChoice", "good.dat r.txt\n", stopped, {}, "", 0, {"transformation"}},
    // The report's name is checked on the opened file too.
    {"ReportIsTheKeyboardPipe", "good.dat /dev/stdin r.txt 4\n", ok,
     {{is_input("/dev/stdin")}}, "r.txt", 4, {}},
    {"ReportIsTheKeyboardByFdPath", "good.dat /proc/self/fd/0 r.txt 4\n", ok,
     {{is_input("/proc/self/fd/0")}}, "r.txt", 4, {}},
    {"ReportIsAPipeNobodyReads", "good.dat fifo r.txt 4\n", ok,
     {{"\"fifo\"", "cannot be written: no process reads it"}}, "r.txt", 4, {}},
    // Answers are bounded, and CR LF line ends are line ends.
    {"DataNameBeyondItsBound", std::string(5000, 'n') + "x good.dat r.txt 4\n", ok,
     {{"file \"nnn", "longer than 4096 bytes"}}, "r.txt", 4, {}},
    {"ReportNameBeyondItsBound", "good.dat " + std::string(5000, 'o') + " r.txt 4\n", ok,
     {{"file \"ooo", "longer than 4096 bytes"}}, "r.txt", 4, {}},
    {"ChoiceBeyondItsBoundDropped", "good.dat r.txt " + std::string(5000, '2') + " 3\n", ok,
     {{"enter 1, 2, 3 or 4"}},
     "r.txt", 3, {}},
    {"AnswersWithCrLfLineEnds", "good.dat\r\nr.txt\r\n4\r\n", ok, {}, "r.txt", 4, {}},
    // When the answers run out after a refusal, the last one is quoted.
    {"InputEndsAfterDataRefusalQuotesIt", "nosuch.dat\n", stopped, {{not_found("nosuch.dat")}},
     "", 0, {"data file that can be read", "(last: \"nosuch.dat\", not found)"}},
    {"InputEndsAfterReportRefusalQuotesIt", "good.dat good.dat\n", stopped,
     {{is_input("good.dat")}}, "", 0,
     {"report file that can be written", "(last: \"good.dat\", is input file name)"}},
    {"InputEndsAfterUnwritableReportQuotesIt", "good.dat nodir/r.txt\n", stopped,
     {{"\"nodir/r.txt\"", std::strerror(ENOENT)}}, "", 0,
     {"(last: \"nodir/r.txt\", cannot be written: " + std::string(std::strerror(ENOENT)) + ")"}},
    {"InputEndsAfterOverlongNameQuotesItsHead", std::string(5000, 'n') + "\n", stopped,
     {{"file \"nnn", "longer than 4096 bytes"}}, "", 0,
     {"(last: \"" + std::string(40, 'n') + "...\", is longer than 4096 bytes)"}},
    {"InputEndsAfterOverlongChoiceQuotesItsHead", "good.dat r.txt " + std::string(5000, '2') + "\n",
     stopped, {{"enter 1, 2, 3 or 4"}}, "", 0,
     {"(last: \"" + std::string(40, '2') + "...\", is longer than 4096 bytes)"}},
    {"InputEndsAfterChoiceRefusalQuotesIt", "good.dat r.txt 5\n", stopped, {{"enter 1, 2, 3 or 4"}}, "", 0,
     {"transformation from 1 to 4", "(last: \"5\", not from 1 to 4)"}},
    {"InputEndsAfterChoiceWordQuotesIt", "good.dat r.txt two\n", stopped, {{"enter 1, 2, 3 or 4"}}, "", 0,
     {"(last: \"two\", not a number)"}},
    {"ReportOnFullDevice", "good.dat /dev/full 4\n", stopped, {}, "", 0,
     {"\"/dev/full\"", std::strerror(ENOSPC)}},
  };
}
// clang-format on

// Test names show the case's name rather than its bytes.
void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

// Whether a file was opened for writing while it was watched (Linux's
// inotify: a file opened for writing, then closed). Elsewhere it tells
// nothing.
class WriteWatch {
 public:
  explicit WriteWatch(const fs::path& file) {
#ifdef __linux__
    fd_ = inotify_init1(IN_NONBLOCK);
    if (fd_ >= 0) inotify_add_watch(fd_, file.c_str(), IN_CLOSE_WRITE);
#else
    (void)file;
#endif
  }
  ~WriteWatch() {
    if (fd_ >= 0) close(fd_);
  }
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;
  bool written() const {
#ifdef __linux__
    alignas(inotify_event) char buf[4096];
    return fd_ >= 0 && ::read(fd_, buf, sizeof buf) > 0;
#else
    return false;
#endif
  }

 private:
  int fd_ = -1;
};

class Dialogue : public ProgramRun, public testing::WithParamInterface<DialogueCase> {};

TEST_P(Dialogue, MessagesStatusAndReport) {
  const DialogueCase& c = GetParam();
  const std::string data = described + good_groups;
  write("good.dat", data);
  fs::create_directory(path("sub"));
  fs::create_symlink("good.dat", path("soft.dat"));
  // By the shell: the C library of the WebAssembly build makes no hard link.
  ASSERT_EQ(testkit::shell("cd '" + dir_.string() + "' && ln good.dat hard.dat && mkfifo fifo"), 0);
  WriteWatch watch(path("good.dat"));

  Outcome o = run_with_answers(c.answers);

  EXPECT_EQ(o.status, c.status) << o.errors;
  EXPECT_EQ(read("good.dat"), data) << "the data file's bytes changed";
  EXPECT_FALSE(watch.written()) << "the data file was opened for writing, whatever its name";
  std::vector<std::string> shown = row24_messages(o.screen);
  if (c.status != 0) {
    ASSERT_FALSE(shown.empty()) << "a run that stops says why in row 24";
    shown.pop_back();  // the reason for stopping, checked below
  }
  ASSERT_EQ(shown.size(), c.messages.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (const std::string& part : c.messages[i]) {
      EXPECT_NE(shown[i].find(part), std::string::npos)
          << "message " << i << ": " << shown[i] << "\nlacks: " << part;
    }
  }
  // Batch use: every message of the dialogue is on standard error too,
  // whole, one line each, in the order shown.
  std::vector<std::string> errors = error_lines(o.errors);
  ASSERT_EQ(errors.size(), shown.size() + (c.status != 0 ? 1 : 0)) << o.errors;
  for (std::size_t i = 0; i < shown.size(); ++i) expect_shortened_from(shown[i], errors[i]);
  if (c.status == 0) {
    EXPECT_TRUE(completed(o));
    std::string report = read(c.report);
    EXPECT_TRUE(is_complete_report(report));
    EXPECT_EQ(report.substr(0, crlf(heading(described, c.choice)).size()),
              crlf(heading(described, c.choice)));
  } else {
    EXPECT_FALSE(completed(o));
    for (const std::string& part : c.error) {
      EXPECT_NE(errors.back().find(part), std::string::npos) << o.errors << "lacks: " << part;
    }
    expect_shortened_from(row24_messages(o.screen).back(), errors.back());
    EXPECT_EQ(o.screen.substr(o.screen.size() - 7), "\x1b[25;1H")
        << "the cursor is left below the screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Errors, Dialogue, testing::ValuesIn(dialogue_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramRun, ChoiceEntriesDrawTheMenuOncePerAttempt) {
  write("good.dat", described + good_groups);
  // 9 is out of range, "x" does not begin a number, 70000 is beyond 16 bits:
  // the menu comes four times, the fourth answer is 2.
  Outcome o = run_with_answers("good.dat r.txt 9 x 70000\n2\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  std::size_t menus = 0;
  for (std::size_t p = o.screen.find("Enter your choice"); p != std::string::npos;
       p = o.screen.find("Enter your choice", p + 1)) {
    ++menus;
  }
  EXPECT_EQ(menus, 4u);
  EXPECT_EQ(report_lines(read("r.txt"))[10], "Transformation applied :  Y = a + b * log(X)");
}

TEST_F(ProgramRun, AnEarlierReportStaysAsItWasWhenTheRunIsAbandoned) {
  // The answers end at the choice prompt, at once or after a refused
  // choice: the run stops before the report's writing begins, and a file
  // of that name keeps its bytes; a new name stays created, empty.
  write("good.dat", described + good_groups);
  const std::string earlier = "an earlier report\r\n";
  for (const char* answers : {"good.dat keep.txt\n", "good.dat keep.txt abc\n"}) {
    write("keep.txt", earlier);
    Outcome o = run_with_answers(answers);
    EXPECT_EQ(o.status, 2) << answers;
    EXPECT_EQ(read("keep.txt"), earlier) << answers;
  }
  Outcome o = run_with_answers("good.dat new.txt 0\n");
  EXPECT_EQ(o.status, 2);
  ASSERT_TRUE(fs::exists(path("new.txt")));
  EXPECT_EQ(read("new.txt"), "");
  // Once the choice is made, the report is written from its start.
  write("keep.txt", std::string(5000, 'x'));
  o = run_with_answers("good.dat keep.txt 4\n");
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_TRUE(is_complete_report(read("keep.txt")));
}

TEST_F(ProgramRun, DataAfterTheLastPairAreNotedAndChangeNothing) {
  // What follows the second group's last pair is named on standard error
  // below the screen, and the status and the report are those of the data
  // without it.
  write("good.dat", described + good_groups);
  write("extra.dat", described + good_groups + "\n4 5\n");
  Outcome plain = run_with_answers("good.dat r.txt 4\n");
  ASSERT_EQ(plain.status, 0) << plain.errors;
  EXPECT_EQ(plain.errors, "");
  const std::string report = read("r.txt");
  Outcome o = run_with_answers("extra.dat r.txt 4\n");
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(read("r.txt"), report);
  EXPECT_EQ(o.errors,
            "eqreg: note: line 14: the data file goes on after the second group's last pair, "
            "from \"4\"; nothing from there on is read (is a count too small?)\n");
  EXPECT_NE(o.screen.find("Completed"), std::string::npos);
}

TEST_F(ProgramRun, RefusedSameFileIsNeverOpenedForWriting) {
  // Every other spelling of the data file is refused, then the run goes on
  // and the data file still holds all its pairs.
  const std::string data = described + good_groups;
  write("good.dat", data);
  fs::create_directory(path("sub"));
  fs::create_symlink("../good.dat", path("sub/back.dat"));
  std::string absolute = path("good.dat").string();
  Outcome o = run_with_answers("good.dat " + absolute + " sub/back.dat .//good.dat r.txt 4\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  std::vector<std::string> shown = row24_messages(o.screen);
  ASSERT_EQ(shown.size(), 3u);
  expect_shortened_from(shown[0], is_input(absolute));
  EXPECT_EQ(shown[1], is_input("sub/back.dat"));
  EXPECT_EQ(shown[2], is_input(".//good.dat"));
  EXPECT_EQ(read("good.dat"), data);
  EXPECT_TRUE(is_complete_report(read("r.txt")));
}

TEST_F(ProgramRun, ReportReachingTheDataFileByAnotherPathIsRefused) {
  // The program's descriptor 3 is its data file once every other one above
  // standard error is closed; a bind mount (root only, in a mount namespace
  // of its own) is the same file under another name.
  const std::string data = described + good_groups;
  write("good.dat", data);
  write("bound.dat", "");
  bool bind = geteuid() == 0 && std::system("unshare -m true 2>/dev/null") == 0;
  std::string answers =
      "good.dat /proc/self/fd/3 " + std::string(bind ? "bound.dat " : "") + "r.txt 4\n";
  std::string setup =
      bind ? "unshare -m sh -c 'mount --bind good.dat bound.dat && exec \"$0\" \"$@\"' " : "";
  Outcome o = run_with_answers(answers, setup, "", "3<&- 4<&- 5<&- 6<&- 7<&- 8<&- 9<&-");
  ASSERT_EQ(o.status, 0) << o.errors;
  std::vector<std::string> shown = row24_messages(o.screen);
  ASSERT_EQ(shown.size(), bind ? 2u : 1u) << o.errors;
  EXPECT_EQ(shown[0], is_input("/proc/self/fd/3"));
  if (bind) {
    EXPECT_EQ(shown[1], is_input("bound.dat"));
  }
  EXPECT_EQ(read("good.dat"), data);
  EXPECT_TRUE(is_complete_report(read("r.txt")));
  if (!bind)
    GTEST_SKIP() << "the bind mount needs root and a mount namespace; only the "
                    "descriptor path was tried";
}

std::string pairs(int n);

// Runs the program (all the words of its command: an emulator's too) with
// a file-size limit of 1024 bytes (set in the child by prlimit, in bytes
// whatever the shell), its screen passed on by a pipe
// so that the limit does not cut the screen short; its exit status is left
// in the file "status".
const std::string file_size_limit =
    "sh -c '{ prlimit --fsize=1024:1024 \"$0\" \"$@\"; echo $? >status; } | cat'";

TEST_F(ProgramRun, ReportBeyondTheFileSizeLimitIsAWriteFailure) {
  // A limit of 1024 bytes: the heading fits, the tables do not. The run
  // says so and ends with status 2 instead of a signal.
  write("good.dat", described + good_groups);
  Outcome o = run_with_answers("good.dat r.txt 4\n", file_size_limit);
  EXPECT_EQ(read("status"), "2\n") << o.errors;
  EXPECT_FALSE(completed(o));
  std::vector<std::string> errors = error_lines(o.errors);
  ASSERT_EQ(errors.size(), 1u) << o.errors;
  EXPECT_NE(errors[0].find("the report \"r.txt\" could not be written: " +
                           std::string(std::strerror(EFBIG))),
            std::string::npos)
      << errors[0];
}

TEST_F(ProgramRun, RefusedDataAndAFailedReportAreBothSaid) {
  // A description line of 800 bytes: the heading's 950 bytes fit the
  // limit of 1024, the refusal line that follows does not.
  std::string data = std::string(800, 'd') + "\nd2\nd3\nMALE 3\n1 2\n2 3\n";
  write("bad.dat", data);
  Outcome o = run_with_answers("bad.dat r.txt 4\n", file_size_limit);
  EXPECT_EQ(read("status"), "2\n") << o.errors;
  std::vector<std::string> errors = error_lines(o.errors);
  ASSERT_EQ(errors.size(), 2u) << o.errors;
  EXPECT_NE(errors[0].find("pair 3"), std::string::npos) << "the data refusal first";
  EXPECT_NE(errors[1].find("could not be written"), std::string::npos) << "then the failure";
  std::vector<std::string> shown = row24_messages(o.screen);
  ASSERT_EQ(shown.size(), 1u);
  expect_shortened_from(shown[0], errors[0]);
  EXPECT_EQ(read("bad.dat"), data);
}

TEST_F(ProgramRun, ReportOnAFullDeviceStopsBeforeTheDataAreRead) {
  // The heading is sent before any pair is read: the failure is found
  // there, and no refusal of the (broken) data set follows it.
  write("bad.dat", described + "MALE 3\n1 2\n");
  Outcome o = run_with_answers("bad.dat /dev/full 4\n");
  EXPECT_EQ(o.status, 2) << o.errors;
  std::vector<std::string> errors = error_lines(o.errors);
  ASSERT_EQ(errors.size(), 1u) << o.errors;
  EXPECT_NE(errors[0].find(std::strerror(ENOSPC)), std::string::npos) << errors[0];
}

TEST_F(ProgramRun, ReportOnAFullFileSystemIsAWriteFailure) {
  // A file system of one page (root only, in a mount namespace of its own);
  // a description line of 16 KB cannot be copied into it.
  if (geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "a tiny file system needs root and a mount namespace";
  }
  fs::create_directory(path("tiny"));
  const std::string data = std::string(16384, 'd') + "\n" + "d2\nd3\n" + good_groups;
  write("good.dat", data);
  Outcome o = run_with_answers(
      "good.dat tiny/r.txt 4\n",
      "unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs tiny && exec \"$0\" \"$@\"' ");
  EXPECT_EQ(o.status, 2) << o.errors;
  std::vector<std::string> errors = error_lines(o.errors);
  ASSERT_EQ(errors.size(), 1u) << o.errors;
  EXPECT_NE(
      errors[0].find("\"tiny/r.txt\" could not be written: " + std::string(std::strerror(ENOSPC))),
      std::string::npos)
      << errors[0];
  EXPECT_EQ(read("good.dat"), data);
}

TEST_F(ProgramRun, ClosedStandardStreamsAreNotTakenByFiles) {
  // With standard error closed, the report would become descriptor 2 and
  // receive the math library's line; with output closed, descriptor 1.
  write("zero.dat", described + "MALE 3\n0 2\n2 3\n3 5\n" + second_group);
  for (const char* closed : {"2>&-", ">&-", "<&- 0<answers >&- 2>&-"}) {
    std::error_code ec;
    fs::remove(path("r.txt"), ec);
    Outcome o = run_with_answers("zero.dat r.txt 1\n", "", "", closed);
    EXPECT_EQ(o.status, 1) << closed;
    std::string report = read("r.txt");
    EXPECT_EQ(report.find("log:"), std::string::npos) << closed << ": " << report;
    EXPECT_EQ(report.find("\x1b"), std::string::npos) << closed << ": the screen went into it";
    EXPECT_NE(report.find("Analysis not carried out"), std::string::npos) << closed;
  }
}

TEST_F(ProgramRun, SignalsLeaveTheCursorBelowTheScreen) {
  // The program waits at the data file's prompt; a termination request or a
  // hang-up ends it with that signal, the cursor put on row 25 first.
  // A quit (Ctrl-\) is met as they are; it leaves no core file here. (The
  // shell starts a job in the background with quits ignored: env gives the
  // program the default action back.)
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    std::string d = dir_.string();
    // The keyboard is a FIFO held open by the shell, so the program waits
    // for an answer and the shell waits for the program alone.
    std::string cmd = "cd '" + d + "' && ulimit -c 0 && rm -f keys && mkfifo keys && { " +
                      "env --default-signal=QUIT " + EQREG_COMMAND +
                      " <keys >screen 2>errors & pid=$!; exec 3>keys; sleep 0.5; kill -" +
                      std::to_string(sig) + " $pid; wait $pid; echo $? >status; exec 3>&-; }";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(read("status"), std::to_string(128 + sig) + "\n") << "signal " << sig;
    std::string screen = read("screen");
    ASSERT_GE(screen.size(), 7u);
    EXPECT_EQ(screen.substr(screen.size() - 7), "\x1b[25;1H") << "signal " << sig;
    EXPECT_NE(screen.find("Enter the data file name"), std::string::npos)
        << "what was drawn before is sent first";
  }
}

TEST_F(ProgramRun, KeyboardInNonBlockingModeIsWaitedFor) {
  // The answers come through a pipe left in non-blocking mode, half a
  // second after the start: a read that finds nothing yet is not the end.
  write("good.dat", described + good_groups);
  const std::string program = std::string("LC_ALL=C timeout 60 ") + EQREG_COMMAND;
  const std::string cmd =
      "cd '" + dir_.string() + "' && (sleep 0.5; printf 'good.dat r.txt 4\\n') | python3 -c " +
      quoted(
          "import os, sys; os.set_blocking(0, False); os.execvp('sh', ['sh', '-c', sys.argv[1]])") +
      " " + quoted(program + " >screen 2>errors");
  ASSERT_EQ(testkit::shell(cmd), 0) << read("errors");
  EXPECT_EQ(read("errors"), "");
  EXPECT_TRUE(is_complete_report(read("r.txt")));
}

#ifndef __EMSCRIPTEN__
TEST_F(ProgramRun, EveryAllocationFailureEndsAsTheMemoryRanOut) {
  // Under a limit of the address space, from one the run needs down to one
  // under which the program cannot even be loaded, KB by KB near the edge:
  // each run completes, or says that the memory ran out (status 2, the
  // cursor below the screen), and never aborts. Near the edge the C++
  // library could not set aside its room for exceptions at the start.
  write("good.dat", described + good_groups);
  auto outcome = [&](int kb) {
    return run_with_answers("good.dat r.txt 4\n", "", "ulimit -v " + std::to_string(kb) + ";");
  };
  if (outcome(65536).status != 0) GTEST_SKIP() << "the program needs more than 64 MB here";
  int kb = 65536, said = 0;
  for (int step = 4096; step >= 1;) {
    const int next = kb - step;
    Outcome o;
    // Not loaded (the dynamic loader's own message): on down from the last
    // limit that loaded, in smaller steps.
    if (next <= 0 || (o = outcome(next)).status == 127) {
      step /= 8;
      continue;
    }
    kb = next;
    SCOPED_TRACE("ulimit -v " + std::to_string(kb));
    if (o.status == 0) {
      EXPECT_TRUE(is_complete_report(read("r.txt")));
      continue;
    }
    ASSERT_EQ(o.status, 2) << o.errors;
    EXPECT_NE(o.errors.find("eqreg: the memory ran out\n"), std::string::npos) << o.errors;
    ASSERT_GE(o.screen.size(), 7u);
    EXPECT_EQ(o.screen.substr(o.screen.size() - 7), "\x1b[25;1H");
    ++said;
  }
  EXPECT_GT(said, 0) << "no limit between the loader's and the run's own needs was met";
}
#endif

TEST_F(ProgramRun, ASignalIgnoredAtTheStartStaysIgnored) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "node sets every signal back to its default when it starts: a program "
                  "under node cannot know which were ignored";
#endif
  // Started as nohup starts it, with hang-ups ignored: a hang-up at the
  // choice prompt changes nothing, and the run completes.
  write("good.dat", described + good_groups);
  const std::string cmd =
      "cd '" + dir_.string() + "' && rm -f keys && mkfifo keys && { trap '' " + "HUP; LC_ALL=C " +
      EQREG_COMMAND + " <keys >screen 2>errors & pid=$!; exec 3>keys; printf 'good.dat " +
      "r.txt\\n' >&3; n=0; until grep -aq 'Enter your choice' screen; do " +
      "n=$((n+1)); [ $n -lt 600 ] || break; sleep 0.05; done; kill -HUP " +
      "$pid; sleep 0.3; printf '4\\n' >&3; exec 3>&-; wait $pid; echo $? " + ">status; }";
  ASSERT_EQ(testkit::shell(cmd), 0);
  EXPECT_EQ(read("status"), "0\n") << read("errors");
  EXPECT_TRUE(is_complete_report(read("r.txt")));
}

TEST_F(ProgramRun, CountsTotallingTheLimitAreAccepted) {
  write("full.dat", described + "MALE 16384\n" + pairs(16384) + "FEM 16383\n" + pairs(16383));
  Outcome o = run_with_answers("full.dat r.txt 4\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  std::vector<std::string> lines = report_lines(read("r.txt"));
  ASSERT_EQ(lines.size(), 43u);
  EXPECT_EQ(lines[29].substr(0, 12), "W + B  32766") << "totn - 1 of 32767 pairs";
}

TEST_F(ProgramRun, LongNamesAreTakenAndUsedWhole) {
  // Names far beyond 13 characters, in folders whose path is longer than
  // a row: the missing one is shown shortened, the real ones are used as
  // typed.
  const std::string data = described + good_groups;
  std::string folder = std::string(120, 'f') + "/" + std::string(120, 'g');
  fs::create_directories(path(folder));
  std::string in = folder + "/" + std::string(200, 'i') + ".dat";
  std::string out = folder + "/" + std::string(200, 'o') + ".txt";
  write(in, data);
  std::string missing = std::string(150, 'A') + std::string(150, 'B');
  Outcome o = run_with_answers(missing + " " + in + " " + in + " " + out + " 4\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  std::vector<std::string> shown = row24_messages(o.screen);
  ASSERT_EQ(shown.size(), 2u);
  expect_shortened_from(shown[0], not_found(missing));
  EXPECT_EQ(shown[0].substr(0, 7), "file \"A");
  EXPECT_EQ(shown[0].substr(shown[0].size() - 12), "B\" not found");
  expect_shortened_from(shown[1], is_input(in));
  EXPECT_EQ(read(in), data);
  EXPECT_TRUE(is_complete_report(read(out)));
}

TEST_F(ProgramRun, NamesBeyondTheSystemsLimitAreRefusedNotCut) {
  // A part of a path longer than 255 bytes names no file: the data file is
  // not found and the report cannot be written, though a file of its first
  // 255 bytes exists (and is left as it is).
  write("good.dat", described + good_groups);
  const std::string name(300, 'a');
  write(name.substr(0, 255), "old");
  Outcome o = run_with_answers(name + " good.dat " + name + " r.txt 4\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  std::vector<std::string> shown = row24_messages(o.screen);
  ASSERT_EQ(shown.size(), 2u) << o.errors;
  expect_shortened_from(shown[0], not_found(name));
  expect_shortened_from(shown[1],
                        "file \"" + name + "\" cannot be written: " + std::strerror(ENAMETOOLONG));
  EXPECT_EQ(read(name.substr(0, 255)), "old");
  EXPECT_TRUE(is_complete_report(read("r.txt")));
}

TEST_F(ProgramRun, NamesThatAreNotUtf8AreUsedAsTypedOrRefused) {
  // Bytes that are not UTF-8 in a report's name: the report is the file of
  // exactly those bytes, or the name is refused; no file of another name
  // is ever made or written.
  write("good.dat", described + good_groups);
  for (const std::string bad : {"r\x9b.txt", "r\xff.txt", "\xe9t\xe9.txt"}) {
    SCOPED_TRACE(testkit::crlf(bad));
    Outcome o = run_with_answers("good.dat " + bad + " r.txt 4\n");
    ASSERT_EQ(o.status, 0) << o.errors;
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string f = e.path().filename().string();
      if (f != "good.dat" && f != "answers" && f != "screen" && f != "errors") made.push_back(f);
    }
    ASSERT_EQ(made.size(), 1u) << "one report, under one name";
    if (made[0] == bad) {
      // The name taken, "r.txt" then meets the choice, which asks again.
      EXPECT_EQ(row24_messages(o.screen), std::vector<std::string>{"enter 1, 2, 3 or 4"})
          << o.errors;
    } else {
      EXPECT_EQ(made[0], "r.txt");
      std::vector<std::string> shown = row24_messages(o.screen);
      ASSERT_EQ(shown.size(), 1u) << o.errors;
      EXPECT_NE(shown[0].find("cannot be written"), std::string::npos) << shown[0];
    }
    EXPECT_TRUE(is_complete_report(read(made[0])));
    fs::remove(path(made[0]));
  }
  // A data file's name: the file of those bytes is read, or none is.
  write("d\xff.dat", described + good_groups);
  Outcome o = run_with_answers("d\xff.dat r.txt 4\n");
  if (o.status == 0) {
    EXPECT_TRUE(is_complete_report(read("r.txt")));
  } else {
    EXPECT_EQ(o.status, 2) << o.errors;
    EXPECT_FALSE(fs::exists(path("r.txt")));
  }
}

TEST_F(ProgramRun, TerminalsAreRefusedAsTheReport) {
  // In a terminal of its own (script): the terminal by its name, and
  // standard output by its name while it is the terminal.
  if (std::system("script -qec true /dev/null >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "script (util-linux) is needed for a terminal";
  }
  write("good.dat", described + good_groups);
  struct Case {
    const char* report;
    const char* screen;  // where standard output goes, in the terminal
  };
  for (const Case c : {Case{"/dev/tty", ">screen"}, Case{"/dev/stdout", ""}}) {
    SCOPED_TRACE(c.report);
    fs::remove(path("r.txt"));
    write("answers", "good.dat " + std::string(c.report) + " r.txt 4\n");
    const std::string inner =
        std::string("LC_ALL=C timeout 60 ") + EQREG_COMMAND + " <answers 2>errors " + c.screen;
    ASSERT_EQ(testkit::shell("cd '" + dir_.string() + "' && script -qec " + quoted(inner) +
                             " /dev/null >/dev/null"),
              0)
        << read("errors");
    EXPECT_EQ(read("errors"), "eqreg: file \"" + std::string(c.report) +
                                  "\" cannot be written: it is a terminal\n");
    EXPECT_TRUE(is_complete_report(read("r.txt")));
  }
}

TEST_F(ProgramRun, SignalsEndTheRunWhereItWaitsOnAPipe) {
  // The data file or the report is a named pipe on which the run waits: a
  // pipe no process writes yet (the open waits), one whose writer stays
  // silent, data fed slowly, and a report whose reader does not read (a
  // description line of 600 KB fills the pipe). A signal one second in
  // ends the run there, with that signal, the cursor below the screen.
  const std::string big = std::string(600000, 'd') + "\nd2\nd3\n" + good_groups;
  write("good.dat", described + good_groups);
  write("big.dat", big);
  struct Case {
    const char* what;
    const char* answers;
    const char* other_end;  // the shell's command at the pipe's other end
    int sig;
  };
  const Case cases[] = {
      {"a data pipe without a writer", "pipe r.txt 4", "sleep 3", SIGINT},
      {"a silent writer", "pipe r.txt 4", "sleep 3 >pipe", SIGTERM},
      {"data fed slowly", "pipe r.txt 4",
       "{ head -c 12 good.dat; sleep 3; cat good.dat; } >pipe 2>/dev/null", SIGHUP},
      {"a reader that does not read", "big.dat pipe 4", "sleep 3 <pipe", SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string cmd = "cd '" + dir_.string() + "' && ulimit -c 0 && rm -f pipe && " +
                            "mkfifo pipe && { " + c.other_end + " & } && " + "printf '%s\\n' '" +
                            c.answers + "' >answers && { " +
                            "env --default-signal=INT,QUIT timeout 60 " + EQREG_COMMAND +
                            " <answers >screen 2>errors & pid=$!; sleep 1; kill -" +
                            std::to_string(c.sig) + " $pid; wait $pid; echo $? >status; }";
    ASSERT_EQ(testkit::shell(cmd), 0);
    EXPECT_EQ(read("status"), std::to_string(128 + c.sig) + "\n") << read("errors");
    const std::string screen = read("screen");
    ASSERT_GE(screen.size(), 7u);
    EXPECT_EQ(screen.substr(screen.size() - 7), "\x1b[25;1H");
  }
}

TEST_F(ProgramRun, ReportInFolderWithoutWritePermission) {
  // Root ignores permission bits, so a root run drops to user nobody.
  std::string as;
  if (geteuid() == 0) {
    as = "setpriv --reuid=nobody --regid=nogroup --clear-groups";
    std::string probe = as + " test -x '" + EQREG_BINARY + "' && " + as + " test -r '" +
                        path("").string() + "' 2>/dev/null";
    if (std::system(probe.c_str()) != 0) {
      GTEST_SKIP() << "running as root, and cannot run the program as user nobody "
                      "(no setpriv, no such user, or the build folder is closed to it), "
                      "so write permission cannot be denied";
    }
  }
  const std::string data = described + good_groups;
  write("good.dat", data);
  fs::permissions(path("good.dat"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  write("readonly.txt", "keep\n");
  fs::permissions(path("readonly.txt"), fs::perms::owner_read | fs::perms::others_read);
  fs::create_directory(path("locked"));
  fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(path("open"));
  fs::permissions(path("open"), fs::perms::all);

  Outcome o = run_with_answers("good.dat locked/r.txt readonly.txt open/r.txt 1\n", as);
  ASSERT_EQ(o.status, 0) << o.errors;
  std::vector<std::string> shown = row24_messages(o.screen);
  ASSERT_EQ(shown.size(), 2u);
  const char* names[] = {"\"locked/r.txt\"", "\"readonly.txt\""};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(shown[i].find(names[i]), std::string::npos) << shown[i];
    EXPECT_NE(shown[i].find(std::strerror(EACCES)), std::string::npos) << shown[i];
  }
  EXPECT_FALSE(fs::exists(path("locked/r.txt")));
  EXPECT_EQ(read("readonly.txt"), "keep\n");
  EXPECT_TRUE(is_complete_report(read("open/r.txt")));
}

// ---------------------------------------------------------------------------
// A report while its run waits at the choice prompt: another run, another
// writer, or someone who deletes or replaces it meanwhile.

// A second run, in the folder, with its answers piped in; its outcome in
// files ending in "2".
std::string second_run(const std::string& answers) {
  return "printf '%s\\n' '" + answers + "' | LC_ALL=C timeout 60 " + EQREG_COMMAND +
         " >screen2 2>errors2; echo $? >status2";
}

TEST_F(ProgramRun, ReportHeldByAnotherRunIsRefusedAndCutToItsLength) {
  // While the first run waits, a writer appends 100000 bytes to its report
  // and a second run names it: the second is refused and leaves the file
  // as it is; the first run's report is cut to what it wrote.
  write("good.dat", described + good_groups);
  Outcome o = run_held("r.txt", "",
                       "head -c 100000 /dev/zero | tr '\\0' x >>r.txt; " +
                           second_run("good.dat r.txt r2.txt 4") + "; wc -c <r.txt >during");
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(read("status2"), "0\n") << read("errors2");
  std::vector<std::string> shown = row24_messages(read("screen2"));
  ASSERT_EQ(shown.size(), 1u) << read("errors2");
  expect_shortened_from(shown[0],
                        "file \"r.txt\" cannot be written: it is being written by another run");
  EXPECT_EQ(std::atoi(read("during").c_str()), 100000) << "the second run emptied nothing";
  EXPECT_TRUE(is_complete_report(read("r2.txt")));
  EXPECT_TRUE(is_complete_report(read("r.txt"))) << "the other writer's bytes are cut off";
}

TEST_F(ProgramRun, ReportOfARunKilledOutrightIsNotHeld) {
  // A run that was killed (SIGKILL: no handler runs) while it held the
  // report keeps no later run from it; a run ended by a signal, and one
  // that completes, leave nothing beside the report.
  write("good.dat", described + good_groups);
  const std::string d = dir_.string();
  for (int sig : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    const std::string cmd =
        "cd '" + d + "' && rm -f keys && mkfifo keys && { LC_ALL=C timeout 60 " + EQREG_COMMAND +
        " <keys >screen 2>errors & pid=$!; exec 3>keys; printf 'good.dat r.txt\\n' >&3; n=0; " +
        "until grep -aq 'Enter your choice' screen; do n=$((n+1)); [ $n -lt 600 ] || break; " +
        "sleep 0.05; done; kill -" + std::to_string(sig) +
        " $pid; wait $pid; exec 3>&-; rm keys; }";
    ASSERT_EQ(testkit::shell(cmd), 0);
    Outcome o = run_with_answers("good.dat r.txt 4\n");
    EXPECT_EQ(o.status, 0) << o.errors;
    EXPECT_TRUE(row24_messages(o.screen).empty()) << o.errors;
    EXPECT_TRUE(is_complete_report(read("r.txt")));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"answers", "errors", "good.dat", "r.txt", "screen"}));
  }
}

TEST_F(ProgramRun, NullDeviceAndPipesAreNotHeld) {
  // Two runs at once on the null device, and on one named pipe with one
  // reader: neither is refused, and the pipe's reader gets both reports.
  write("good.dat", described + good_groups);
  Outcome o = run_held("/dev/null", "", second_run("good.dat /dev/null 4"));
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(read("status2"), "0\n") << read("errors2");
  EXPECT_TRUE(row24_messages(read("screen2")).empty()) << read("errors2");

  // The shell holds the pipe open for reading too, so that the first run
  // never meets it without a reader; cat reads both reports.
  o = run_held("out", "mkfifo out && exec 4<>out && { cat out >got 4<&- & }",
               second_run("good.dat out 4"));
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(read("status2"), "0\n") << read("errors2");
  EXPECT_TRUE(row24_messages(read("screen2")).empty()) << read("errors2");
  for (int i = 0; i < 100 && testkit::lines_of(read("got")).size() < 86; ++i) usleep(50000);
  EXPECT_EQ(testkit::lines_of(read("got")).size(), 86u) << "two whole reports";
}

TEST_F(ProgramRun, ReportNameMustStillLeadToTheReport) {
  struct Case {
    const char* what;
    const char* report;
    const char* before;
    const char* meanwhile;
    bool kept;
    const char* left;  // what the report's name then holds, if it is looked at
  };
  const Case cases[] = {
      {"deleted", "r.txt", "", "rm r.txt", false, nullptr},
      {"replaced by another file", "r.txt", "", "printf other >o.txt && mv o.txt r.txt", false,
       "other"},
      {"moved away", "r.txt", "", "mv r.txt moved.txt", false, nullptr},
      {"its folder removed", "sub/r.txt", "mkdir sub", "rm -r sub", false, nullptr},
      // The file written keeps a link through its second name, but its
      // first one, the report's, leads elsewhere.
      {"given a second name, then its first replaced", "r.txt", "",
       "ln r.txt also.txt && printf other >o.txt && mv o.txt r.txt", false, "other"},
      {"given a second name", "r.txt", "", "ln r.txt also.txt", true, nullptr},
      {"named by a symbolic link", "link.txt", "ln -s r.txt link.txt", "", true, nullptr},
  };
  write("good.dat", described + good_groups);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::shell("cd '" + path("").string() + "' && rm -rf r.txt o.txt moved.txt also.txt " +
                   "link.txt sub");
    Outcome o = run_held(c.report, c.before, c.meanwhile);
    std::vector<std::string> errors = error_lines(o.errors);
    if (c.kept) {
      EXPECT_EQ(o.status, 0) << o.errors;
      EXPECT_TRUE(completed(o));
      EXPECT_TRUE(is_complete_report(read(c.report)));
      continue;
    }
    if (c.left != nullptr) {
      EXPECT_EQ(read(c.report), c.left) << "the file put in the report's place is left alone";
    }
    EXPECT_EQ(o.status, 2);
    EXPECT_FALSE(completed(o));
    ASSERT_EQ(errors.size(), 1u) << o.errors;
    EXPECT_EQ(errors[0], "the report \"" + std::string(c.report) +
                             "\" was lost: its name no longer leads to the file written "
                             "(deleted, moved or replaced)");
    std::vector<std::string> shown = row24_messages(o.screen);
    ASSERT_FALSE(shown.empty());
    expect_shortened_from(shown.back(), errors[0]);
    EXPECT_EQ(o.screen.substr(o.screen.size() - 7), "\x1b[25;1H");
  }
}

// ---------------------------------------------------------------------------
// Data files that break the format or the limits of the analysis.

struct DataCase {
  const char* name;  // named for the fault the file shows
  std::string bytes;
  int choice;
  std::vector<std::string> parts;  // what the message must say
  std::string math = "";           // the math library's lines, which come first
};

std::string pairs(int n) {
  // X = i, Y = i*i mod 7 + 1: both vary, all positive.
  std::string s;
  for (int i = 1; i <= n; ++i) s += std::to_string(i) + " " + std::to_string(i * i % 7 + 1) + "\n";
  return s;
}

// clang-format off
std::vector<DataCase> data_cases() {
  const std::string& d = described;
  const std::string g2 = second_group;
  const std::string male3 = "MALE 3\n1 2\n2 3\n3 5\n";  // lines 4 to 7
  return {
    // Names and counts.
    {"NoGroupName", d, 4, {"line 3", "first group", "expected", "name", "end of the file"}},
    {"NoCount", d + "MALE\n", 4,
     {"line 4", "group \"MALE\"", "expected", "count", "end of the file"}},
    {"CountIsWord", d + "MALE many\n1 2\n", 4,
     {"line 4", "group \"MALE\"", "expected", "count", "found \"many\""}},
    {"CountIsSignAlone", d + "MALE\n+ 3\n1 2\n", 4,
     {"line 5", "group \"MALE\"", "expected", "count", "found \"+\""}},
    {"CountTwo", d + "MALE 2\n1 2\n2 3\n" + g2, 4,
     {"line 4", "group \"MALE\"", "count", " 2", "3"}},
    {"CountZero", d + "MALE 0\n" + g2, 4, {"line 4", "group \"MALE\"", "count", " 0", "3"}},
    {"CountNegative", d + "MALE -5\n1 2\n", 4, {"line 4", "group \"MALE\"", "count", "-5", "3"}},
    {"CountHugeNegative", d + "MALE -123456789012345678901234567890\n1 2\n", 4,
     {"line 4", "group \"MALE\"", "count", "negative", "3"}},
    {"CountAboveLimit", d + "MALE 32768\n1 2\n", 4, {"line 4", "group \"MALE\"", "count", "32767"}},
    {"CountHuge", d + "MALE 123456789012345678901234567890\n1 2\n", 4,
     {"line 4", "group \"MALE\"", "count", "32767"}},
    {"CountsTotalAboveLimit", d + "MALE 16384\n" + pairs(16384) + "FEM 16384\n1 2\n", 4,
     {"line 16389", "group \"FEM\"", "32768", "32767"}},
    {"SecondCountIsWord", d + male3 + "FEM three\n", 4,
     {"line 8", "group \"FEM\"", "expected", "count", "found \"three\""}},
    {"GroupNameSevenBytes", d + "FEMALES 3\n1 2\n", 4,
     {"line 4", "first group", "\"FEMALES\"", "6"}},
    // Six letters in seven bytes: the limit is in bytes, and so is the message.
    // (Under the C locale the C1 byte 0x84 is shown escaped.)
    {"GroupNameOfSixLettersInSevenBytes", d + "M\xc3\x84NNER 3\n1 2\n", 4,
     {"line 4", "first group", "\"M\xc3\\x84NNER\" has 7 bytes", "at most 6 bytes"}},
    // A count of 3.5 is 3, and ".5" the first X; the pairs then end one
    // token early, so "6" is taken for the second group's name.
    {"CountWrittenAsDecimalThenRefused", d + "A 3.5 1 2 3 4 5 6\nB 3 1 1 2 2 3 4\n", 4,
     {"line 5", "group \"6\"", "found \"B\"",
      "(the count \"3.5\" was read as 3 and \".5\" as the first X)"}},
    // The note holds for a refusal after the reading too: here the
    // squares of the deviations of X (1e-201, 2e-200 and 3e-200) fall
    // below the range of a double.
    {"CountWrittenAsDecimalThenRefusedByTheSums",
     d + "MALE 3.1e-201 1 2e-200 3 3e-200 2\n" + g2, 4,
     {"group \"MALE\"", "X", "below the normal range",
      "(the count \"3.1e-201\" was read as 3 and \".1e-201\" as the first X)"}},
    {"CountWrittenWithExponentThenRefused", d + "MALE 4e0\n1 2\n", 4,
     {"line 4", "pair 1", "expected a number for X", "found \"e0\"",
      "(the count \"4e0\" was read as 4 and \"e0\" as the first X)"}},
    {"SecondGroupNameTooLong", d + male3 + "FEMALE1 3\n1 1\n", 4,
     {"line 8", "second group", "\"FEMALE1\"", "6"}},
    {"GroupNameHuge", d + std::string(100000, 'N') + " 3\n1 2\n", 4,
     {"line 4", "first group", "\"NNNNNN", "6"}},
    {"NoSecondGroup", d + male3, 4,
     {"line 7", "second group", "expected", "name", "end of the file"}},
    // Values.
    {"ValueInf", d + "MALE 3\ninf 2\n", 4,
     {"line 5", "group \"MALE\"", "pair 1", "expected a number for X", "found \"inf\""}},
    {"ValueNan", d + "MALE 3\n1 nan\n", 4,
     {"line 5", "group \"MALE\"", "pair 1", "expected a number for Y", "found \"nan\""}},
    // A value or a count that the next characters run into, with no white
    // space between: the token ends where the number form does, and the
    // refusal says what was read of the whole and what was left.
    {"ValueHexFloat", d + "MALE 3\n0x1p3 2\n", 4,
     {"line 5: group \"MALE\", pair 1: X was read as \"0\" from \"0x1p3\", "
      "and \"x1p3\" is not a number for Y"}},
    {"ValueExponentWithoutDigits", d + "MALE 3\n1e 2\n", 4,
     {"pair 1: X was read as \"1\" from \"1e\", and \"e\" is not a number for Y"}},
    {"ValueWithLetterAfterExponent", d + "MALE 3\n1.5e3x 2\n", 4,
     {"pair 1: X was read as \"1.5e3\" from \"1.5e3x\", and \"x\" is not a number for Y"}},
    {"ValueWithDigitSeparator", d + "MALE 3\n1_000 2\n", 4,
     {"pair 1: X was read as \"1\" from \"1_000\", and \"_000\" is not a number for Y"}},
    {"ValueXWithDecimalComma", d + "MALE 3\n1,5 2\n", 4,
     {"pair 1: X was read as \"1\" from \"1,5\", and \",5\" is not a number for Y"}},
    // "2 1,5" is pair 3 with Y = 1; pair 4 then fails at ",5".
    {"ValueDecimalComma", d + "\n\n\n\n\n\n\nMALE 5\n1 2\n3 4\n2 1,5\n6 7\n" + g2, 4,
     {"line 14: group \"MALE\", pair 4: Y of pair 3 was read as \"1\" from \"1,5\", "
      "and \",5\" is not a number for X"}},
    {"ValueYWithSignedValueAfterIt", d + "MALE 3\n1-2-3-4,5\n", 4,
     {"line 5: group \"MALE\", pair 3: Y of pair 2 was read as \"-4\" from \"-4,5\", "
      "and \",5\" is not a number for X"}},
    {"CountHexadecimal", d + "MALE 0x3\n1 2\n", 4,
     {"line 4: group \"MALE\": the count of pairs is 0; a group needs at least 3 "
      "(the count \"0x3\" was read as 0)"}},
    {"CountWithLetterThenX", d + "MALE 3x 1 2\n", 4,
     {"line 4: group \"MALE\", pair 1: the count of pairs was read as \"3\" from \"3x\", "
      "and \"x\" is not a number for X"}},
    {"CountWrittenAsDecimalBelowTheMinimum", d + "MALE 2.5 1 2\n", 4,
     {"line 4: group \"MALE\": the count of pairs is 2; a group needs at least 3 "
      "(the count \"2.5\" was read as 2)"}},
    {"SecondCountWithSeparatorBeyondTheTotal", d + male3 + "FEM 32765_0\n", 4,
     {"line 8: group \"FEM\": the two counts total 32768, beyond 32767 "
      "(the count \"32765_0\" was read as 32765)"}},
    {"CountBeyondItsRangeWithLetter", d + "MALE " + std::string(40, '9') + "x\n", 4,
     {"the count of pairs is beyond 32767 (the count \"" + std::string(32, '9') + "...x\" was read as " +
      std::string(32, '9') + "...)"}},
    // A token in a cut-short message: its first 32 characters, then "..."
    // when it has more, on either side of the cut.
    {"CutShortAfterYOf32Digits", d + "MALE 3\n1 2\n2 " + std::string(32, '1') + "x\n", 4,
     {"Y of pair 2 was read as \"" + std::string(32, '1') + "\" from \"" + std::string(32, '1') +
      "x\", and \"x\" is not a number for X"}},
    {"CutShortAfterYOf33Digits", d + "MALE 3\n1 2\n2 " + std::string(33, '1') + "x\n", 4,
     {"Y of pair 2 was read as \"" + std::string(32, '1') + "...\" from \"" + std::string(32, '1') +
      "...x\", and \"x\" is not a number for X"}},
    {"CutShortBefore32Characters", d + "MALE 3\n1 2\n2 3" + std::string(32, 'w') + "\n", 4,
     {"Y of pair 2 was read as \"3\" from \"3" + std::string(32, 'w') + "\", and \"" +
      std::string(32, 'w') + "\" is not a number for X"}},
    {"CutShortBefore33Characters", d + "MALE 3\n1 2\n2 3" + std::string(33, 'w') + "\n", 4,
     {"Y of pair 2 was read as \"3\" from \"3" + std::string(32, 'w') + "...\", and \"" +
      std::string(32, 'w') + "...\" is not a number for X"}},
    {"ValueSecondGroupWord", d + male3 + "FEM 3\n1 1\n2 two\n", 4,
     {"line 10", "group \"FEM\"", "pair 2", "expected a number for Y", "found \"two\""}},
    {"ValueBeyondDouble", d + "MALE 3\n1e309 2\n", 4,
     {"line 5", "group \"MALE\"", "pair 1", "X", "range"}},
    {"ValueBeyondDoubleNegative", d + "MALE 3\n1 2\n2 -1.8e308\n", 4,
     {"line 6", "group \"MALE\"", "pair 2", "Y", "range"}},
    {"ValueHugeDigits", d + "MALE 3\n1 " + std::string(100000, '9') + "\n", 4,
     {"line 5", "group \"MALE\"", "pair 1", "Y", "range"}},
    {"ValueHugeWord", d + "MALE 3\n1 " + std::string(100000, 'w') + "\n", 4,
     {"line 5", "group \"MALE\"", "pair 1", "expected a number for Y", "found \"wwwww"}},
    {"ValueControlBytes", d + "MALE 3\n1 \x01\x7f\n", 4,
     {"line 5", "pair 1", "expected a number for Y", "found \"\\x01\\x7F\""}},
    // Lines are counted through many blocks of the file, CR LF line ends
    // and all; a refused logarithm names the line of its own value.
    {"LineOfValueFarIntoTheFile", d + crlf("MALE 5000\n" + pairs(3999) + "4000 x\n"), 4,
     {"line 4004", "group \"MALE\"", "pair 4000", "expected a number for Y", "found \"x\""}},
    {"LogOfZeroXFarIntoTheFile", d + "MALE 3000\n" + pairs(2500) + "0\n5\n", 1,
     {"line 2505", "group \"MALE\"", "pair 2501", "X is 0"}, "log: SING error\n"},
    // Files that end early.
    {"FileEndsBeforeCount", d + "MALE 3\n1 2\n2 3\n", 4,
     {"line 6", "group \"MALE\"", "pair 3", "expected a number for X", "end of the file"}},
    {"FileEndsWithinPair", d + "MALE 3\n1 2\n2 3\n3", 4,
     {"line 7", "group \"MALE\"", "pair 3", "expected a number for Y", "end of the file"}},
    {"FileEndsAtCtrlZ", d + "MALE 3\n1 2\n2 3\n\x1a" "3 5\n" + g2, 4,
     {"line 6", "group \"MALE\"", "pair 3", "expected a number for X", "end of the file"}},
    {"EmptyFile", "", 4, {"line 1", "description", "no groups"}},
    {"EndsWithinDescription", "d1\nd2", 4, {"line 2", "description", "no groups"}},
    // Groups the statistics cannot use.
    {"AllXEqual", d + "MALE 3\n1 2\n1 3\n1 5\n" + g2, 4, {"group \"MALE\"", "X", "equal"}},
    {"AllYEqual", d + "MALE 3\n1 2\n2 2\n3 2\n" + g2, 4, {"group \"MALE\"", "Y", "equal"}},
    {"AllXEqualAfterLog", d + male3 + "FEM 3\n2 1\n2 3\n2 4\n", 2, {"group \"FEM\"", "X", "equal"}},
    {"SquaresOverflow", d + "MALE 3\n1e200 1\n2e200 3\n3e200 2\n" + g2, 4,
     {"group \"MALE\"", "arithmetic", "beyond the range"}},
    // Each sum is checked as each pair is added: the line of the value that
    // takes it out of the range of a double, or into the subnormal range.
    {"SquaresOfXBeyondDoubleOnTheirLine", d + "MALE 3\n1 2\n1e160 3\n2e160 5\n" + g2, 4,
     {"line 6", "group \"MALE\"", "pair 2", "arithmetic",
      "the squares of X are beyond the range of a double"}},
    {"SquaresOfYBeyondDoubleOnTheirLine", d + "MALE 3\n1 2\n2\n3e155\n3 5\n" + g2, 4,
     {"line 7", "group \"MALE\"", "pair 2", "the squares of Y are beyond the range"}},
    // Values near the largest double: the sum about the group's origin
    // leaves the range at the pair that takes it there, and the refusal
    // names that sum (the means are never formed from it).
    {"SumsOfXBeyondDoubleNearTheLargestValues", d + "MALE 3\n1e308 1\n1.2e308 2\n1.4e308 4\n" + g2, 4,
     {"line 6: group \"MALE\", pair 2: the arithmetic cannot carry these data: "
      "the squares of X are beyond the range of a double"}},
    {"SumOfXBelowTheNormalRange", d + "MALE 3\n1e-300 1\n1e-310 2\n2e-310 4\n" + g2, 4,
     {"line 7: group \"MALE\", pair 3: the arithmetic cannot carry these data: "
      "the sum of X is too small (below the normal range of a double)"}},
    {"SquaresOfXSubnormal", d + "MALE 3\n1e-161 2\n2e-161 3\n3e-161 5\n" + g2, 4,
     {"line 5", "group \"MALE\"", "pair 1", "the squares of X are too small"}},
    // The squares of deviations of 1e-200 are zero as doubles: values that
    // differ, whose spread the arithmetic cannot carry.
    // The sums are normal doubles, but the deviations from the line of A
    // (about 1e-157 a pair) square to a subnormal sum: the last check of
    // the results refuses them.
    {"DeviationsBelowTheRangeOfADouble",
     d + "A 4\n1 1e-150\n2 2e-150\n3 3.0000001e-150\n4 4e-150\n" + g2, 4,
     {"group \"A\"", "the deviations SS", "below the normal range"}},
    {"SquaresOfXUnderflowToZero", d + "MALE 3\n1e-200 1e-120\n2e-200 3\n3e-200 2\n" + g2, 4,
     {"group \"MALE\"", "the squares of the values of X", "below the normal range"}},
    // Logarithms of values that are not positive.
    {"LogOfZeroX", d + "MALE 3\n0 2\n2 3\n3 5\n" + g2, 1,
     {"line 5", "group \"MALE\"", "pair 1", "X", "0"},
     "log: SING error\n"},
    {"LogOfNegativeZeroX", d + "MALE 3\n1 2\n-0 3\n3 5\n" + g2, 2,
     {"line 6", "group \"MALE\"", "pair 2", "X", "0"}, "log: SING error\n"},
    {"LogOfNegativeXOnItsOwnLine", d + "MALE 3\n1 2\n-2\n3\n3 5\n" + g2, 2,
     {"line 6", "group \"MALE\"", "pair 2", "X", "-2"}, "log: DOMAIN error\n"},
    {"LogOfNegativeYOnItsOwnLine", d + "MALE 3\n1\n2\n2\n-3\n3 5\n" + g2, 3,
     {"line 8", "group \"MALE\"", "pair 2", "Y", "-3"}, "log: DOMAIN error\n"},
    {"LogOfZeroXAndNegativeY", d + male3 + "FEM 3\n1 1\n0 -1\n3 4\n", 1,
     {"line 10", "group \"FEM\"", "pair 2", "X"}, "log: SING error\nlog: DOMAIN error\n"},
  };
}
// clang-format on

// The description bytes that the report copies from a data file.
std::string copied_description(const std::string& data) {
  std::string d;
  int lines = 0;
  for (char c : data) {
    if (lines == 3 || c == '\x1a') break;
    d += c;
    lines += c == '\n';
  }
  return d;
}

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class DataFault : public ProgramRun, public testing::WithParamInterface<DataCase> {};

TEST_P(DataFault, RefusedOnceWithItsPlace) {
  const DataCase& c = GetParam();
  write("bad.dat", c.bytes);
  Outcome o = run_with_answers("bad.dat r.txt " + std::to_string(c.choice) + "\n");

  EXPECT_EQ(o.status, 1) << o.errors;
  EXPECT_FALSE(completed(o));
  EXPECT_EQ(read("bad.dat"), c.bytes) << "the data file's bytes changed";

  // Standard error: the math library's lines, then one line with the problem.
  ASSERT_EQ(o.errors.substr(0, c.math.size()), c.math);
  std::string rest = o.errors.substr(c.math.size());
  ASSERT_EQ(rest.substr(0, 7), "eqreg: ") << o.errors;
  ASSERT_EQ(rest.find('\n'), rest.size() - 1) << "one message line:\n" << rest;
  std::string message = rest.substr(7, rest.size() - 8);
  for (const std::string& part : c.parts) {
    EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
  }

  // The screen: that message, in row 24, within the row.
  std::vector<std::string> shown = row24_messages(o.screen);
  ASSERT_EQ(shown.size(), 1u);
  expect_shortened_from(shown[0], message);

  // The report: its first section, then one line with the same problem
  // (the screen and standard error show its bytes 0x80 to 0x9F escaped,
  // since the program runs under the C locale).
  std::string report = read("r.txt");
  std::string head = crlf(heading(copied_description(c.bytes), c.choice));
  ASSERT_EQ(report.substr(0, head.size()), head);
  std::vector<std::string> last = report_lines(report.substr(head.size()));
  ASSERT_EQ(last.size(), 1u) << report.substr(head.size());
  const std::string prefix = "Analysis not carried out: ";
  ASSERT_EQ(last[0].substr(0, prefix.size()), prefix);
  EXPECT_EQ(eqreg::screen_safe(last[0].substr(prefix.size()), false), message);
}

INSTANTIATE_TEST_SUITE_P(Errors, DataFault, testing::ValuesIn(data_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramRun, InvisibleCharactersAreShownEscapedUnderUtf8) {
  // Under a UTF-8 locale, a name with a right-to-left override in it and a
  // value behind a byte-order mark reach row 24 and standard error with
  // those characters' bytes escaped; the report keeps the data's bytes.
  write("bom.dat", described +
                       "MALE 3\n1 \xef\xbb\xbf"
                       "2\n");
  Outcome o = run_with_answers("a\xe2\x80\xaetxt.dat bom.dat r.txt 4\n", "env LC_ALL=C.UTF-8");
  EXPECT_EQ(o.status, 1) << o.errors;
  const std::vector<std::string> said = {
      "file \"a\\xE2\\x80\\xAEtxt.dat\" not found",
      "line 5: group \"MALE\", pair 1: expected a number for Y, found \"\\xEF\\xBB\\xBF2\""};
  EXPECT_EQ(error_lines(o.errors), said);
  std::vector<std::string> shown = row24_messages(o.screen);
  ASSERT_EQ(shown.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) expect_shortened_from(shown[i], said[i]);
  std::vector<std::string> report = report_lines(read("r.txt"));
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report.back().find("found \"\xef\xbb\xbf"
                               "2\""),
            std::string::npos)
      << report.back();
}

TEST_F(ProgramRun, AFailedReadOfTheDataFileIsAReadError) {
  // /proc/self/mem opens as a regular file and fails at its first read with
  // EIO: the run stops with status 2 and the reason, not as at the end of
  // the file.
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc/self/mem here";
  Outcome o = run_with_answers("/proc/self/mem r.txt 4\n");
  EXPECT_EQ(o.status, 2) << o.errors;
  EXPECT_FALSE(completed(o));
  const std::string message = std::string("the data file could not be read: ") + std::strerror(EIO);
  EXPECT_EQ(o.errors, "eqreg: " + message + "\n");
  std::vector<std::string> shown = row24_messages(o.screen);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], message);
  std::vector<std::string> last = report_lines(read("r.txt"));
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back(), "Analysis not carried out: " + message);
}

TEST_F(ProgramRun, ACountWrittenAsADecimalKeepsTheReportOfValidData) {
  // "3.0" is the count 3 and ".0" the first X, as if written "3 .0".
  write("point.dat", described + "MALE 3.0 2\n2 3\n3 5\n" + second_group);
  write("apart.dat", described + "MALE 3 .0 2\n2 3\n3 5\n" + second_group);
  Outcome a = run_with_answers("point.dat a.txt 4\n");
  Outcome b = run_with_answers("apart.dat b.txt 4\n");
  ASSERT_EQ(a.status, 0) << a.errors;
  ASSERT_EQ(b.status, 0) << b.errors;
  EXPECT_EQ(a.errors, "");
  EXPECT_EQ(read("a.txt"), read("b.txt"));
}

TEST_F(ProgramRun, LogOfNonPositiveOutsideTheChosenLogsIsAccepted) {
  // Choice 2 takes no logarithm of Y, choice 3 none of X.
  for (auto [choice, groups] : {std::pair{2, "MALE 3\n1 -2\n2 0\n3 5\n" + second_group},
                                std::pair{3, "MALE 3\n-1 2\n0 3\n3 5\n" + second_group}}) {
    write("ok.dat", described + groups);
    Outcome o = run_with_answers("ok.dat r.txt " + std::to_string(choice) + "\n");
    EXPECT_EQ(o.status, 0) << "choice " << choice << ": " << o.errors;
    EXPECT_EQ(o.errors, "") << "choice " << choice;
    EXPECT_TRUE(is_complete_report(read("r.txt"))) << "choice " << choice;
  }
}

TEST_F(ProgramRun, ValuesFarFromOneWithinTheRangeOfTheSumsAreAccepted) {
  // Values near 1e80 and 1e-80, with zeros among them: every square,
  // product and sum of them is a normal double, so nothing is refused,
  // though such values are checked sum by sum as they are added.
  write("far.dat", described + "MALE 4\n1e80 0\n0 3e-80\n2.5e80 1e-80\n3e80 5e-80\n" +
                       "FEM 3\n-1e80 2e-80\n2e80 0\n4e80 -1e-80\n");
  Outcome o = run_with_answers("far.dat r.txt 4\n");
  EXPECT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(o.errors, "");
  EXPECT_TRUE(is_complete_report(read("r.txt")));
}

TEST_F(ProgramRun, BetweenSumsNearZeroByRoundingAreReported) {
  // Both groups have the X values 1.1, 2.2 and 3.3, so the between-group
  // SS-X is zero but for rounding, which may leave it slightly negative;
  // the analysis is carried out all the same.
  write("same.dat", described + "MALE 3\n1.1 1\n2.2 2\n3.3 4\nFEM 3\n1.1 1.5\n2.2 2\n3.3 3\n");
  Outcome o = run_with_answers("same.dat r.txt 4\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  EXPECT_EQ(o.errors, "");
  std::vector<std::string> lines = report_lines(read("r.txt"));
  ASSERT_EQ(lines.size(), 43u);
  std::string between;
  for (const std::string& l : lines) {
    if (l.rfind("Between", 0) == 0) between = l;
  }
  ASSERT_GE(between.size(), 23u) << between;
  std::string ssbx = between.substr(11, 12);
  EXPECT_TRUE(ssbx == "0.0000      " || ssbx == "-0.0000     ") << between;
}

TEST_F(ProgramRun, HugeDescriptionLineAndTokensAreHarmless) {
  // A description line of a megabyte is copied whole; long number tokens
  // with many digits are read at their value.
  std::string line(1 << 20, 'x');
  std::string one = "1." + std::string(5000, '0') + "1";      // just above 1
  std::string two = "2" + std::string(3000, '0') + "e-3000";  // 2
  write("big.dat", line + "\nd2\nd3\nMALE 3\n" + one + " 2\n" + two + " 3\n3 5\n" + second_group);
  Outcome o = run_with_answers("big.dat r.txt 4\n");
  ASSERT_EQ(o.status, 0) << o.errors;
  std::vector<std::string> lines = report_lines(read("r.txt"));
  ASSERT_EQ(lines.size(), 43u);
  EXPECT_EQ(lines[6], line);
  // Group MALE's X values are 1, 2 and 3 (to well within the printed
  // digits), so its mean of X is 2.000.
  std::string male;
  for (const std::string& l : lines) {
    if (l.rfind("\tMALE ", 0) == 0) male = l;
  }
  std::istringstream fields(male);
  std::string label;
  double xmn = 0;
  fields >> label >> xmn;
  EXPECT_EQ(xmn, 2.0) << male;
}

#endif  // EQREG_POSIX_SHELL

}  // namespace

#if EQREG_POSIX_SHELL
namespace {

// The platform layer checks the opened report against the data file on its
// own, whatever the dialogue checked before: a name that leads to the data
// file is refused and leaves its bytes, another one is opened with its bytes
// as they were, and emptied when the report's writing begins.
TEST_F(ProgramRun, OpeningTheReportRefusesTheDataFileWhateverItsName) {
  const std::string data = described + good_groups;
  write("good.dat", data);
  fs::create_symlink("good.dat", path("soft.dat"));
  fs::create_hard_link(path("good.dat"), path("hard.dat"));
  write("other.txt", "old bytes");
  std::FILE* ip = eqreg::platform::open_data(path("good.dat").string());
  ASSERT_NE(ip, nullptr);
  const eqreg::platform::FileId id = eqreg::platform::identity(ip);
  for (const char* name : {"good.dat", "soft.dat", "hard.dat"}) {
    eqreg::platform::Report r = eqreg::platform::open_report(path(name).string(), id);
    EXPECT_EQ(r.what, eqreg::platform::ReportOpen::same_file) << name;
    if (r.file != nullptr) std::fclose(r.file);
    EXPECT_EQ(read("good.dat"), data) << name << ": the data file's bytes changed";
  }
  eqreg::platform::Report r = eqreg::platform::open_report(path("other.txt").string(), id);
  EXPECT_EQ(r.what, eqreg::platform::ReportOpen::opened);
  ASSERT_NE(r.file, nullptr);
  EXPECT_EQ(read("other.txt"), "old bytes") << "an opened report is not emptied yet";
  EXPECT_EQ(eqreg::platform::empty_report(r.file), 0);
  std::fclose(r.file);
  EXPECT_EQ(read("other.txt"), "") << "emptied for its writing";
  std::fclose(ip);
}

}  // namespace
#endif  // EQREG_POSIX_SHELL
