// bare_copy: the floor of a one-thread filter. Reads its input 256 KiB at a
// time into memory and writes each block out as it came, with nothing done
// between: what every program costs at least.
//
//   bare_copy IN OUT [BYTES]
//
// With BYTES, larger than IN, the input is read again from its start until
// BYTES bytes are written: the copy of a file that large, for a program that
// writes more than it reads.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: bare_copy IN OUT [BYTES]\n");
    return 2;
  }
  off_t left = argc == 4 ? std::strtoll(argv[3], nullptr, 10) : -1;
  const int in = open(argv[1], O_RDONLY);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    std::fprintf(stderr, "bare_copy: %s\n", std::strerror(errno));
    return 1;
  }
  std::vector<char> block(std::size_t{1} << 18);
  bool read_some = false;  // in this pass over the input
  while (left != 0) {
    const ssize_t got = read(in, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::fprintf(stderr, "bare_copy: %s\n", std::strerror(errno));
      return 1;
    }
    if (got == 0) {
      if (left < 0 || !read_some || lseek(in, 0, SEEK_SET) != 0) break;
      read_some = false;
      continue;
    }
    read_some = true;
    const ssize_t take = left >= 0 && left < got ? static_cast<ssize_t>(left) : got;
    if (left >= 0) left -= take;
    for (ssize_t done = 0; done < take;) {
      const ssize_t put = write(out, block.data() + done, static_cast<std::size_t>(take - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) {
        std::fprintf(stderr, "bare_copy: %s\n", std::strerror(errno));
        return 1;
      }
      done += put;
    }
  }
  return close(out) == 0 ? 0 : 1;
}
