// The platform layer on POSIX systems (Linux, macOS, the BSDs).
#include <fcntl.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <csignal>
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

extern "C" void interrupted(int sig) {
  if (leave_hook != nullptr) leave_hook();
  // The handler was reset to the default on entry and the signal is not
  // blocked inside it, so this ends the program with the signal's status.
  std::raise(sig);
}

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
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal that was ignored when the program started (an interrupt in
    // a background job) stays ignored.
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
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
  } else {
    // Blocking writes from here on; a regular file is emptied only now.
    int flags = fcntl(fd, F_GETFL);
    bool ready = flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1 &&
                 !(S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0);
    if (ready && (r.file = fdopen(fd, "wb")) != nullptr) {
      r.what = ReportOpen::opened;
      return r;
    }
    r.error = errno;
  }
  ::close(fd);
  return r;
}

}  // namespace eqreg::platform
