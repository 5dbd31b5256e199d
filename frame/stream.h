// Block-buffered input and output streams over a file descriptor or, for
// tests and fuzzing, over memory. The hot loops work on the blocks directly.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t kBlockSize = std::size_t{1} << 18;

// What a loop may store at once at the end of an output block, once
// make_room has run: the block holds that much past kBlockSize.
inline constexpr std::size_t kOutRoom = std::size_t{1} << 14;

// Zero bytes kept after the input bytes of a block, so that a scan may read
// whole 64-byte groups and a few bytes past the last.
inline constexpr std::size_t kBlockSlack = 128;

struct InStream {
  int fd = -1;  // or, with fd -1, the memory below
  const char* memory = nullptr;
  std::size_t memory_left = 0;
  bool text_mode = false;        // standard input: every byte 13 dropped, byte 26 ends the input
  bool at_end = false;           // nothing more will come
  int error = 0;                 // the system's code of a failed read; the input ends there
  std::size_t pos = 0, end = 0;  // the bytes not yet taken: block[pos, end)
  char block[kBlockSize + kBlockSlack];
};

// An owner's own writer, in place of a descriptor or memory: it is handed
// every block as it is written and deals with its failures itself.
struct OutSink {
  void (*put)(void* owner, const char* bytes, std::size_t n) = nullptr;
  void* owner = nullptr;
};

struct OutStream {
  int fd = -1;  // or, with fd -1, appended to *memory, or handed to the sink
  std::string* memory = nullptr;
  OutSink sink;
  const char* name = nullptr;  // for the messages of failed writes
  bool go_on_after_failure = false;
  bool failed = false;  // a write failed and the run went on
  std::size_t len = 0;  // below kBlockSize after make_room
  char block[kBlockSize + kOutRoom];
};

void attach_memory_input(InStream& in, const char* data, std::size_t size, bool text_mode);
void attach_memory_output(OutStream& out, std::string& memory);
void attach_sink_output(OutStream& out, OutSink sink);

// Makes at least one byte available in block[pos, end) and returns true, or
// returns false at the end of the input or after a failed read.
bool refill(InStream& in);

// Writes out the first kBlockSize bytes and moves the rest to the front, so
// that every write but the last is one whole block at an offset that is a
// multiple of its size, which file systems take fastest. A failure ends the
// run through fail_write, unless the stream goes on after failures: then it
// is reported and the block dropped.
void write_block(OutStream& out);

// Makes sure that kOutRoom bytes may be stored at out.block + out.len.
inline void make_room(OutStream& out) {
  if (out.len >= kBlockSize) write_block(out);
}

// Writes out all that is held, the same way: at the end of the output.
void flush(OutStream& out);

// A write or close of the output failed: ends the run, or reports it and goes
// on, unless the reader of a pipe has gone away.
void write_failed(OutStream& out, int error);

inline void put_bytes(OutStream& out, const char* bytes, std::size_t n) {
  while (n > 0) {
    make_room(out);
    std::size_t room = kBlockSize - out.len;
    std::size_t take = n < room ? n : room;
    __builtin_memcpy(out.block + out.len, bytes, take);
    out.len += take;
    bytes += take;
    n -= take;
  }
}

// put_bytes for bytes that lie in an input block, which the line loops write
// in runs between the bytes they insert. A run of up to 256 bytes is copied
// as one or two copies of 128 bytes, without a call or a loop: the copy may
// read up to 127 bytes past the run, into the block's slack at most, and
// store as far past it in the output block, where the next bytes go anyway.
inline void put_block_bytes(OutStream& out, const char* bytes, std::size_t n) {
  static_assert(256 <= kOutRoom && 128 <= kBlockSlack);
  if (n <= 256 && out.len < kBlockSize) {
    char* to = out.block + out.len;
    __builtin_memcpy(to, bytes, 128);
    if (n > 128) __builtin_memcpy(to + 128, bytes + 128, 128);
    out.len += n;
    return;
  }
  put_bytes(out, bytes, n);
}

inline void put_byte(OutStream& out, char byte) {
  make_room(out);
  out.block[out.len++] = byte;
}

// Writes n copies of one byte.
void put_repeated(OutStream& out, char byte, std::size_t n);

// put_bytes out of line, for the loops compiled for instructions that not
// every processor has: a copy of an inline function emitted there could be
// the one the linker keeps for every caller.
void put_bytes_called(OutStream& out, const char* bytes, std::size_t n);
