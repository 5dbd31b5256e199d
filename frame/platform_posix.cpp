/*
 * Carries out the frame's descriptor, file identity and path calls on POSIX systems. Failures come
 * back as errno values, either returned or stored in `error`, which is left untouched on success.
 * The broken-pipe handling rests on the process's signal mask: prepare_standard_streams blocks
 * SIGPIPE before any output, and pass_broken_pipe later unblocks it to let a pending one through.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "frame/platform.h"

namespace {

// `st` is read only when the stat call returned 0, since a failed one leaves it unset; the default
// FileId then matches no file in same_file.
FileId identify(int found, const struct stat& st) {
  if (found != 0) return {};
  return {.found = true,
          .regular = S_ISREG(st.st_mode),
          .fifo = S_ISFIFO(st.st_mode),
          .device = static_cast<std::uint64_t>(st.st_dev),
          .node = static_cast<std::uint64_t>(st.st_ino)};
}

sigset_t broken_pipe_set() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

bool fill_if_closed(int fd) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return true;
  // The lower descriptors are open by now, so this one is the lowest free.
  int null = open("/dev/null", O_RDWR);
  if (null < 0) return false;
  if (null == fd) return true;
  bool moved = dup2(null, fd) == fd;
  close(null);
  return moved;
}

}  // namespace

FileId named_file_id(const char* name) {
  struct stat st;
  return identify(stat(name, &st), st);
}

FileId descriptor_file_id(int fd) {
  struct stat st;
  return identify(fstat(fd, &st), st);
}

FileId standard_input_id() {
  return descriptor_file_id(STDIN_FILENO);
}

bool prepare_standard_streams() {
  // Ascending order matters: with 0 and 2 closed, the first open takes 0, and the next then gets 2
  // because 1 is in use.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (!fill_if_closed(fd)) return false;
  sigset_t set = broken_pipe_set();
  // Blocked, not ignored: the write fails with EPIPE either way, but only a blocked signal stays
  // pending for pass_broken_pipe.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
  return true;
}

int open_for_reading(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return -1;
  // Opening a directory read-only succeeds, so it has to be turned away here.
  if (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) return fd;
  close(fd);
  return -1;
}

int open_for_writing(const char* name) {
  // An existing file is emptied by the open itself, so any comparison with the input must come
  // first.
  return open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int close_descriptor(int fd) {
  return close(fd) == 0 ? 0 : errno;
}

int open_temporary_file(int& error) {
  const char* directory = std::getenv("TMPDIR");
  if (directory == nullptr || *directory == '\0') directory = "/tmp";
  char path[PATH_MAX];
  int length = std::snprintf(path, sizeof path, "%s/txtidy-XXXXXX", directory);
  // snprintf returns the length it needed, so a value of sizeof path or more means the name was
  // cut.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
    error = ENAMETOOLONG;
    return -1;
  }
  int fd = mkstemp(path);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  // The name goes at once, while the data lasts until the descriptor is closed.
  unlink(path);
  return fd;
}

int rewind_file(int fd) {
  return lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno;
}

long read_bytes(int fd, char* to, std::size_t n, int& error) {
  for (;;) {
    ssize_t got = read(fd, to, n);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    error = errno;
    return -1;
  }
}

// The count may be less than n; the caller has to write the rest.
long write_bytes(int fd, const char* from, std::size_t n, int& error) {
  for (;;) {
    ssize_t put = write(fd, from, n);
    if (put >= 0) return put;
    if (errno == EINTR) continue;
    error = errno;
    return -1;
  }
}

// The streams have no text mode here.
bool set_binary_output() {
  return true;
}

const char* error_text(int error) {
  return std::strerror(error);
}

bool is_broken_pipe(int error) {
  return error == EPIPE;
}

void pass_broken_pipe() {
  // A failed write to a pipe without a reader left the signal pending, and
  // it arrives as it is unblocked; a signal that was ignored at the start was
  // never kept, and raising it again changes nothing.
  sigset_t set = broken_pipe_set();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGPIPE);
}

bool slash_may_begin_path() {
  return true;
}

const char* last_path_component(const char* name) {
  // "a/b.c" gives "b.c", and "a/" gives the empty string at its end.
  const char* slash = std::strrchr(name, '/');
  return slash != nullptr ? slash + 1 : name;
}

const char* find_last_byte(const char* bytes, char wanted, std::size_t n) {
  return static_cast<const char*>(memrchr(bytes, wanted, n));
}

void put_console_bytes(const char* text, std::size_t n, std::FILE* console) {
  fwrite_unlocked(text, 1, n, console);
}
