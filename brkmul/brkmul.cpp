#include "brkmul/brkmul.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Writes the first `bytes` bytes of ten CR LF pairs.
void put_pairs(OutStream& out, std::size_t bytes) {
  if (kBlockSize - out.len < sizeof kPairs) return put_bytes(out, kPairs, bytes);
  std::memcpy(out.block + out.len, kPairs, sizeof kPairs);
  out.len += bytes;
}

// Rewrites [p, stop) while more than a group of 32 bytes is left, and returns
// where it stopped. Each group is stored whole and scanned for line ends at
// once; at a line end the pairs are written over the rest of the stored
// group and the next group starts after it. When `kCrLfStays` (one pair a
// line end), a CR LF inside a group is rewritten as itself, so it stays in
// the run. Machines without 16-byte vectors leave everything to the byte loop.
template <bool kCrLfStays>
const char* rewrite_groups(const char* p, const char* stop, OutStream& out,
                           std::size_t pair_bytes) {
#if defined(__SSE2__)
  constexpr std::ptrdiff_t kGroup = 32;
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  // A local output pointer: stored through out.block, the groups could alias
  // out.len, which the compiler would then reload for every group.
  char* to = out.block + out.len;
  char* const to_limit = out.block + kBlockSize - kGroup - sizeof kPairs;
  while (stop - p > kGroup) {
    if (to > to_limit) {
      out.len = static_cast<std::size_t>(to - out.block);
      flush(out);
      to = out.block + out.len;
    }
    std::uint32_t crs = 0, lfs = 0;
    for (int i = 0; i < kGroup; i += 16) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), bytes);
      crs |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr))) << i;
      lfs |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))) << i;
    }
    // Kept as they stand: a CR whose LF follows in the group, and that LF. A
    // CR in the last place is a line end (its LF is then skipped with it),
    // and so is an LF in the first place: no CR before it was kept.
    std::uint32_t ends = kCrLfStays ? (crs & ~(lfs >> 1)) | (lfs & ~(crs << 1)) : crs | lfs;
    if (ends == 0) {
      p += kGroup;
      to += kGroup;
      continue;
    }
    int k = __builtin_ctz(ends);
    p += k;
    to += k;
    std::memcpy(to, kPairs, sizeof kPairs);
    to += pair_bytes;
    p += *p == '\r' && p[1] == '\n' ? 2 : 1;  // p[1] is before stop: more than a group was left
  }
  out.len = static_cast<std::size_t>(to - out.block);
#endif
  return p;
}

template <bool kCrLfStays>
void rewrite(InStream& in, OutStream& out, std::size_t pair_bytes) {
  bool after_cr = false;
  while (in.pos < in.end || refill(in)) {
    const char* p = in.block + in.pos;
    const char* const stop = in.block + in.end;
    in.pos = in.end;
    if (after_cr && *p == '\n') ++p;  // completes the CR that ended the last block
    after_cr = false;
    p = rewrite_groups<kCrLfStays>(p, stop, out, pair_bytes);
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
  std::size_t pair_bytes = 2 * static_cast<std::size_t>(eols);
  if (eols == 1)
    rewrite<true>(in, out, pair_bytes);
  else
    rewrite<false>(in, out, pair_bytes);
}
