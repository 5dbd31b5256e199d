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

// Bit i is set where p[i] is `byte`.
std::uint64_t byte_bits(const char* p, char byte) {
  const __m128i wanted = _mm_set1_epi8(byte);
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    bits |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))}
            << i;
  }
  return bits;
}

void copy_64(char* to, const char* from) {
  for (int i = 0; i < 64; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
}

// Rewrites the group of n (1 to 64) bytes at p into `to` and returns the end
// of what it wrote. `cut` marks the bytes that are not copied, `ends` those
// of them that become the pairs: all of them with `kEveryCutEnds`. Copies
// store 64 bytes wherever they start, so up to 64 bytes past the returned
// end are overwritten, and up to 64 bytes past the group are read: the
// block's slack covers them.
template <bool kEveryCutEnds>
inline char* rewrite_group(const char* p, std::size_t n, std::uint64_t cut, std::uint64_t ends,
                           char* to, std::size_t pair_bytes) {
  std::size_t from = 0;
  for (; cut != 0; cut &= cut - 1) {
    std::size_t k = static_cast<std::size_t>(__builtin_ctzll(cut));
    copy_64(to, p + from);
    to += k - from;
    std::memcpy(to, kPairs, sizeof kPairs - 1);
    to += kEveryCutEnds ? pair_bytes : (ends >> k & 1) * pair_bytes;
    from = k + 1;
  }
  copy_64(to, p + from);
  return to + (n - from);
}

// The line ends of the group of n bytes at p: `cut` and `ends` as above.
// `cr_before` is 1 when the byte before the group is a CR, and becomes that
// of the next group. Without `kHasCr` the block holds no CR. With
// `kCrLfStays` (one pair a line end) a CR LF is copied as it stands, so only
// lone CRs and LFs are cut.
template <bool kCrLfStays, bool kHasCr>
inline void find_line_ends(const char* p, std::size_t n, std::uint64_t& cr_before,
                           std::uint64_t& cut, std::uint64_t& ends) {
  std::uint64_t in_group = n == kGroup ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  std::uint64_t lfs = byte_bits(p, '\n') & in_group;
  if (!kHasCr) {
    cut = ends = lfs;
    return;
  }
  std::uint64_t crs = byte_bits(p, '\r') & in_group;
  // An LF right after a CR is part of its line end; p[n] past the block's
  // end is slack, never an LF, so a CR there stays a line end of its own.
  std::uint64_t lf_after_cr = lfs & (crs << 1 | cr_before);
  cr_before = crs >> 63;
  if (kCrLfStays) {
    std::uint64_t lf_next = n == kGroup && p[kGroup] == '\n' ? std::uint64_t{1} << 63 : 0;
    cut = ends = (crs & ~(lfs >> 1 | lf_next)) | (lfs & ~lf_after_cr);
  } else {
    ends = crs | (lfs & ~lf_after_cr);
    cut = crs | lfs;
  }
}

// Rewrites the block's bytes [p, stop) 64 at a time: the line ends of a
// group are found at once as bits, and the bytes between them copied in
// runs. Groups go straight into the output block while it has room for
// them, and otherwise through a small block of their own, so that the output
// is written in whole blocks.
template <bool kCrLfStays, bool kHasCr>
void rewrite_groups(const char* p, const char* stop, OutStream& out, std::size_t pair_bytes) {
  constexpr bool kEveryCutEnds = kCrLfStays || !kHasCr;
  if (kCrLfStays) pair_bytes = 2;  // a constant spares a multiplication
  std::uint64_t cr_before = 0, cut, ends;
  while (p < stop) {
    char* to = out.block + out.len;
    char* const to_limit = out.block + kBlockSize - kGroupRoom;
    for (; stop - p >= 64 && to <= to_limit; p += kGroup) {
      find_line_ends<kCrLfStays, kHasCr>(p, kGroup, cr_before, cut, ends);
      to = rewrite_group<kEveryCutEnds>(p, kGroup, cut, ends, to, pair_bytes);
    }
    out.len = static_cast<std::size_t>(to - out.block);
    if (p == stop) break;

    char spill[kGroupRoom];
    std::size_t n = stop - p < 64 ? static_cast<std::size_t>(stop - p) : kGroup;
    find_line_ends<kCrLfStays, kHasCr>(p, n, cr_before, cut, ends);
    char* end = rewrite_group<kEveryCutEnds>(p, n, cut, ends, spill, pair_bytes);
    put_bytes(out, spill, static_cast<std::size_t>(end - spill));
    p += n;
  }
}

template <bool kCrLfStays>
void rewrite_groups(const char* p, const char* stop, OutStream& out, std::size_t pair_bytes,
                    bool& after_cr) {
  // Text with LF line ends holds no CR at all: one look per block spares the
  // search for them in every group.
  if (std::memchr(p, '\r', static_cast<std::size_t>(stop - p)) == nullptr) {
    rewrite_groups<kCrLfStays, false>(p, stop, out, pair_bytes);
    return;
  }
  rewrite_groups<kCrLfStays, true>(p, stop, out, pair_bytes);
  // The LF that may begin the next block completes a CR here.
  after_cr = stop[-1] == '\r';
}
#endif

template <bool kCrLfStays>
void rewrite(InStream& in, OutStream& out, std::size_t pair_bytes) {
  bool after_cr = false;
  while (in.pos < in.end || refill(in)) {
    const char* p = in.block + in.pos;
    const char* const stop = in.block + in.end;
    in.pos = in.end;
    if (after_cr && *p == '\n') ++p;  // completes the CR that ended the last block
    after_cr = false;
    if (p == stop) continue;
#if defined(__SSE2__)
    rewrite_groups<kCrLfStays>(p, stop, out, pair_bytes, after_cr);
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
    .input_echo = "Input file  = %s\n",
    .output_echo = "Output file = %s\n",
    .cannot_open_input = "Cannot open input file: %s\n",
    .cannot_open_output = "Cannot open output file: %s\n",
    .usage_before_cannot_open_output = true,
    .quiet_hides_open_failures = false,
    .line_buffers = 0,
    .write_failures_go_on = false,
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
