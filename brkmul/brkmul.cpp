#include "brkmul/brkmul.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "frame/vectors.h"

namespace {

constexpr NumberRule kEols{0, 10, 1, "Number of EOLs must be %d - %d\n"};

constexpr UsageLine kUsage[] = {
    {"Usage:  Brkmul [infile] [-Lx] [-P] [outfile]\n"},
    {"   where x is the number of End of line markers (EOLs) to replace\n"},
    {"   each EOL found: minimum=%d, maximum=%d, default=%d\n\n", kEols.low, kEols.high,
     kEols.fallback},
    {"  -L0 removes all EOLs\n"},
    {"  -L1 leaves the same number of EOLs (but will fix incorrect EOLs)\n"},
    {"  -L2 doubles each EOL found\n"},
    {"  -P indicates that piping of input and output is allowed.\n"},
    {"\n"},
};

constexpr char kPairs[] = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";

#if !defined(__SSE2__)
// Writes the first `bytes` bytes of ten CR LF pairs.
void put_pairs(OutStream& out, std::size_t bytes) {
  if (kBlockSize - out.len < sizeof kPairs) return put_bytes(out, kPairs, bytes);
  std::memcpy(out.block + out.len, kPairs, sizeof kPairs);
  out.len += bytes;
}

// The byte loop of machines without 16-byte vectors.
void rewrite_bytes(const char* p, const char* stop, OutStream& out, std::size_t pair_bytes,
                   bool& after_cr) {
  for (; p < stop; ++p) {
    if (*p == '\r') {
      put_pairs(out, pair_bytes);
      if (p + 1 == stop)
        after_cr = true;
      else if (p[1] == '\n')
        ++p;
    } else if (*p == '\n') {
      put_pairs(out, pair_bytes);
    } else {
      put_byte(out, *p);
    }
  }
}
#else
constexpr std::size_t kGroup = 64;

// The most a group can write, with the 64 bytes that a copy may store past
// its end: every byte a line end of ten pairs.
constexpr std::size_t kGroupRoom = kGroup * (sizeof kPairs - 1) + kGroup;

// The groups of 64 bytes, in a copy for the 16-byte vectors that every
// x86-64 machine has and, where the compiler can make one, a copy for
// 32-byte vectors.
namespace narrow {
#define BRKMUL_TARGET
#include "brkmul/groups.inc"
#undef BRKMUL_TARGET
}  // namespace narrow

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BRKMUL_HAS_WIDE 1
namespace wide {
#define BRKMUL_WIDE_VECTORS
#define BRKMUL_TARGET __attribute__((target("avx2")))
#include "brkmul/groups.inc"
#undef BRKMUL_TARGET
#undef BRKMUL_WIDE_VECTORS
}  // namespace wide
#endif
#endif

template <bool kCrLfStays>
void rewrite(InStream& in, OutStream& out, std::size_t pair_bytes, [[maybe_unused]] bool wide) {
  bool after_cr = false;
  while (in.pos < in.end || refill(in)) {
    const char* p = in.block + in.pos;
    const char* const stop = in.block + in.end;
    in.pos = in.end;
    if (after_cr && *p == '\n') ++p;  // completes the CR that ended the last block
    after_cr = false;
    if (p == stop) continue;
#if defined(__SSE2__)
#if BRKMUL_HAS_WIDE
    if (wide) {
      wide::rewrite_block<kCrLfStays>(p, stop, out, pair_bytes, after_cr);
      continue;
    }
#endif
    narrow::rewrite_block<kCrLfStays>(p, stop, out, pair_bytes, after_cr);
#else
    rewrite_bytes(p, stop, out, pair_bytes, after_cr);
#endif
  }
}

}  // namespace

const Program kBrkmul{
    .banner = "\nBrkmul v1.0\n\n",
    .extension = ".eol",
    .usage = kUsage,
    .status = {.out_of_range = kBadArguments,
               .bad_letter = kBadArguments,
               .third_name = kBadArguments,
               .no_input_name = kBadArguments,
               .no_output_name_memory = kBadArguments,
               .input_fails = kNoInput,
               .output_fails = kNoOutput},
    .line_buffers = 0,
};

std::array<Switch, 3> brkmul_switches(BrkmulSettings& settings) {
  return {
      number_switch('l', settings.eols, kEols),
      flag_switch('p', settings.frame.pipe),
      flag_switch('q', settings.frame.quiet),
  };
}

void print_brkmul_echo(const BrkmulSettings& settings) {
  std::printf("Number of EOLs = %d\n", settings.eols);
}

void rewrite_line_ends(InStream& in, OutStream& out, int eols) {
  rewrite_line_ends_in(in, out, eols, has_wide_vectors());
}

void rewrite_line_ends_in(InStream& in, OutStream& out, int eols, bool wide) {
  std::size_t pair_bytes = 2 * static_cast<std::size_t>(eols);
  if (eols == 1)
    rewrite<true>(in, out, pair_bytes, wide);
  else
    rewrite<false>(in, out, pair_bytes, wide);
}
