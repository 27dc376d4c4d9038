// What differs between operating systems, behind plain functions: the
// standard streams and signals at the start of a run, the console (its
// character set, size and unbuffered output), and the files the dialogue
// opens by name (what kind of file a name denotes, and which file it is).
// One source file per platform implements it, chosen by the build:
// platform_posix.cpp and platform_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace eqreg::platform {

// ---------------------------------------------------------------------------
// The start of a run

// Standard input, output and error that are closed when the program starts
// are opened on the null device, so that no file opened later takes one of
// their places (a report that became standard error would receive the math
// library's lines).
void open_standard_streams();

// Writes that cannot be done (a closed pipe, a file beyond the size limit)
// fail and are reported as failed writes instead of ending the program.
void ignore_write_signals();

// On an interrupt (Ctrl-C), a quit (Ctrl-\), a request to terminate or a
// hang-up, `leave` is called, then the program ends with that signal's
// usual status. `leave` runs inside the signal handler: it may only call
// write_screen.
void on_interrupt(void (*leave)());

// Job control, where the system has it: on a stop from the terminal
// (Ctrl-Z, or the signal sent by `kill -TSTP`) `stopping` is called, then
// the program stops; when it is continued in the foreground of its
// terminal (`fg`), `resumed` is called. Both run inside signal handlers:
// they may only call write_screen. A keyboard read that was waiting goes on
// waiting. Nothing is done where the system has no job control.
void on_suspend(void (*stopping)(), void (*resumed)());

// ---------------------------------------------------------------------------
// The console

enum class Charset { utf8, cp437, other };

// Readies the console for the screens (where the console needs it: its
// escape-sequence processing, its output code page) and tells the
// character set of the user's locale. Only the character-type category of
// the locale is taken from the environment: numbers keep their decimal
// point whatever the user's locale.
Charset console_charset();

// Whether standard input (0), output (1) or error (2) is a terminal.
bool is_terminal(int fd);

// The size of the terminal on standard output, in columns and rows; false
// when it is not a terminal or does not tell its size.
bool window_size(int& cols, int& rows);

// Writes bytes to standard output at once, unbuffered, whole or not at all
// as far as the system allows; false when a write fails. Safe to call from
// a signal handler. On a console that does not carry out escape sequences,
// the text and the sequences of the terminal module (the cursor home and
// to a row and column, the blank screen), each given whole in one call,
// are carried out by the console's own functions.
bool write_screen(const char* data, std::size_t size);

// The screen is left: what is written below it from here on (the messages
// that end a run) is plain lines. A console whose wrap at the end of a line
// was switched off for the screens gets it back, so that a long line wraps
// in full; nothing is done elsewhere.
void screen_left();

// Waits until `in`, a keyboard left in non-blocking mode by whoever opened
// it, has input (or its end) to give, so that a read that found nothing
// yet can be done again. Returns at once where there is no such mode.
void wait_for_input(std::FILE* in);

// Whether a line of answers that begins with Ctrl-Z (the byte 0x1A) ends
// the keyboard input: on Windows, where Ctrl-Z then Enter ends the input of
// every program, typed or piped.
bool ctrl_z_ends_keyboard();

// Screen columns that a character takes under the user's locale: 1, 2 for
// a wide character, 0 for a combining one, -1 when it is not printable.
int char_columns(char32_t c);

// ---------------------------------------------------------------------------
// Files

// Which file an open file or a name is: on one system, equal identities
// are one file, whatever names and links lead to it.
struct FileId {
  bool known = false;
  std::uint64_t volume = 0;  // device, or the volume's serial number
  std::uint64_t index = 0;   // inode, or the file index on the volume
};
inline bool same(const FileId& a, const FileId& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// The identity of the file a name leads to (through links); unknown when
// there is none.
FileId identity(const std::string& name);
// The identity of an open file, or of standard input (the keyboard).
FileId identity(std::FILE* file);
FileId keyboard_identity();

// Opens the data file for reading, bytes as they are stored. Null when it
// cannot be opened, or is not a regular file or a pipe: a folder holds no
// data, and a device such as /dev/zero would feed a description line
// without end. A pipe waits for its writer, as naming one means.
std::FILE* open_data(const std::string& name);

// What became of opening the report.
enum class ReportOpen {
  opened,     // `file` is open for writing, its bytes as they were
  same_file,  // the name leads to the data file or to the keyboard input
  terminal,   // the name is a terminal: the report would write over the screen
  device,     // a device other than the null device (Windows: CON, AUX, COM1...)
  no_reader,  // a pipe that no process reads
  held,       // another run is writing it
  failed,     // the system refused; `error` is its errno value
};
struct Report {
  ReportOpen what = ReportOpen::failed;
  std::FILE* file = nullptr;
  int error = 0;
};

// Opens (creating it if need be) the report named `name` and checks on the
// opened file that it is neither `data` nor the keyboard input nor a
// terminal; nothing of it is emptied (empty_report does that when the
// report's writing begins, so that a run abandoned before leaves an earlier
// report as it was). A pipe with no reader is refused at once rather than
// waited on; a pipe that is read is written with blocking writes as usual.
// A report that is a file on a disk is held by this run until it is closed:
// a second run that names it while it is held is refused (`held`).
Report open_report(const std::string& name, const FileId& data);

// Empties the opened report, when it is a file on a disk, before its first
// byte is written. 0, or the errno value of the failure.
int empty_report(std::FILE* file);

// Cuts the report, whose bytes have all been sent, to the length this run
// wrote: bytes that another writer put beyond it are dropped. Only a file
// on a disk is cut. 0, or the errno value of the failure.
int cut_report(std::FILE* file);

// Whether the name `name` still leads to the open report `file`: the file
// has not been deleted (it keeps a link), and the name leads to the same
// identity (it was not moved away, nor replaced by another file, nor its
// folder removed). Asked before the report is closed, while the file is
// still open, so that its identity cannot have passed to a new file. A
// report that is not a file on a disk (a pipe, the null device) has reached
// its reader already: it counts as still named.
bool still_named(std::FILE* file, const std::string& name);

}  // namespace eqreg::platform

namespace eqreg::platform {

// ---------------------------------------------------------------------------
// Files written whole or not at all

// A file written beside the report (the details, the picture) goes to a
// temporary file in the folder of its name, and takes that name only once
// it is complete: a run that stops early leaves an existing file of that
// name as it was. Until the temporary file is put in place or discarded,
// an interrupt, a termination request or a hang-up removes it.
enum class StagedOpen {
  opened,    // `file` is the temporary file, open for writing and empty
  terminal,  // the name is a terminal
  device,    // the name is a device, the null device included
  special,   // the name is neither a file on a disk nor a device (a pipe, a socket)
  folder,    // the name is a folder
  failed,    // the system refused the temporary file; `error` is its errno value
};
struct Staged {
  StagedOpen what = StagedOpen::failed;
  std::FILE* file = nullptr;
  std::string temporary;  // the temporary file's name
  int error = 0;
};

// Checks what the name leads to, if anything (a file on a disk alone may
// be replaced), and creates the temporary file beside it.
Staged open_staged(const std::string& name);

// Closes the temporary file, whose bytes have all been written, and gives
// it the name `name`, in place of any file of that name. 0, or the errno
// value of the failure (the temporary file is then removed).
int commit_staged(Staged& s, const std::string& name);

// Closes and removes the temporary file (nothing for one never opened).
void discard_staged(Staged& s);

// Whether two names lead to one place: the same file, or, where none is
// there yet, the same name in the same folder.
bool same_place(const std::string& a, const std::string& b);

}  // namespace eqreg::platform
