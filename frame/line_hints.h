// What a program tells the separation loops of its test beside the test
// itself. A program hands over its test of a line that is not blank as one
// plain struct in two forms that must agree, on the judged text (the bytes
// before the first zero byte):
//   test.whole(text, length, continuations)
//       for a line that lies whole in memory; `continuations` is the count
//       of its UTF-8 continuation bytes (0x80 to 0xBF) when the hints ask
//       for it and the line lies in an input block, so that the test may
//       read up to 63 bytes past it, kInBlock when they do not but the
//       test reads past lines (LineHints::reads_past_line) and the line lies
//       in an input block, and kUncounted otherwise;
//   test.begin(), then test.take(text, n) for each stretch in order, then
//   test.passes()
//       for the same line as it streams through, with state that stays
//       bounded however long it is.
// The hints are data: facts about the test that hold for every line, each
// of which lets one strategy of the loop leave the test out for some lines.
// Builds with TXTIDY_CHECK_HINTS (Debug, the sanitizers, the fuzz targets)
// judge each such line by the test as well, and stop the run on the first
// line where a hint and the test disagree.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kUncounted = SIZE_MAX;
inline constexpr std::size_t kInBlock = SIZE_MAX - 1;

inline constexpr bool kCheckHints = TXTIDY_CHECK_HINTS != 0;

// The first bytes of a string that a line may begin with to pass: `length`
// of them, four or the whole of a shorter string.
struct LineHead {
  unsigned char bytes[4];
  std::size_t length;
};

struct LineHints {
  // Lines that begin short of a column (short_of_column.h): with
  // `lead_count`, 1 to 8, every line that passes begins with that many
  // copies of `lead_byte`.
  unsigned char lead_byte = 0;
  int lead_count = 0;

  // Lines whose first bytes cannot begin a start string (first_bytes.h):
  // with `first_two`, a table of 65,536 bits, a line cannot pass when it is
  // blank or when its first byte b and the next c, past its leading white
  // bytes with `first_two_after_white`, leave bit b + 256 * c clear; c may be
  // the next line's first byte. `heads` may tell two bytes more: every line
  // that passes begins with one of the `head_count` heads, past its white
  // bytes with `first_two_after_white`.
  const std::uint64_t* first_two = nullptr;
  bool first_two_after_white = false;
  const LineHead* heads = nullptr;
  std::size_t head_count = 0;

  // Short lines told by their size (short_by_size.h): a line's span is its
  // bytes from the first that is not white, or from its first byte with
  // spans_from_start, to the last that is not white. Every line that is not
  // blank and whose span holds fewer than passes_within bytes passes; so
  // does every such line of at most passes_within bytes, its line feed
  // included.
  std::size_t passes_within = 0;
  bool spans_from_start = false;
  // With passes_within and counts_continuations: every line whose span holds
  // passes_within bytes or more that are no continuation byte fails.
  bool fails_wider = false;
  // The test reads the count of continuation bytes, and gives the same
  // verdict with it as without.
  bool counts_continuations = false;

  // The test reads past lines: told kInBlock, it may read up to 63 bytes
  // past a line that is not blank, and gives the same verdict as told
  // kUncounted. Such a test decides most lines with few branches on their
  // bytes, each going the same way for nearly every line, so that with
  // first_two, where many lines may pass, the loop makes none on its
  // verdict either (first_bytes.h).
  bool reads_past_line = false;
  // The test gives the same verdict on the text of a line that is not blank
  // past its leading white bytes as on the whole line, so that the loop of
  // lines that may pass, which has counted them, hands it that text alone.
  bool judges_past_white = false;
};

inline bool has_first_two(const std::uint64_t* first_two, unsigned char first,
                          unsigned char second) {
  const unsigned bit = first + 256u * second;
  return (first_two[bit / 64] >> bit % 64 & 1) != 0;
}

// Reports that `hint` and the test disagree on the line text[0, size) and
// ends the process with abort().
[[noreturn]] void hint_failed(const char* hint, const char* text, std::size_t size);

// The checks of the builds with TXTIDY_CHECK_HINTS, on a line that is not
// blank, text[0, size) with its line feed, that a hint judged.
template <class LineTest>
void check_cannot_pass(const char* hint, const LineTest& test, const char* text, std::size_t size) {
  if (test.whole(text, size, kUncounted)) hint_failed(hint, text, size);
}

// That the test gives the same verdict on a line in a block told kInBlock
// as told kUncounted, for a test that reads past lines: on the line's text
// past its first `skip` bytes, its white ones for a test that judges past
// them, told kInBlock.
template <class LineTest>
void check_read_past(const LineTest& test, const char* text, std::size_t size,
                     std::size_t skip = 0) {
  if (test.whole(text + skip, size - skip, kInBlock) != test.whole(text, size, kUncounted))
    hint_failed(skip != 0 ? "judging past white" : "reading past the line", text, size);
}

template <class LineTest>
void check_passes(const char* hint, const LineTest& test, const char* text, std::size_t size) {
  if (!test.whole(text, size, kUncounted)) hint_failed(hint, text, size);
}
