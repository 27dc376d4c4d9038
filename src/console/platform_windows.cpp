// The platform layer on Windows (built with MinGW-w64; the calls are those
// of the Windows API and of the C runtime that every Windows compiler has).
//
// File names are passed on as typed. A name that is valid UTF-8 is taken
// as UTF-8; any other name is taken in the console's input code page (the
// system's ANSI code page when there is no console), which is what a
// console that does not use UTF-8 sends for letters such as "é". Either
// way the name is converted to UTF-16 and opened with the wide calls, so
// that every name the file system holds can be reached.
//
// What Windows does not have is left out: there are no FIFOs (a named pipe
// without a reader fails to open, and is refused like any name that cannot
// be written), no hang-up signal (closing the console window, its nearest
// kin, is handled with Ctrl-C), no termination request sent to a console
// program, and no file-size limit that raises a signal; a closed pipe makes
// a write fail without any signal.
#include <windows.h>
#include <winternl.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "console/platform.h"
#include "console/sequences.h"
#include "utf8.h"

namespace eqreg::platform {

namespace {

// The C runtime gives a descriptor's handle as an integer.
HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
}

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// The name as UTF-16, for the wide calls.
std::wstring wide_name(const std::string& name) {
  for (UINT cp : {static_cast<UINT>(CP_UTF8), GetConsoleCP(), static_cast<UINT>(CP_ACP)}) {
    if (cp == 0) continue;  // no console
    if (cp == CP_UTF8 && !valid_utf8(name)) continue;
    int n = MultiByteToWideChar(cp, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    if (n <= 0 && !name.empty()) continue;
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, name.data(), static_cast<int>(name.size()), w.data(), n);
    return w;
  }
  return {};
}

// A file on a disk is known by its volume's serial number and its index on
// that volume; a pipe or a device has no such identity.
FileId id_of(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK ||
      GetFileInformationByHandle(h, &info) == 0) {
    return {};
  }
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The console's output code page and output mode when the program
// started, given back at its end, so that the console is left as it was
// found.
UINT first_codepage = 0;
HANDLE first_screen = INVALID_HANDLE_VALUE;
DWORD first_mode = 0;

void restore_console() {
  if (first_codepage != 0) SetConsoleOutputCP(first_codepage);
  if (first_screen != INVALID_HANDLE_VALUE) SetConsoleMode(first_screen, first_mode);
}

void (*leave_hook)() = nullptr;

// The temporary files of the files written whole (at most two), removed
// when an interrupt ends the run.
constexpr std::size_t max_staged = 4;
wchar_t staged_names[max_staged][32768];
volatile LONG staged_used[max_staged];

void remove_staged() {
  for (std::size_t k = 0; k < max_staged; ++k) {
    if (staged_used[k] != 0) DeleteFileW(staged_names[k]);
  }
}

// The status of a program that Ctrl-C ends on Windows (STATUS_CONTROL_C_EXIT).
constexpr UINT ctrl_c_status = 0xC000013AU;

// Runs in a thread of its own that the system starts for the event.
BOOL WINAPI interrupted(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:  // the console window is closed: the hang-up of Windows
      if (leave_hook != nullptr) leave_hook();
      remove_staged();
      restore_console();
      // Ended at once, as a signal would end it: the main thread is left
      // where it is, and nothing is flushed or closed behind its back.
      TerminateProcess(GetCurrentProcess(), ctrl_c_status);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void open_standard_streams() {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    // The system's handle tells whether the stream was given to the
    // program; asking the C runtime about a descriptor it does not have
    // would end the program under some runtimes.
    HANDLE h = GetStdHandle(which[fd]);
    if (h == nullptr || h == INVALID_HANDLE_VALUE) {
      int got = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
      if (got >= 0 && got != fd) {
        _dup2(got, fd);
        _close(got);
      }
      SetStdHandle(which[fd], handle_of(fd));
    }
    // Bytes as they are, as on other systems: the answers' CR bytes are the
    // keyboard reader's to drop, and the screen and the messages are
    // written as the program makes them.
    _setmode(fd, _O_BINARY);
  }
}

// Nothing to do: a write to a closed pipe fails with an error and raises no
// signal on Windows, and no file-size limit raises one either.
void ignore_write_signals() {}

// A program started with Ctrl-C ignored (a new process group) is not sent
// it, handler or not: the interrupt stays ignored, as on other systems.
void on_interrupt(void (*leave)()) {
  leave_hook = leave;
  SetConsoleCtrlHandler(interrupted, TRUE);
}

namespace {

// Whether the console on standard output is drawn through its own
// functions, because it does not carry out escape sequences.
bool drawn_by_calls = false;

// Whether the console carries out escape sequences: a cursor positioning to
// where the cursor stands must leave it there. A console that accepts the
// mode without applying it (wine's console on a terminal, for one) stores
// the sequence as text and moves the cursor; the cells it wrote over are
// then put back.
bool sequences_work(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(out, &info) == 0) return false;
  const COORD at = info.dwCursorPosition;
  char probe[24];
  int n = std::snprintf(probe, sizeof probe, "\x1b[%d;%dH", at.Y - info.srWindow.Top + 1,
                        at.X - info.srWindow.Left + 1);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof probe) return false;
  wchar_t chars[sizeof probe];
  WORD attrs[sizeof probe];
  DWORD kept = 0, done = 0;
  if (ReadConsoleOutputCharacterW(out, chars, static_cast<DWORD>(n), at, &kept) == 0) kept = 0;
  if (ReadConsoleOutputAttribute(out, attrs, kept, at, &done) == 0) done = 0;
  DWORD written = 0;
  WriteConsoleA(out, probe, static_cast<DWORD>(n), &written, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (GetConsoleScreenBufferInfo(out, &after) != 0 && after.dwCursorPosition.X == at.X &&
      after.dwCursorPosition.Y == at.Y) {
    return true;
  }
  WriteConsoleOutputCharacterW(out, chars, kept, at, &written);
  WriteConsoleOutputAttribute(out, attrs, done, at, &written);
  SetConsoleCursorPosition(out, at);
  return false;
}

// The cursor to (column, row) of the console's window, both from 1.
void move_to(HANDLE out, int col, int row) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(out, &info) == 0) return;
  const int x = info.srWindow.Left + col - 1;
  const int y = info.srWindow.Top + row - 1;
  if (col < 1 || row < 1 || x >= info.dwSize.X || y >= info.dwSize.Y) return;
  SetConsoleCursorPosition(out, COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

// Blanks every cell of the console's window, in the colours of the text,
// and puts the cursor in its upper left corner.
void blank_window(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(out, &info) == 0) return;
  const SMALL_RECT& w = info.srWindow;
  const int cols = w.Right - w.Left + 1;
  const DWORD width = cols > 0 ? static_cast<DWORD>(cols) : 0;
  for (SHORT y = w.Top; y <= w.Bottom; ++y) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(out, L' ', width, COORD{w.Left, y}, &done);
    FillConsoleOutputAttribute(out, info.wAttributes, width, COORD{w.Left, y}, &done);
  }
  SetConsoleCursorPosition(out, COORD{w.Left, w.Top});
}

