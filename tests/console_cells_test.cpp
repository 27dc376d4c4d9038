// The screens on a Windows console, read back from its cells: a screen
// buffer of 80 by 25 of the test's own takes the place of standard output
// while the screens are drawn through the terminal layer, and every cell is
// compared with the hand-written screens of the terminal tests. Whichever
// way the console is drawn (its escape-sequence processing, or the console
// functions where it has none) the cells must be the same. Needs a console:
// the build runs it under wine in a tmux window (tests/platforms/in_console.py).
#include <gtest/gtest.h>
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/platform.h"
#include "console/run.h"
#include "console/screens.h"
#include "console/term.h"

#include "testkit.h"

namespace eqreg {
namespace {

using Rows = std::vector<std::string>;

std::string utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::wstring wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// A hand-written screen, each row padded to 80 characters, as UTF-16.
std::vector<std::wstring> screen_file(const std::string& name) {
  std::ifstream in(std::string(EQREG_SCREENS) + "/" + name);
  std::vector<std::wstring> rows;
  for (std::string line; std::getline(in, line);) {
    std::wstring w = wide(line);
    w.resize(screen_cols, L' ');
    rows.push_back(w);
  }
  EXPECT_EQ(rows.size(), 25u) << name;
  rows.resize(screen_rows, std::wstring(screen_cols, L' '));
  return rows;
}

// `text` written over a screen from (col, row).
void over(std::vector<std::wstring>& rows, int col, int row, const std::string& text) {
  std::wstring w = wide(text);
  rows[row - 1].replace(col - 1, w.size(), w);
}

// The console's own screen buffer on standard output for the length of a
// test, 80 by 25, its window the whole buffer.
class ConsoleCells : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    buffer_ =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer_ == INVALID_HANDLE_VALUE) return;
    SMALL_RECT window{0, 0, screen_cols - 1, screen_rows - 1};
    SetConsoleWindowInfo(buffer_, TRUE, &window);
    SetConsoleScreenBufferSize(buffer_, COORD{screen_cols, screen_rows});
    SetConsoleWindowInfo(buffer_, TRUE, &window);
    // The console is readied once, as the program does at its start.
    Swap on;
    glyphs_ = platform::console_charset();
  }

  void SetUp() override {
    ASSERT_NE(buffer_, INVALID_HANDLE_VALUE)
        << "no console to make a screen buffer on (error " << GetLastError() << ")";
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_NE(GetConsoleScreenBufferInfo(buffer_, &info), 0);
    ASSERT_EQ(info.dwSize.X, screen_cols);
    ASSERT_EQ(info.dwSize.Y, screen_rows);
  }

  // Standard output on the screen buffer while it lives; gtest's own lines
  // go where standard output went before.
  struct Swap {
    Swap() {
      std::fflush(stdout);
      saved = _dup(1);
      // A handle of its own for the descriptor, which closes it.
      HANDLE own = INVALID_HANDLE_VALUE;
      DuplicateHandle(GetCurrentProcess(), buffer_, GetCurrentProcess(), &own, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
      int fd = _open_osfhandle(reinterpret_cast<intptr_t>(own), _O_WRONLY | _O_BINARY);
      _dup2(fd, 1);
      _close(fd);
    }
    ~Swap() {
      flush_screen();
      _dup2(saved, 1);
      _close(saved);
    }
    Swap(const Swap&) = delete;
    Swap& operator=(const Swap&) = delete;
    int saved;
  };

  static std::vector<std::wstring> cells() {
    std::vector<std::wstring> rows;
    for (SHORT r = 0; r < screen_rows; ++r) {
      std::wstring row(screen_cols, L'?');
      DWORD got = 0;
      ReadConsoleOutputCharacterW(buffer_, row.data(), screen_cols, COORD{0, r}, &got);
      row.resize(got);
      rows.push_back(row);
    }
    return rows;
  }

  // The cursor, (column, row) from 1.
  static std::pair<int, int> cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(buffer_, &info);
    return {info.dwCursorPosition.X + 1, info.dwCursorPosition.Y + 1};
  }

  static void expect_cells(const std::vector<std::wstring>& want, const std::string& what) {
    std::vector<std::wstring> got = cells();
    for (std::size_t r = 0; r < want.size(); ++r) {
      EXPECT_EQ(utf8(got[r]), utf8(want[r])) << what << ", row " << r + 1;
    }
  }

  static HANDLE buffer_;
  static Charset glyphs_;
};

HANDLE ConsoleCells::buffer_ = INVALID_HANDLE_VALUE;
Charset ConsoleCells::glyphs_ = Charset::other;

