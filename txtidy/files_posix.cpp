/*
 * Opens and reads originals and swaps rewritten files into their place through POSIX calls. A
 * rewrite goes through create_temp, finish_temp and replace_original in that order, and
 * discard_temp cleans up after success and failure alike. The name of the temporary file lives in
 * one static buffer shared with the signal handler, so only one rewrite can be under way at a
 * time. Functions that fail hand back errno, and the steps of a rewrite also a text naming what
 * failed.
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

#include "txtidy/files.h"

namespace {

// The temporary file in flight, for the signal handlers: set before the file
// can exist and cleared only with the signals held back.
char pending[PATH_MAX + 32];
// The handler may run between two instructions of the main code, and this is the type that may be
// shared with it. The name in pending must be complete before this becomes 1.
volatile sig_atomic_t pending_set = 0;

// The one list serves both the handlers and the blocked set, so a signal added here is caught and
// also held back during the rename.
constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

// Only calls allowed in a signal handler are used here: unlink, sigaction and raise. Going back to
// the default action lets the parent process see that the signal ended this one.
void remove_pending(int signal) {
  if (pending_set) unlink(pending);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  raise(signal);  // delivered as the handler returns: the process ends by it
}

sigset_t watched_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kWatched) sigaddset(&set, signal);
  return set;
}

// The old mask is put back instead of unblocking the set, so a signal the process had blocked
// before stays blocked.
void forget_pending() {
  sigset_t set = watched_set(), old;
  sigprocmask(SIG_BLOCK, &set, &old);
  pending_set = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// This must come directly after the failing call, before another one can change errno.
bool failed(int& error, const char*& step, const char* what) {
  error = errno;
  step = what;
  return false;
}

}  // namespace

int open_original(const char* name, bool at_once, int& error) {
  int fd = open(name, O_RDONLY | O_CLOEXEC | (at_once ? O_NONBLOCK : 0));
  if (fd < 0) error = errno;
  // The flag was needed only for the open; left on, a later read could return EAGAIN instead of
  // waiting.
  if (fd >= 0 && at_once) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

void close_original(int fd) {
  close(fd);
}

bool read_facts(int fd, FileFacts& facts, int& error) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = errno;
    return false;
  }
  facts.regular = S_ISREG(st.st_mode);
  facts.links = static_cast<std::uint64_t>(st.st_nlink);
  facts.device = static_cast<std::uint64_t>(st.st_dev);
  facts.node = static_cast<std::uint64_t>(st.st_ino);
  // The mask drops the file type and keeps the permissions with the set-ID and sticky bits:
  // 0100644 becomes 0644.
  facts.mode = st.st_mode & 07777;
  facts.owner = st.st_uid;
  facts.group = st.st_gid;
  // Seconds and nanoseconds alternate, access time first; finish_temp reads them back in this
  // order.
  facts.times[0] = st.st_atim.tv_sec;
  facts.times[1] = st.st_atim.tv_nsec;
  facts.times[2] = st.st_mtim.tv_sec;
  facts.times[3] = st.st_mtim.tv_nsec;
  return true;
}

char* resolve_links(const char* name, int& error) {
  // With nullptr, realpath allocates the result, which the caller releases with free. The rename
  // then replaces the file itself and not a link to it.
  char* path = realpath(name, nullptr);
  if (path == nullptr) error = errno;
  return path;
}

// The count may be below n before the end of the file, so callers loop. An interrupted read is
// simply started again.
long read_at(int fd, char* to, std::size_t n, std::uint64_t offset, int& error) {
  for (;;) {
    ssize_t got = pread(fd, to, n, static_cast<off_t>(offset));
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    error = errno;
    return -1;
  }
}

bool create_temp(const char* target, const FileFacts& facts, TempFile& temp, int& error,
                 const char*& step) {
  const char* slash = std::strrchr(target, '/');
  // The slash is kept: for /a/b.txt the length is 3, the part /a/. Without a slash it is 0, and
  // the file goes into the current directory. Sharing the directory of the target keeps the later
  // rename within one file system.
  std::size_t dir = slash != nullptr ? static_cast<std::size_t>(slash - target) + 1 : 0;
  static constexpr char kName[] = ".txtidy-XXXXXX";
  if (dir + sizeof kName > sizeof pending) {
    errno = ENAMETOOLONG;
    return failed(error, step, "cannot create a temporary file");
  }
  std::memcpy(pending, target, dir);
  std::memcpy(pending + dir, kName, sizeof kName);
  pending_set = 1;
  // mkostemp writes the chosen letters into pending itself, so the handler sees the name of the
  // real file.
  temp.fd = mkostemp(pending, O_CLOEXEC);
  if (temp.fd < 0) {
    // The error is recorded first, since forget_pending makes calls of its own that could change
    // errno.
    failed(error, step, "cannot create a temporary file");
    forget_pending();
    return false;
  }
  temp.path = pending;
  struct stat st;
  // From here on a failure leaves the descriptor and path in temp, for discard_temp to release.
  if (fstat(temp.fd, &st) != 0) return failed(error, step, "cannot create a temporary file");
  // The owner first: a change of owner clears the set-user-ID and
  // set-group-ID bits that the mode may then set again.
  if ((st.st_uid != facts.owner || st.st_gid != facts.group) &&
      fchown(temp.fd, facts.owner, facts.group) != 0)
    return failed(error, step, "cannot keep its owner and group");
  if (fchmod(temp.fd, facts.mode) != 0) return failed(error, step, "cannot keep its mode");
  return true;
}

bool finish_temp(TempFile& temp, const FileFacts& facts, bool keep_date, bool sync, int& error,
                 const char*& step) {
  // The times are set after the last write, which would otherwise move the modification time
  // again.
  if (keep_date) {
    timespec times[2] = {{facts.times[0], facts.times[1]}, {facts.times[2], facts.times[3]}};
    if (futimens(temp.fd, times) != 0) return failed(error, step, "cannot keep its time");
  }
  if (sync && fsync(temp.fd) != 0) return failed(error, step, "cannot flush it to the disk");
  // The field is cleared before the close, so that discard_temp does not close the descriptor a
  // second time when close reports an error.
  int fd = temp.fd;
  temp.fd = -1;
  if (close(fd) != 0) return failed(error, step, "cannot write it");
  return true;
}

bool replace_original(TempFile& temp, const char* target, const char* backup, int& error,
                      const char*& step) {
  // The backup is a second name of the original, so that the original's name
  // never stands empty.
  if (backup != nullptr) {
    // link refuses a name that exists, so an older backup goes first; ENOENT only means there was
    // none.
    if (unlink(backup) != 0 && errno != ENOENT)
      return failed(error, step, "cannot replace its backup");
    if (link(target, backup) != 0) return failed(error, step, "cannot keep a backup");
  }
  // With the signals held back, the handler finds either an unmoved file with the flag set or a
  // moved one with the flag cleared. After a failed rename the flag and path stay, for
  // discard_temp.
  sigset_t set = watched_set(), old;
  sigprocmask(SIG_BLOCK, &set, &old);
  bool moved = rename(temp.path, target) == 0;
  if (moved) {
    pending_set = 0;
    temp.path = nullptr;
  } else {
    failed(error, step, "cannot put the new file in its place");
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return moved;
}

// After a successful replacement both fields are already empty and this does nothing, so it can be
// called on every path.
void discard_temp(TempFile& temp) {
  if (temp.fd >= 0) close(temp.fd);
  temp.fd = -1;
  if (temp.path != nullptr) {
    unlink(temp.path);
    forget_pending();
  }
  temp.path = nullptr;
}

void watch_signals() {
  for (int signal : kWatched) {
    struct sigaction action {
    }, old{};
    sigaction(signal, nullptr, &old);
    // Under nohup, for instance, SIGHUP arrives ignored, and a handler would make it end the
    // process after all.
    if (old.sa_handler == SIG_IGN) continue;
    action.sa_handler = remove_pending;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

bool is_terminal(int fd) {
  return isatty(fd) == 1;
}

std::uint64_t read_position(int fd) {
  // A pipe or terminal cannot seek and gives -1, which becomes 0.
  off_t at = lseek(fd, 0, SEEK_CUR);
  return at > 0 ? static_cast<std::uint64_t>(at) : 0;
}

std::uint64_t file_size(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
}