// Text in the console's output code page, written as UTF-16 characters;
// the console's processed output moves to the next row at "\n" and sounds
// the bell at "\a".
bool write_text(HANDLE out, const char* data, std::size_t size) {
  const UINT cp = GetConsoleOutputCP();
  wchar_t wide[2048];
  while (size > 0) {
    // A piece that ends at a character's first byte, so that no UTF-8
    // character is cut in two.
    std::size_t piece = size < sizeof wide / sizeof wide[0] ? size : sizeof wide / sizeof wide[0];
    while (piece < size && piece > 1 && cp == CP_UTF8 &&
           utf8_continuation(static_cast<unsigned char>(data[piece]))) {
      --piece;
    }
    int n = MultiByteToWideChar(cp, 0, data, static_cast<int>(piece), wide,
                                static_cast<int>(sizeof wide / sizeof wide[0]));
    for (int at = 0; at < n;) {
      DWORD done = 0;
      if (WriteConsoleW(out, wide + at, static_cast<DWORD>(n - at), &done, nullptr) == 0 ||
          done == 0) {
        return false;
      }
      at += static_cast<int>(done);
    }
    data += piece;
    size -= piece;
  }
  return true;
}

// The screen's bytes carried out by the console's functions: the text, and
// the sequences of console/sequences.h that the terminal module sends. The
// terminal module sends each sequence and each character whole in one
// write.
bool draw_by_calls(HANDLE out, const char* data, std::size_t size) {
  bool ok = true;
  std::size_t i = 0;
  while (i < size) {
    if (data[i] != '\x1b') {
      std::size_t j = i;
      while (j < size && data[j] != '\x1b') ++j;
      ok = write_text(out, data + i, j - i) && ok;
      i = j;
      continue;
    }
    const sequences::Sequence s = sequences::read(data + i, size - i);
    if (s.size == 0) break;
    if (s.kind == sequences::Sequence::Kind::move) move_to(out, s.col, s.row);
    if (s.kind == sequences::Sequence::Kind::blank) blank_window(out);
    i += s.size;
  }
  return ok;
}

}  // namespace

