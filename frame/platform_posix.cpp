#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "frame/platform.h"

namespace {

FileId identify(int found, const struct stat& st) {
  if (found != 0) return {};
  return {.found = true,
          .regular = S_ISREG(st.st_mode),
          .device = static_cast<std::uint64_t>(st.st_dev),
          .node = static_cast<std::uint64_t>(st.st_ino)};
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

void prepare_standard_streams() {}

int open_for_reading(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return -1;
  if (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) return fd;
  close(fd);
  return -1;
}

int open_for_writing(const char* name) {
  return open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int close_descriptor(int fd) {
  return close(fd) == 0 ? 0 : errno;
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

const char* last_path_component(const char* name) {
  const char* slash = std::strrchr(name, '/');
  return slash != nullptr ? slash + 1 : name;
}

const char* find_last_byte(const char* bytes, char wanted, std::size_t n) {
  return static_cast<const char*>(memrchr(bytes, wanted, n));
}

void put_console_bytes(const char* text, std::size_t n, std::FILE* console) {
  fwrite_unlocked(text, 1, n, console);
}