TEST_F(ConsoleCells, StartScreenAndItsPrompt) {
  ASSERT_NE(glyphs_, Charset::other) << "the console shows the box characters";
  std::vector<std::wstring> want = screen_file("start.txt");
  {
    Swap on;
    Terminal t(glyphs_);
    draw_start(t);
    t.gotoxy(15, 20);
    t.put("Enter the data file name   : ");
  }
  over(want, 15, 20, "Enter the data file name   : ");
  expect_cells(want, "the start screen");
  EXPECT_EQ(cursor(), std::make_pair(44, 20)) << "a typed name echoes from column 44";

  // A message that fills row 24 to column 80, then its line end, each sent
  // on its own: the cursor stays in row 24 after the last column, the line
  // end takes it to row 25, and nothing scrolls.
  const std::string text = "file \"" + std::string(49, 'n') + "\" not found";
  ASSERT_EQ(text.size(), 66u) << "columns 15 to 80";
  std::pair<int, int> after_text;
  {
    Swap on;
    Terminal t(glyphs_);
    t.gotoxy(15, 24);
    t.put("\a\a" + text);
    t.flush();
    after_text = cursor();
    t.put("\n");
  }
  EXPECT_EQ(after_text.second, 24) << "the last column does not wrap the cursor";
  EXPECT_EQ(cursor(), std::make_pair(1, 25));
  over(want, 15, 24, text);
  expect_cells(want, "the start screen with a message in row 24");
}

TEST_F(ConsoleCells, MenuScreenThenCompleted) {
  std::vector<std::wstring> want = screen_file("menu.txt");
  {
    Swap on;
    Terminal t(glyphs_);
    t.gotoxy(30, 7);
    t.put("left from an earlier screen");
    draw_menu(t);
    t.gotoxy(20, 18);
    t.put("Enter your choice : ");
  }
  over(want, 20, 18, "Enter your choice : ");
  expect_cells(want, "the menu screen, from a blank screen");
  EXPECT_EQ(cursor(), std::make_pair(40, 18));
  {
    Swap on;
    Terminal t(glyphs_);
    t.gotoxy(30, 24);
    t.put("Completed.............");
    t.gotoxy(1, 25);
  }
  over(want, 30, 24, "Completed.............");
  expect_cells(want, "the completed run");
  EXPECT_EQ(cursor(), std::make_pair(1, 25));
}

// A whole run with answers from a file: a refused report name, then a good
// one, a refused choice, then the report; the last screen read back.
TEST_F(ConsoleCells, WholeRun) {
  const std::filesystem::path dir = testkit::fresh_dir("cells");
  const std::string data = (dir / "good.dat").string();
  const std::string report = (dir / "r.txt").string();
  {
    std::ofstream out(data, std::ios::binary);
    out << "d1\nd2\nd3\nMALE 4\n1 2\n2 3\n3 5\n4 4\nFEM 3\n1 1\n2 3\n3 4\n";
  }
  const std::string answers = (dir / "answers").string();
  {
    std::ofstream out(answers, std::ios::binary);
    out << data << " aux " << report << " 9 4\r\n";
  }
  std::FILE* in = std::fopen(answers.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  std::FILE* errors = std::tmpfile();
  int status = -1;
  {
    Swap on;
    Terminal t(glyphs_);
    Keyboard keys(in);
    Console con{t, keys, errors, false};
    status = run(con);
  }
  std::fclose(in);
  std::fclose(errors);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(testkit::lines_of(testkit::slurp(report)).size(), 43u) << "the whole report";
  std::vector<std::wstring> want = screen_file("menu.txt");
  over(want, 20, 18, "Enter your choice : ");
  over(want, 30, 24, "Completed.............");
  expect_cells(want, "the last screen of a run");
  EXPECT_EQ(cursor(), std::make_pair(1, 25));
  std::filesystem::remove_all(dir);
}

// The messages that end a run are lines below the screen: the console's wrap
// at the end of a line, off while the screens are drawn, is on again for
// them, so that a message longer than a row is shown whole on the next.
TEST_F(ConsoleCells, MessagesBelowTheScreenWrapInFull) {
  const std::filesystem::path dir = testkit::fresh_dir("cells-wrap");
  const std::string data = (dir / "long.dat").string();
  const std::string report = (dir / "r.txt").string();
  {
    std::ofstream out(data, std::ios::binary);
    out << "d1\nd2\nd3\nABCDEFGHIJ 3\n1 2\n2 3\n3 5\nFEM 3\n1 1\n2 3\n3 4\n";
  }
  const std::string answers = (dir / "answers").string();
  {
    std::ofstream out(answers, std::ios::binary);
    out << data << " " << report << " 4\r\n";
  }
  const std::string said =
      "eqreg: line 4: first group: the group name \"ABCDEFGHIJ\" has 10 bytes; a group name has "
      "at most 6 bytes";
  ASSERT_GT(said.size(), 80u) << "longer than a row";
  std::FILE* in = std::fopen(answers.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  int status = -1;
  {
    Swap on;
    // The console as a program finds it, its wrap on; readied for the run.
    SetConsoleMode(buffer_, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    ASSERT_NE(platform::console_charset(), Charset::other);
    Terminal t(glyphs_);
    Keyboard keys(in);
    // Standard error is the console, as for a person at it.
    Console con{t, keys, stdout, true};
    status = run(con);
    std::fflush(stdout);
  }
  std::fclose(in);
  EXPECT_EQ(status, 1);
  std::string all;
  for (const std::wstring& row : cells()) all += utf8(row);
  EXPECT_NE(all.find(said), std::string::npos) << "the message is cut:\n" << all;
  {
    Swap on;
    platform::console_charset();  // the screens' modes again, for any test after this one
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eqreg