// Windows has no job control: a console program is never stopped and
// continued behind its back.
void on_suspend(void (* /*stopping*/)(), void (* /*resumed*/)()) {}

Charset console_charset() {
  HANDLE out = handle_of(1);
  if (is_console(out)) {
    DWORD mode = 0;
    GetConsoleMode(out, &mode);
    first_screen = out;
    first_mode = mode;
    std::atexit(restore_console);
    // A character written in the last column of a row leaves the cursor in
    // that column, so that the row-24 message that fills it and its line
    // end move the cursor down one row, not two, and nothing scrolls; a line
    // end goes to column 1 of the next row.
    const DWORD plain = (mode | ENABLE_PROCESSED_OUTPUT) &
                        ~(ENABLE_WRAP_AT_EOL_OUTPUT | DISABLE_NEWLINE_AUTO_RETURN);
    // The escape sequences of the screens are carried out by consoles from
    // Windows 10 on, once this mode is set. Any other console is drawn
    // through the console's functions instead.
    if (SetConsoleMode(out, plain | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 ||
        !sequences_work(out)) {
      drawn_by_calls = true;
      SetConsoleMode(out, plain & ~ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    UINT cp = GetConsoleOutputCP();
    // Code page 437 shows the box characters as single bytes; any other
    // code page is switched to UTF-8 for the run.
    if (cp != CP_UTF8 && cp != 437 && SetConsoleOutputCP(CP_UTF8) != 0) first_codepage = cp;
  }
  // The console's code page also tells how the output is meant to be read
  // when it goes to a file or a pipe; without a console it is 0.
  switch (GetConsoleOutputCP()) {
    case CP_UTF8:
      return Charset::utf8;
    case 437:
      return Charset::cp437;
    default:
      return Charset::other;
  }
}

bool is_terminal(int fd) { return is_console(handle_of(fd)); }

void screen_left() {
  if (first_screen == INVALID_HANDLE_VALUE) return;
  // Only the wrap and the line end's return come back: the code page and the
  // escape sequences stay as the run set them, for the texts still to come.
  constexpr DWORD wrap = ENABLE_WRAP_AT_EOL_OUTPUT | DISABLE_NEWLINE_AUTO_RETURN;
  DWORD mode = 0;
  if (GetConsoleMode(first_screen, &mode) != 0) {
    SetConsoleMode(first_screen, (mode & ~wrap) | (first_mode & wrap));
  }
}

bool window_size(int& cols, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(handle_of(1), &info) == 0) return false;
  cols = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return cols > 0 && rows > 0;
}

bool write_screen(const char* data, std::size_t size) {
  HANDLE out = handle_of(1);
  if (drawn_by_calls) return draw_by_calls(out, data, size);
  while (size > 0) {
    DWORD chunk = size > 65536 ? 65536 : static_cast<DWORD>(size);
    DWORD done = 0;
    if (WriteFile(out, data, chunk, &done, nullptr) == 0 || done == 0) return false;
    data += done;
    size -= done;
  }
  return true;
}

namespace {

struct Range {
  char32_t first, last;
};

// The characters that take no column of their own (combining marks,
// format characters), and those that take two (East Asian wide and full
// width): zero_width and two_wide, from Unicode's data by
// gen_invisible.py --widths.
#include "console/widths.inc"

// Whether `c` is in one of the ranges of `table`, which are in ascending
// order.
template <std::size_t N>
bool in(const Range (&table)[N], char32_t c) {
  const Range* r = std::lower_bound(std::begin(table), std::end(table), c,
                                    [](const Range& x, char32_t v) { return x.last < v; });
  return r != std::end(table) && r->first <= c;
}

}  // namespace

// The console and pipes of Windows have no non-blocking mode for the
// standard input of a program: a read waits by itself.
void wait_for_input(std::FILE* /*in*/) {}

bool ctrl_z_ends_keyboard() { return true; }

int char_columns(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    return -1;
  }
  if (in(zero_width, c)) return 0;
  if (in(two_wide, c)) return 2;
  return 1;
}

namespace {
bool bare_device(const std::string& name);
}  // namespace

FileId identity(const std::string& name) {
  // A device named alone is no file on a disk, and is not opened to be
  // asked.
  if (bare_device(name)) return {};
  // Opened for no access at all, only to be asked which file it is; a
  // folder needs the backup flag to be opened.
  HANDLE h = CreateFileW(wide_name(name).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  FileId id = id_of(h);
  CloseHandle(h);
  return id;
}

FileId identity(std::FILE* file) {
  if (file == nullptr) return {};
  return id_of(handle_of(_fileno(file)));
}

FileId keyboard_identity() { return id_of(handle_of(0)); }

std::FILE* open_data(const std::string& name) {
  std::FILE* f = _wfopen(wide_name(name).c_str(), L"rb");
  if (f == nullptr) return nullptr;
  // A file on a disk or a pipe; a device (the console, NUL, a serial port)
  // holds no data set.
  DWORD type = GetFileType(handle_of(_fileno(f)));
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) {
    std::fclose(f);
    errno = ENODEV;
    return nullptr;
  }
  return f;
}

namespace {

// The devices that every folder holds, named alone or, but for the
// console's own names, with an extension (NUL, nul.txt, AUX, COM1, CON):
// the device's name in capitals, or "" for any other name. `bare` tells
// whether the name has no extension.
std::string device_name(const std::string& name, bool& bare) {
  std::size_t from = name.find_last_of("\\/");
  from = from == std::string::npos ? 0 : from + 1;
  if (from == 0 && name.size() >= 2 && name[1] == ':') from = 2;  // a drive, as in C:NUL
  std::size_t end = name.find_first_of(".:", from);
  bare = end == std::string::npos || name.find_first_not_of(':', end) == std::string::npos;
  if (end == std::string::npos) end = name.size();
  while (end > from && name[end - 1] == ' ') --end;
  std::string base;
  for (std::size_t i = from; i < end; ++i) {
    char c = name[i];
    base += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return base;
  if (base == "CONIN$" || base == "CONOUT$") return bare ? base : "";
  bool numbered = base.size() == 4 &&
                  (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
                  base[3] >= '1' && base[3] <= '9';
  return numbered ? base : "";
}

// Whether `name` is a device named alone (AUX, COM1, CON, NUL, ...), which
// is a device in every folder whatever the system's version.
bool bare_device(const std::string& name) {
  bool bare = false;
  return !device_name(name, bare).empty() && bare;
}

// Whether an open device is the null device: the system tells a handle's
// kind of device where it can; otherwise the name tells.
bool null_device(HANDLE h, const std::string& name) {
  FILE_FS_DEVICE_INFORMATION info{};
  IO_STATUS_BLOCK io{};
  if (NtQueryVolumeInformationFile(h, &io, &info, sizeof info, FileFsDeviceInformation) >= 0) {
    return info.DeviceType == FILE_DEVICE_NULL;
  }
  bool bare = false;
  return device_name(name, bare) == "NUL";
}

}  // namespace

Report open_report(const std::string& name, const FileId& data) {
  Report r;
  // A device named alone is refused by its name, never opened: opening a
  // serial port or a printer may wait on it, or reach it. The null device
  // is opened, and takes the report; a device name with an extension is
  // what the system makes of it, and is refused below if it is a device.
  bool bare = false;
  const std::string device = device_name(name, bare);
  if (bare && !device.empty() && device != "NUL") {
    r.what = ReportOpen::device;
    return r;
  }
  // Opened, or created, without emptying it: it is emptied when the
  // report's writing begins (empty_report). While it is
  // open, other programs may read it but not write it, so that a second
  // run that names it is refused at its open.
  int fd = -1;
  r.error = _wsopen_s(&fd, wide_name(name).c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                      _SH_DENYWR, _S_IREAD | _S_IWRITE);
  if (r.error != 0) {
    if (_doserrno == ERROR_SHARING_VIOLATION) r.what = ReportOpen::held;
    return r;
  }
  HANDLE h = handle_of(fd);
  FileId id = id_of(h);
  if (GetFileType(h) == FILE_TYPE_CHAR && !null_device(h, name)) {
    // The console, a serial port, a printer: the report would go to the
    // device, or over the screen. The null device is taken: no report.
    r.what = ReportOpen::device;
  } else if (same(id, data) || same(id, keyboard_identity())) {
    r.what = ReportOpen::same_file;
  } else if ((r.file = _fdopen(fd, "wb")) != nullptr) {
    r.what = ReportOpen::opened;
    return r;
  } else {
    r.error = errno;
  }
  _close(fd);
  return r;
}

int empty_report(std::FILE* file) {
  int fd = _fileno(file);
  if (GetFileType(handle_of(fd)) != FILE_TYPE_DISK) return 0;
  return _chsize_s(fd, 0);
}

int cut_report(std::FILE* file) {
  int fd = _fileno(file);
  if (GetFileType(handle_of(fd)) != FILE_TYPE_DISK) return 0;
  // Every byte has been sent, so the descriptor stands where this run's
  // writing ended.
  __int64 end = _telli64(fd);
  if (end < 0) return errno;
  return _chsize_s(fd, end);
}

bool still_named(std::FILE* file, const std::string& name) {
  HANDLE h = handle_of(_fileno(file));
  if (GetFileType(h) != FILE_TYPE_DISK) return true;
  // A file deleted while it is open keeps no link, or cannot be opened by
  // its name any more until it is closed.
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(h, &info) == 0 || info.nNumberOfLinks == 0) return false;
  return same(id_of(h), identity(name));
}

namespace {

// The folder of a name, with its separator ("" for none).
std::string folder_part(const std::string& name) {
  std::size_t end = name.find_last_of("\\/");
  if (end == std::string::npos && name.size() >= 2 && name[1] == ':') end = 1;  // C:name
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

void note_staged(const std::wstring& temporary) {
  for (std::size_t k = 0; k < max_staged; ++k) {
    if (staged_used[k] == 0 && temporary.size() < 32768) {
      std::memcpy(staged_names[k], temporary.c_str(), (temporary.size() + 1) * sizeof(wchar_t));
      staged_used[k] = 1;
      return;
    }
  }
}

void release_staged(const std::wstring& temporary) {
  for (std::size_t k = 0; k < max_staged; ++k) {
    if (staged_used[k] != 0 && temporary == staged_names[k]) staged_used[k] = 0;
  }
}

}  // namespace

Staged open_staged(const std::string& name) {
  Staged s;
  bool bare = false;
  if (!device_name(name, bare).empty()) {
    s.what = StagedOpen::device;
    return s;
  }
  const std::wstring wide = wide_name(name);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    s.what = StagedOpen::folder;
    return s;
  }
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    DWORD type = GetFileType(h);
    bool console = is_console(h);
    CloseHandle(h);
    if (type != FILE_TYPE_DISK) {
      s.what = console                  ? StagedOpen::terminal
               : type == FILE_TYPE_CHAR ? StagedOpen::device
                                        : StagedOpen::special;
      return s;
    }
  }
  const std::string base = name.substr(folder_part(name).size());
  for (unsigned k = 0; k < 100; ++k) {
    std::string temporary = folder_part(name) + "." + base + ".eqreg-" +
                            std::to_string(GetCurrentProcessId()) + "-" + std::to_string(k);
    std::wstring wt = wide_name(temporary);
    note_staged(wt);
    int fd = -1;
    int error =
        _wsopen_s(&fd, wt.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _SH_DENYWR, _S_IREAD | _S_IWRITE);
    if (error != 0) {
      release_staged(wt);
      if (error == EEXIST) continue;
      s.error = error;
      return s;
    }
    s.temporary = temporary;
    s.file = _fdopen(fd, "wb");
    if (s.file == nullptr) {
      s.error = errno;
      _close(fd);
      discard_staged(s);
      return s;
    }
    s.what = StagedOpen::opened;
    return s;
  }
  s.error = EEXIST;
  return s;
}

int commit_staged(Staged& s, const std::string& name) {
  int error = 0;
  if (std::fflush(s.file) != 0) error = errno;
  if (std::fclose(s.file) != 0 && error == 0) error = errno;
  s.file = nullptr;
  const std::wstring wt = wide_name(s.temporary);
  if (error == 0 &&
      MoveFileExW(wt.c_str(), wide_name(name).c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
    error = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  }
  if (error != 0) {
    discard_staged(s);
    return error;
  }
  release_staged(wt);
  s.temporary.clear();
  return 0;
}

void discard_staged(Staged& s) {
  if (s.file != nullptr) std::fclose(s.file);
  s.file = nullptr;
  if (!s.temporary.empty()) {
    const std::wstring wt = wide_name(s.temporary);
    DeleteFileW(wt.c_str());
    release_staged(wt);
  }
  s.temporary.clear();
}

bool same_place(const std::string& a, const std::string& b) {
  if (a == b) return true;
  FileId ia = identity(a), ib = identity(b);
  if (ia.known || ib.known) return same(ia, ib);
  std::string fa = folder_part(a), fb = folder_part(b);
  if (CompareStringOrdinal(wide_name(a.substr(fa.size())).c_str(), -1,
                           wide_name(b.substr(fb.size())).c_str(), -1, TRUE) != CSTR_EQUAL) {
    return false;
  }
  return same(identity(fa.empty() ? "." : fa), identity(fb.empty() ? "." : fb));
}

}  // namespace eqreg::platform
