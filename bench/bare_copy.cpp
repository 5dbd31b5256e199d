// bare_copy: the floor of a one-thread filter. Reads its input 256 KiB at a
// time into memory and writes each block out as it came, with nothing done
// between: what every program costs at least.
//
//   bare_copy IN OUT
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bare_copy IN OUT\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    std::fprintf(stderr, "bare_copy: %s\n", std::strerror(errno));
    return 1;
  }
  std::vector<char> block(std::size_t{1} << 18);
  for (;;) {
    const ssize_t got = read(in, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::fprintf(stderr, "bare_copy: %s\n", std::strerror(errno));
      return 1;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(out, block.data() + done, static_cast<std::size_t>(got - done));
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
