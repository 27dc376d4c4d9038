#include "console/run.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "console/platform.h"
#include "console/screens.h"
#include "console/text.h"
#include "fault.h"
#include "input/groups.h"
#include "input/models.h"
#include "report/report.h"
#include "stats/mathlib.h"
#include "textin.h"
#include "textout.h"
#include "texts.h"

namespace eqreg {

namespace {

// The dialogue reaches the person by four verbs:
//   prompt  a text at its place on the screen, shown before the answer is
//           awaited;
//   say     a message of the dialogue (a refused answer): row 24, and in
//           batch use a line on standard error too;
//   tell    a line on standard error, "eqreg: " and the text made safe (the
//           note of a report formed from the deviations goes so);
//   stop    the message that ends a run: row 24, the cursor below the
//           screen, then each message whole on standard error.
// A message stays inside the frame: its corner stands in column 79.
constexpr int message_col = 15;
constexpr int message_row = 24;
constexpr int frame_right = 79;
constexpr std::size_t message_room = frame_right - message_col;  // columns 15 to 78
constexpr int answer_col = 44;  // where the typed file names are echoed

// Row 24 as the frame's bottom edge drew it, from column 15 to the corner,
// where a message was shown before: a shorter message, or the completion
// message, then shows nothing of the earlier one.
void mend_row24(Console& con) {
  if (!con.message_shown) return;
  con.screen.gotoxy(message_col, message_row);
  for (int col = message_col; col < frame_right; ++col) con.screen.putcp(205);  // ═
  con.screen.putcp(188);                                                        // ╝
  con.message_shown = false;
}

// The answer field of a file name's prompt that is asked again, blanked, so
// that nothing of the earlier answer's echo is left to be read with the new
// one; the frame's right edge, which a long echo runs over, is drawn again.
void blank_answer(Screen& s, int row) {
  s.gotoxy(answer_col, row);
  s.put(std::string(frame_right - answer_col, ' '));
  s.putcp(186);  // ║
}

void prompt(Screen& s, int col, int row, std::string_view text) {
  s.gotoxy(col, row);
  s.put(text);
  s.flush();  // shown before the program waits for the answer
}

// A line on standard error: "eqreg: " and the text, made safe.
void tell(Console& con, std::string_view text) {
  std::fprintf(con.errors, "eqreg: %s\n", screen_safe(text, con.screen.utf8()).c_str());
  std::fflush(con.errors);
}

// A message of the dialogue: in row 24, and in batch use on standard error.
void say(Console& con, std::string_view before, std::string_view name, std::string_view after) {
  mend_row24(con);
  message(con.screen, before, name, after);
  con.message_shown = true;
  if (!con.errors_on_screen) {
    con.screen.flush();
    tell(con, std::string(before) + std::string(name) + std::string(after));
  }
}

// The screen is left, with the cursor below it: the math library's lines
// kept while it was up come first, as they stand.
void leave(Console& con) {
  con.screen.gotoxy(1, 25);
  con.screen.flush();
  platform::screen_left();
  const std::string held = held_math_errors();
  if (!held.empty()) {
    std::fputs(held.c_str(), con.errors);
    std::fflush(con.errors);
  }
}

// The run stops: the first message in row 24, the cursor below the screen,
// then every message whole on standard error.
int stop(Console& con, ExitStatus status, const std::vector<std::string>& said) {
  mend_row24(con);
  message(con.screen, "", said.front(), "");
  leave(con);
  for (const std::string& m : said) tell(con, m);
  return status;
}

struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// No file's name holds a NUL byte: such a name is not cut short at it.
bool whole(const std::string& name) { return name.find('\0') == std::string::npos; }

// A name too long to take, as messages show it.
std::string head_of(const std::string& entry) { return entry.substr(0, 40) + "..."; }
std::string too_long() {
  return "is longer than " + std::to_string(Keyboard::max_entry) + " bytes";
}

// The last answer refused at a prompt, and why: when the answers run out,
// the message that ends the run quotes it.
struct Refused {
  std::string answer;
  std::string why;
};

[[noreturn]] void input_ended(const char* before, std::string_view after, const Refused& last) {
  std::string m = "the keyboard input ended before ";
  if (last.why.empty()) {
    m += before;
  } else {
    m += after;
    m += " (last: \"" + last.answer + "\", " + last.why + ")";
  }
  throw Fault(exit_run, m);
}

// Takes a file name at its prompt. False for a name too long to take, which
// is said and kept as the last refusal; the end of the answers ends the run.
bool take_name(Console& con, std::string& name, Refused& last, const char* before,
               const char* after) {
  switch (con.keys.token(name)) {
    case Keyboard::Entry::eof:
      input_ended(before, after, last);
    case Keyboard::Entry::too_long:
      say(con, "file \"", head_of(name), "\" " + too_long());
      last = {head_of(name), too_long()};
      return false;
    case Keyboard::Entry::ok:
      break;
  }
  return true;
}

File ask_data(Console& con, std::string& infle) {
  Refused last;
  for (bool again = false;; again = true) {
    if (again) blank_answer(con.screen, 20);
    prompt(con.screen, message_col, 20, "Enter the data file name   : ");
    if (!take_name(con, infle, last, "the data file was named",
                   "a data file that can be read was named")) {
      continue;
    }
    if (whole(infle) && con.beside != nullptr) {
      if (std::string c = con.beside->clash(infle); !c.empty()) {
        say(con, "file \"", infle, "\" " + c);
        last = {infle, c};
        continue;
      }
    }
    if (whole(infle)) {
      File ip(con.files.open_data(infle));
      if (ip) return ip;
    }
    say(con, "file \"", infle, "\" not found");
    last = {infle, "not found"};
  }
}

File ask_report(Console& con, const std::string& infle, const platform::FileId& data,
                std::string& outfle) {
  Refused last;
  for (bool again = false;; again = true) {
    if (again) blank_answer(con.screen, 21);
    prompt(con.screen, message_col, 21, "Enter file name for output : ");
    if (!take_name(con, outfle, last, "the report file was named",
                   "a report file that can be written was named")) {
      continue;
    }
    if (con.beside != nullptr && whole(outfle)) {
      if (std::string c = con.beside->clash(outfle); !c.empty()) {
        say(con, "file \"", outfle, "\" cannot be written: it " + c);
        last = {outfle, "cannot be written: it " + c};
        continue;
      }
    }
    platform::Report r;
    // The keyboard, when it is the terminal, is refused as a terminal once
    // the name is opened.
    const platform::FileId named = con.files.identity(outfle);
    if (outfle == infle || same(named, data) ||
        (!platform::is_terminal(0) && same(named, con.files.keyboard_identity()))) {
      r.what = platform::ReportOpen::same_file;
    } else if (whole(outfle)) {
      r = con.files.open_report(outfle, data);
    } else {
      r = {platform::ReportOpen::failed, nullptr, EINVAL};  // a NUL byte: no file's name
    }
    std::string why;
    switch (r.what) {
      case platform::ReportOpen::opened:
        return File(r.file);
      case platform::ReportOpen::same_file:
        say(con, " \"", outfle, "\" is input file name");
        last = {outfle, "is input file name"};
        continue;
      case platform::ReportOpen::terminal:
        why = "it is a terminal";  // the report would write over the screen
        break;
      case platform::ReportOpen::device:
        why = "it is a device";
        break;
      case platform::ReportOpen::no_reader:
        why = "no process reads it";
        break;
      case platform::ReportOpen::held:
        why = "it is being written by another run";
        break;
      case platform::ReportOpen::failed:
        why = std::strerror(r.error);
        break;
    }
    say(con, "file \"", outfle, "\" cannot be written: " + why);
    last = {outfle, "cannot be written: " + why};
  }
}

Choice ask_choice(Console& con) {
  Refused last;
  for (bool again = false;; again = true) {
    draw_menu(con.screen);
    con.message_shown = false;
    // A refused choice is answered by the menu drawn again and this line.
    if (again) say(con, "", "", "enter " + choices_listed());
    prompt(con.screen, 20, 18, "Enter your choice : ");
    long choice = 0;
    std::string entry;
    switch (con.keys.number(choice, entry)) {
      case Keyboard::Number::eof:
        input_ended("the transformation was chosen",
                    "a transformation from " + choice_range() + " was chosen", last);
      case Keyboard::Number::too_long:
        last = {head_of(entry), too_long()};
        break;
      case Keyboard::Number::none:
        last = {entry, "not a number"};
        break;
      case Keyboard::Number::ok:
        if (const std::optional<Choice> c = choice_of(choice)) return *c;
        last = {entry, "not from " + choice_range()};
        break;
    }
  }
}

// Closes the report once all of it is written: cut to the length written,
// and still under its name. A report whose name no longer leads to it (the
// file deleted, moved away or replaced, its folder removed while the run
// waited) is lost to whoever looks for it by that name: a write failure.
void close_report(Files& files, TextOut& out, std::FILE* file, const std::string& outfle) {
  out.flush();
  if (int error = files.cut_report(file)) throw write_fault(outfle, error);
  if (!files.still_named(file, outfle)) {
    throw WriteFault("the report \"" + outfle +
                     "\" was lost: its name no longer leads to the file written (deleted, "
                     "moved or replaced)");
  }
  out.close();
}

int dialogue(Console& con) {
  Screen& s = con.screen;
  draw_start(s);

  std::string infle;
  File ip = ask_data(con, infle);
  std::string outfle;
  File op = ask_report(con, infle, con.files.identity(ip.get()), outfle);
  const Choice choice = ask_choice(con);
  // An earlier report under that name stays as it was until here, where
  // its writing begins.
  if (int error = con.files.empty_report(op.get())) throw write_fault(outfle, error);
  // The screen stays as it is until the run ends. What the math library
  // writes on standard error comes after it: on the terminal its lines are
  // kept until the screen is left.
  s.flush();
  if (con.errors_on_screen) hold_math_errors();

  TextIn in(ip.get());
  std::FILE* report = op.release();
  TextOut out(report, outfle);  // closes the report, and says when that fails
  ExitStatus status = exit_ok;
  std::vector<std::string> said;
  std::string notice;
  std::string beyond;
  Outcome outcome;
  const bool beside = con.beside != nullptr && con.beside->wanted();
  try {
    notice = write_report(in, out, choice, beside ? &outcome : nullptr);
    // What follows the data is no part of them: a failure to read it is
    // not the run's.
    try {
      beyond = after_the_groups(in);
    } catch (const Fault&) {
    }
    close_report(con.files, out, report, outfle);
    // The files beside the report, once it is complete.
    if (beside) con.beside->write(infle, outfle, choice, outcome);
  } catch (const WriteFault& f) {
    status = exit_run;
    said.emplace_back(f.what());
  } catch (const Fault& f) {
    // The report ends with the reason, as far as it can still be written.
    status = f.status();
    said.emplace_back(f.what());
    try {
      write_refusal(out, escaped(f.what()));
      close_report(con.files, out, report, outfle);
    } catch (const WriteFault& w) {
      status = exit_run;
      said.emplace_back(w.what());
    }
  }
  ip.reset();
  if (!said.empty()) return stop(con, status, said);

  mend_row24(con);
  prompt(s, 30, 24, "Completed.............");
  leave(con);
  // Below the screen, as a stopped run's message is.
  if (!beyond.empty()) tell(con, beyond);
  if (!notice.empty()) tell(con, notice);
  return exit_ok;
}

}  // namespace

void message(Screen& s, std::string_view before, std::string_view name, std::string_view after) {
  // The name keeps a few characters of its own even when the fixed texts
  // are long; the whole text is then shortened in its middle.
  constexpr std::size_t min_room = 9;
  const bool utf8 = s.utf8();
  std::string b = screen_safe(before, utf8);
  std::string a = screen_safe(after, utf8);
  std::size_t fixed = columns(b, utf8) + columns(a, utf8);
  std::size_t room = message_room > fixed + min_room ? message_room - fixed : min_room;
  std::string text = b + shortened(screen_safe(name, utf8), room, utf8) + a;
  s.gotoxy(message_col, message_row);
  s.put("\a\a" + shortened(text, message_room, utf8) + "\n");
}

int run(Console& con) {
  try {
    return dialogue(con);
  } catch (const Fault& f) {
    return stop(con, f.status(), {f.what()});
  } catch (const std::bad_alloc&) {
    // A memory limit far below what any run needs: said, not a crash.
    return stop(con, exit_run, {"the memory ran out"});
  }
}

}  // namespace eqreg
