#include "console/run.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "console/screens.h"
#include "fault.h"
#include "input/groups.h"
#include "input/textio.h"
#include "input/tokens.h"
#include "report/report.h"
#include "stats/sums.h"
#include "stats/tests.h"

namespace eqreg {

namespace {

constexpr int message_col = 15;
constexpr int message_row = 24;
constexpr std::size_t message_room = screen_cols - message_col + 1;  // columns 15 to 80

// The text with its middle replaced by "..." so that it takes at most
// `width` columns; a character of several bytes is never split.
std::string shortened(std::string text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width < 3) return text.substr(0, width);
  std::size_t head = (width - 3 + 1) / 2;
  std::size_t tail = width - 3 - head;
  auto is_cont = [&](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  // Where a \xNN escape starting at k would be cut at i.
  auto cuts_escape = [&](std::size_t k, std::size_t i) {
    return text[k] == '\\' && k + 1 < text.size() && text[k + 1] == 'x' && k < i && i < k + 4;
  };
  while (head > 0 && is_cont(head)) --head;
  for (std::size_t k = head >= 3 ? head - 3 : 0; k < head; ++k) {
    if (cuts_escape(k, head)) head = k;
  }
  std::size_t from = text.size() - tail;
  while (from < text.size() && is_cont(from)) ++from;
  for (std::size_t k = from >= 3 ? from - 3 : 0; k < from; ++k) {
    if (cuts_escape(k, from)) from = k + 4;
  }
  return text.substr(0, head) + "..." + text.substr(from);
}

void prompt(Screen& s, int col, int row, std::string_view text) {
  s.gotoxy(col, row);
  s.put(text);
}

std::string answer(Console& con, const char* what) {
  std::string text;
  if (!con.keys.token(text)) {
    throw Fault(exit_run,
                std::string("the keyboard input ended before the ") + what + " was given");
  }
  return text;
}

struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// No file's name holds a NUL byte: such a name is not cut short at it.
bool whole(const std::string& name) { return name.find('\0') == std::string::npos; }

// Opens the data file; null when it cannot be read as a file. Only a
// regular file or a pipe is taken: a folder holds no data, and a device
// such as /dev/zero would feed a description line without end.
File open_data(const std::string& name) {
  if (!whole(name)) return nullptr;
  File f(std::fopen(name.c_str(), "rb"));
  struct stat st {};
  if (f && (fstat(fileno(f.get()), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)))) {
    f.reset();
  }
  return f;
}

// Whether `name` denotes the file open as `data`, whatever its spelling.
bool same_file(const std::string& name, std::FILE* data) {
  struct stat a {};
  struct stat b {};
  if (!whole(name) || ::stat(name.c_str(), &a) != 0 || fstat(fileno(data), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void stop(Console& con, const Fault& f) {
  message(con.screen, "", f.what(), "");
  if (con.errors != nullptr) {
    std::fprintf(con.errors, "eqreg: %s\n", escaped(f.what()).c_str());
    std::fflush(con.errors);
  }
}

}  // namespace

void write_report(TextIn& ip, TextOut& op, int choice) {
  bool described = write_heading(ip, op, choice);
  Groups g;
  Totals t;
  Lines l;
  read_groups(ip, choice, g, described);
  combine(g, t, l);
  Anova v = analyse(g, t);
  check_results(g, t, l, v);
  write_anova(op, g, t, l, v);
  write_summary(op, g, t, l);
}

namespace {

int dialogue(Console& con) {
  Screen& s = con.screen;
  draw_start(s);

  std::string infle;
  File ip;
  while (!ip) {
    prompt(s, message_col, 20, "Enter the data file name   : ");
    infle = answer(con, "data file name");
    ip = open_data(infle);
    if (ip == nullptr) message(s, "file \"", infle, "\" not found");
  }

  std::string outfle;
  File op;
  while (!op) {
    prompt(s, message_col, 21, "Enter file name for output : ");
    outfle = answer(con, "report file name");
    if (outfle == infle || same_file(outfle, ip.get())) {
      message(s, " \"", outfle, "\" is input file name");
      continue;
    }
    errno = EINVAL;
    if (whole(outfle)) op.reset(std::fopen(outfle.c_str(), "wb"));
    if (!op)
      message(s, "file \"", outfle, std::string("\" cannot be written: ") + std::strerror(errno));
  }

  long choice = 0;
  for (;;) {
    draw_menu(s);
    prompt(s, 20, 18, "Enter your choice : ");
    Keyboard::Number got = con.keys.number(choice);
    if (got == Keyboard::Number::eof) {
      throw Fault(exit_run, "the keyboard input ended before the transformation was chosen");
    }
    if (got == Keyboard::Number::ok && choice >= 1 && choice <= 4) break;
  }

  TextIn in(ip.get());
  TextOut out(op.release());  // closed, and its outcome checked, by `out`
  int status = exit_ok;
  std::string problem;
  try {
    write_report(in, out, static_cast<int>(choice));
  } catch (const Fault& f) {
    write_refusal(out, escaped(f.what()));
    status = f.status();
    problem = f.what();
  }
  bool written = out.close();
  int why = errno;
  ip.reset();
  if (status != exit_ok) throw Fault(static_cast<ExitStatus>(status), problem);
  if (!written) {
    throw Fault(exit_run,
                "the report \"" + outfle + "\" could not be written: " + std::strerror(why));
  }

  prompt(s, 30, 24, "Completed.............");
  s.gotoxy(1, 25);
  return exit_ok;
}

}  // namespace

void message(Screen& s, std::string_view before, std::string_view name, std::string_view after) {
  // The name keeps a few characters of its own even when the fixed texts
  // are long; the whole text is then shortened in its middle.
  constexpr std::size_t min_room = 9;
  std::size_t fixed = before.size() + after.size();
  std::size_t room = message_room > fixed + min_room ? message_room - fixed : min_room;
  std::string text = std::string(before) + shortened(escaped(name), room) + std::string(after);
  s.gotoxy(message_col, message_row);
  s.put("\a\a" + shortened(text, message_room) + "\n");
}

int run(Console& con) {
  try {
    return dialogue(con);
  } catch (const Fault& f) {
    stop(con, f);
    return f.status();
  }
}

}  // namespace eqreg
