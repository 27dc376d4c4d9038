// The platform layer on POSIX systems (Linux, macOS, the BSDs).
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "console/platform.h"

namespace eqreg::platform {

namespace {

FileId id_of(const struct stat& st) {
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileId identity_of_descriptor(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return {};
  return id_of(st);
}

void (*leave_hook)() = nullptr;

// The temporary files of the files written whole (at most two), removed
// when a signal ends the run.
constexpr std::size_t max_staged = 4;
char staged_names[max_staged][4096];
volatile std::sig_atomic_t staged_used[max_staged];

extern "C" void interrupted(int sig) {
  if (leave_hook != nullptr) leave_hook();
  for (std::size_t k = 0; k < max_staged; ++k) {
    if (staged_used[k] != 0) ::unlink(staged_names[k]);
  }
  // The handler was reset to the default on entry and the signal is not
  // blocked inside it, so this ends the program with the signal's status.
  std::raise(sig);
}

void (*stop_hook)() = nullptr;
void (*resume_hook)() = nullptr;
struct sigaction stop_action {};

extern "C" void stopped(int /*sig*/) {
  int saved = errno;
  if (stop_hook != nullptr) stop_hook();
  // The handler was reset to the default on entry and the signal is not
  // blocked inside it, so this stops the program as the stop itself would
  // have, and the shell says "Stopped" as usual. When the program is
  // continued, it goes on here and is ready for the next stop.
  std::raise(SIGTSTP);
  sigaction(SIGTSTP, &stop_action, nullptr);
  errno = saved;
}

extern "C" void continued(int /*sig*/) {
  int saved = errno;
  // Continued in the background (`bg`), the program leaves the terminal to
  // the shell; it draws when it is brought to the foreground.
#ifdef __EMSCRIPTEN__
  // Under node the runner asks only in the foreground (cmake/wasm/command.js).
  if (resume_hook != nullptr) resume_hook();
#else
  if (resume_hook != nullptr && tcgetpgrp(STDOUT_FILENO) == getpgrp()) resume_hook();
#endif
  errno = saved;
}

// Installs `handler` for `sig` unless the signal was ignored when the
// program started (an interrupt in a background job, a stop under a shell
// without job control): it then stays ignored.
void catch_signal(int sig, const struct sigaction& sa) {
  struct sigaction old {};
  if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  sigaction(sig, &sa, nullptr);
}

// Holds the report, a file on a disk, open on `fd` for this run; false,
// with errno, when it is not held (EWOULDBLOCK: another run holds it).
#ifdef __EMSCRIPTEN__
// The system has no locks to give (the C library's flock does nothing):
// the runner holds the file its own way (cmake/wasm/node_lib.js).
extern "C" int eqreg_hold(int fd);
bool hold(int fd) {
  errno = eqreg_hold(fd);
  return errno == 0;
}
#else
bool hold(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }
#endif

}  // namespace

void open_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, since those below it are open.
    int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got != fd && got >= 0) ::close(got);
  }
}

void ignore_write_signals() {
  std::signal(SIGPIPE, SIG_IGN);
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void on_interrupt(void (*leave)()) {
  leave_hook = leave;
  struct sigaction sa {};
  sa.sa_handler = interrupted;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) catch_signal(sig, sa);
}

void on_suspend(void (*stopping)(), void (*resumed)()) {
  stop_hook = stopping;
  resume_hook = resumed;
  // SA_RESTART: a keyboard read that the stop interrupted goes on waiting
  // instead of failing, so the dialogue never sees the stop.
  stop_action.sa_handler = stopped;
  sigemptyset(&stop_action.sa_mask);
  stop_action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_RESTART;
  catch_signal(SIGTSTP, stop_action);
  struct sigaction sa {};
  sa.sa_handler = continued;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &sa, nullptr);
}

Charset console_charset() {
  std::setlocale(LC_CTYPE, "");
  const char* set = nl_langinfo(CODESET);
  if (set == nullptr) return Charset::other;
  if (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "UTF8") == 0) return Charset::utf8;
  if (strcasecmp(set, "CP437") == 0 || strcasecmp(set, "IBM437") == 0) return Charset::cp437;
  return Charset::other;
}

bool is_terminal(int fd) { return isatty(fd) != 0; }

