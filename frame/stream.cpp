#include "frame/stream.h"

#include <cstdio>
#include <cstring>

#include "frame/console.h"
#include "frame/fail.h"
#include "frame/platform.h"

void attach_memory_input(InStream& in, const char* data, std::size_t size, bool text_mode) {
  in.fd = -1;
  in.memory = data;
  in.memory_left = size;
  in.text_mode = text_mode;
  in.at_end = false;
  in.error = 0;
  in.pos = in.end = 0;
}

void attach_memory_output(OutStream& out, std::string& memory) {
  out.fd = -1;
  out.memory = &memory;
  out.sink = {};
  out.len = 0;
}

void attach_sink_output(OutStream& out, OutSink sink) {
  out.fd = -1;
  out.memory = nullptr;
  out.sink = sink;
  out.failed = false;
  out.len = 0;
}

namespace {

std::size_t read_block(InStream& in) {
  if (in.fd < 0) {
    std::size_t n = in.memory_left < kBlockSize ? in.memory_left : kBlockSize;
    std::memcpy(in.block, in.memory, n);
    in.memory += n;
    in.memory_left -= n;
    return n;
  }
  long n = read_bytes(in.fd, in.block, kBlockSize, in.error);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Text mode, as standard input has it on the systems these programs come
// from: the block is cut at the first byte 26 and its bytes 13 are removed.
std::size_t apply_text_mode(InStream& in, std::size_t n) {
  if (const void* eof_mark = std::memchr(in.block, 26, n)) {
    n = static_cast<std::size_t>(static_cast<const char*>(eof_mark) - in.block);
    in.at_end = true;
  }
  char* cr = static_cast<char*>(std::memchr(in.block, '\r', n));
  if (cr == nullptr) return n;
  char* to = cr;
  const char* from = cr + 1;
  const char* stop = in.block + n;
  while (from < stop) {
    const char* next = static_cast<const char*>(std::memchr(from, '\r', stop - from));
    const char* run_end = next != nullptr ? next : stop;
    std::memmove(to, from, run_end - from);
    to += run_end - from;
    from = run_end + 1;
  }
  return static_cast<std::size_t>(to - in.block);
}

}  // namespace

bool refill(InStream& in) {
  in.pos = in.end = 0;
  while (!in.at_end) {
    std::size_t n = read_block(in);
    if (n == 0) {
      in.at_end = true;
      break;
    }
    if (in.text_mode) n = apply_text_mode(in, n);
    if (n > 0) {
      in.end = n;
      std::memset(in.block + n, 0, kBlockSlack);
      return true;
    }
  }
  return false;
}

namespace {

// Writes out the first `size` bytes held, or drops them after a failure
// that the run goes on after, and keeps the rest.
void write_front(OutStream& out, std::size_t size) {
  std::size_t done = 0;
  if (out.sink.put != nullptr) {
    out.sink.put(out.sink.owner, out.block, size);
    done = size;
  } else if (out.fd < 0) {
    out.memory->append(out.block, size);
    done = size;
  }
  while (done < size) {
    int error = 0;
    long n = write_bytes(out.fd, out.block + done, size - done, error);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    write_failed(out, error);
    break;
  }
  out.len -= size;
  std::memmove(out.block, out.block + size, out.len);
}

}  // namespace

void write_block(OutStream& out) {
  write_front(out, kBlockSize);
}

void flush(OutStream& out) {
  while (out.len > kBlockSize) write_block(out);
  write_front(out, out.len);
}

void write_failed(OutStream& out, int error) {
  if (is_broken_pipe(error)) pass_broken_pipe();
  if (!out.go_on_after_failure) fail_write(error);
  std::fflush(console());
  std::fprintf(stderr, "Error writing to %s\n", out.name);
  out.failed = true;
  // A reader that has gone away never comes back: going on would read all of
  // a possibly endless input only to report every block.
  if (is_broken_pipe(error)) fail(kWriteFails);
}

void put_repeated(OutStream& out, char byte, std::size_t n) {
  while (n > 0) {
    make_room(out);
    std::size_t room = kBlockSize - out.len;
    std::size_t take = n < room ? n : room;
    std::memset(out.block + out.len, byte, take);
    out.len += take;
    n -= take;
  }
}

void put_bytes_called(OutStream& out, const char* bytes, std::size_t n) {
  put_bytes(out, bytes, n);
}