bool window_size(int& cols, int& rows) {
  winsize ws{};
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  if (ws.ws_col == 0 || ws.ws_row == 0) return false;  // a terminal that keeps no size
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool write_screen(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A terminal wraps the lines below the screen as it always does.
void screen_left() {}

void wait_for_input(std::FILE* in) {
  pollfd p{fileno(in), POLLIN, 0};
  // A signal that interrupts the wait (a stop and `fg`) leaves it waiting.
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// The byte 0x1A is read as any other: the end of input is the terminal's
// own end-of-file character, or the end of the pipe.
bool ctrl_z_ends_keyboard() { return false; }

int char_columns(char32_t c) {
  if (c > 0x10FFFF) return -1;
  return ::wcwidth(static_cast<wchar_t>(c));
}

FileId identity(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {};
  return id_of(st);
}

FileId identity(std::FILE* file) {
  return file == nullptr ? FileId{} : identity_of_descriptor(fileno(file));
}

FileId keyboard_identity() { return identity_of_descriptor(STDIN_FILENO); }

std::FILE* open_data(const std::string& name) {
  // A device is refused before it is opened: opening some has effects.
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    return nullptr;
  }
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return nullptr;
  // What was opened is checked again: the name may have changed meanwhile.
  if (fstat(fileno(f), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
    std::fclose(f);
    errno = ENODEV;
    return nullptr;
  }
  return f;
}

Report open_report(const std::string& name, const FileId& data) {
  Report r;
  // Not emptied yet, and not waited on: a pipe with no reader fails at
  // once with ENXIO instead of blocking the dialogue.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    r.error = errno;
    // ENXIO for a pipe means no reader; for a device (a terminal that is
    // not there), that the device is missing.
    struct stat st {};
    bool fifo = ::stat(name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    r.what = r.error == ENXIO && fifo ? ReportOpen::no_reader : ReportOpen::failed;
    return r;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    r.error = errno;
  } else if (isatty(fd)) {
    r.what = ReportOpen::terminal;
  } else if (same(id_of(st), data) || same(id_of(st), keyboard_identity())) {
    r.what = ReportOpen::same_file;
  } else if (S_ISREG(st.st_mode) && !hold(fd) && errno == EWOULDBLOCK) {
    // The lock belongs to this opening of the file (not to the process), and
    // goes with it when the report is closed or the run ends. A file system
    // that keeps no locks fails otherwise: the report is then written
    // unheld. A pipe or a device is never held: two runs may well write to
    // the null device at once.
    r.what = ReportOpen::held;
  } else {
    // Blocking writes from here on.
    int flags = fcntl(fd, F_GETFL);
    bool ready = flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
    if (ready && (r.file = fdopen(fd, "wb")) != nullptr) {
      r.what = ReportOpen::opened;
      return r;
    }
    r.error = errno;
  }
  ::close(fd);
  return r;
}

int empty_report(std::FILE* file) {
  int fd = fileno(file);
  struct stat st {};
  if (fstat(fd, &st) != 0) return errno;
  if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) return errno;
  return 0;
}

int cut_report(std::FILE* file) {
  int fd = fileno(file);
  struct stat st {};
  if (fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return 0;
  // Every byte has been sent, so the descriptor stands where this run's
  // writing ended.
  off_t end = lseek(fd, 0, SEEK_CUR);
  if (end < 0 || ftruncate(fd, end) != 0) return errno;
  return 0;
}

bool still_named(std::FILE* file, const std::string& name) {
  struct stat open {};
  if (fstat(fileno(file), &open) != 0) return false;
  if (!S_ISREG(open.st_mode)) return true;
  struct stat named {};
  return open.st_nlink > 0 && ::stat(name.c_str(), &named) == 0 && same(id_of(open), id_of(named));
}

namespace {

// The folder of a name with a slash in it, with its slash ("" for none).
std::string folder_part(const std::string& name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::size_t staged_slot(const std::string& temporary) {
  for (std::size_t k = 0; k < max_staged; ++k) {
    if (staged_used[k] == 0 && temporary.size() < sizeof staged_names[k]) {
      std::memcpy(staged_names[k], temporary.c_str(), temporary.size() + 1);
      staged_used[k] = 1;
      return k;
    }
  }
  return max_staged;
}

void release_slot(const std::string& temporary) {
  for (std::size_t k = 0; k < max_staged; ++k) {
    if (staged_used[k] != 0 && temporary == staged_names[k]) staged_used[k] = 0;
  }
}

}  // namespace

Staged open_staged(const std::string& name) {
  Staged s;
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      s.what = StagedOpen::folder;
      return s;
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
      // Opened only to ask whether it is a terminal: no byte is written.
      int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      bool tty = fd >= 0 && isatty(fd);
      if (fd >= 0) ::close(fd);
      s.what = tty ? StagedOpen::terminal : StagedOpen::device;
      return s;
    }
    if (!S_ISREG(st.st_mode)) {
      s.what = StagedOpen::special;
      return s;
    }
  }
  std::string base = name.substr(folder_part(name).size());
  std::string temporary = folder_part(name) + "." + base + ".eqreg-XXXXXX";
  // Blocked while the name is noted, so that an interrupt that comes
  // meanwhile still finds it.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  int fd = ::mkstemp(temporary.data());
  int error = errno;
  if (fd >= 0) staged_slot(temporary);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (fd < 0) {
    s.error = error;
    return s;
  }
  // A new file gets the permissions that the user's mask gives any file.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  s.temporary = temporary;
  s.file = fdopen(fd, "wb");
  if (s.file == nullptr) {
    s.error = errno;
    ::close(fd);
    discard_staged(s);
    return s;
  }
  s.what = StagedOpen::opened;
  return s;
}

int commit_staged(Staged& s, const std::string& name) {
  int error = 0;
  if (std::fflush(s.file) != 0) error = errno;
  if (std::fclose(s.file) != 0 && error == 0) error = errno;
  s.file = nullptr;
  if (error == 0 && ::rename(s.temporary.c_str(), name.c_str()) != 0) error = errno;
  if (error != 0) {
    discard_staged(s);
    return error;
  }
  release_slot(s.temporary);
  s.temporary.clear();
  return 0;
}

void discard_staged(Staged& s) {
  if (s.file != nullptr) std::fclose(s.file);
  s.file = nullptr;
  if (!s.temporary.empty()) {
    ::unlink(s.temporary.c_str());
    release_slot(s.temporary);
  }
  s.temporary.clear();
}

bool same_place(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa {
  }, sb{};
  bool ha = ::stat(a.c_str(), &sa) == 0, hb = ::stat(b.c_str(), &sb) == 0;
  if (ha || hb) return ha && hb && same(id_of(sa), id_of(sb));
  // Neither is there: the same last part, in one folder.
  std::string fa = folder_part(a), fb = folder_part(b);
  if (a.substr(fa.size()) != b.substr(fb.size())) return false;
  return same(identity(fa.empty() ? "." : fa), identity(fb.empty() ? "." : fb));
}

}  // namespace eqreg::platform
