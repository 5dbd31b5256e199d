// The search for the find string in the text of a line: the leftmost
// occurrence at or after a position, compared byte for byte or with the
// letters a to z taken as A to Z.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t kNotFound = SIZE_MAX;

// The search's rule, plainly: the first start s from `from` on at which the
// |find| bytes of text equal those of `find`, every start compared in turn,
// with a to z taken as A to Z under `ignore_case`; or kNotFound.
std::size_t find_first_plain(std::string_view find, std::string_view text, std::size_t from,
                             bool ignore_case);

struct Finder;

// The first starts from s on, up to `last`, whose first and last bytes match
// the find string's (Finder::masks and targets): the group of `width`
// starts from `at` on that holds one, as bits from `at`; no bits when none
// is left. The plain scan looks at one start a group; the vector scans
// (scan_16.cpp, scan_32.cpp) at 16 or 32 while so many are left.
struct Candidates {
  std::size_t at;
  unsigned bits;
  std::size_t width;
};
using ScanStarts = Candidates (*)(const Finder& f, const unsigned char* h, std::size_t s,
                                  std::size_t last);
Candidates scan_starts_plain(const Finder& f, const unsigned char* h, std::size_t s,
                             std::size_t last);
Candidates scan_starts_16(const Finder& f, const unsigned char* h, std::size_t s, std::size_t last);
Candidates scan_starts_32(const Finder& f, const unsigned char* h, std::size_t s, std::size_t last);

// The find string prepared once for a run.
struct Finder {
  std::size_t m = 0;           // its length, 1 to 255
  unsigned char fold[256];     // every byte as it is compared
  unsigned char pattern[256];  // the find string, folded
  // Byte k of a text matches pattern byte k when, or'ed with masks[k], it
  // equals targets[k]: the mask 0x20 takes both cases of a letter. A start is
  // worth comparing in full when its first and its last byte match.
  unsigned char masks[256] = {}, targets[256] = {};
  // Two-Way: the critical factorisation of the pattern.
  std::ptrdiff_t split = 0;    // the left part is pattern[0, split + 1)
  std::size_t period = 1;      // the shift after a mismatch in the left part
  std::size_t remembered = 0;  // bytes known to match after that shift (periodic patterns)
  // A line feed before the last byte: no line can hold an occurrence.
  bool inner_line_feed = false;
  ScanStarts scan = scan_starts_plain;  // the run's, set by prepare_swap
};

// `find` holds 1 to 255 bytes before its terminating zero.
void prepare_finder(Finder& finder, const char* find, bool ignore_case);

// Two-Way alone: the first occurrence in text[0, length) that starts at or
// after `from`, or kNotFound, in at most about two compares a byte.
std::size_t find_first_two_way(const Finder& finder, const char* text, std::size_t length,
                               std::size_t from);

// Calls `occurrence(s)` for each occurrence in text[0, length) from `from`
// on, leftmost first. It returns the position where the search goes on, past
// s: s + m keeps occurrences from overlapping, kNotFound ends the search.
//
// Starts come from the finder's scan of the pattern's first and last bytes,
// and are then compared in full. The compares spent on starts that fail
// may not outgrow a fixed allowance and four for every byte passed since the
// search began or last found an occurrence; a text that costs more than that
// is searched on with Two-Way, so that no text costs more than a few compares
// a byte. Each occurrence is the one find_first_plain gives from the same
// position: a start that the scan passes differs from the pattern in its first
// or its last byte, and Two-Way finds the leftmost occurrence from where it
// takes over.
template <class Occurrence>
void for_each_occurrence(const Finder& f, const char* text, std::size_t length, std::size_t from,
                         Occurrence occurrence) {
  const std::size_t m = f.m;
  if (length < m) return;
  const auto* h = reinterpret_cast<const unsigned char*>(text);
  const std::size_t last = length - m, tail = m - 1;
  const std::size_t allowance = 4 * m + 64;
  std::size_t spent = 0, since = from;

  // The first and the last byte have passed the scan.
  auto rest_matches = [&](std::size_t s) {
    std::size_t k = 1;
    while (k < tail && f.fold[h[s + k]] == f.pattern[k]) ++k;
    if (k >= tail) return true;
    spent += k;
    return false;
  };

  for (std::size_t s = from; s <= last;) {
    // The candidates among the next starts, one bit each from s on.
    const Candidates found_starts = f.scan(f, h, s, last);
    if (found_starts.bits == 0) return;
    s = found_starts.at;
    unsigned bits = found_starts.bits;
    const std::size_t width = found_starts.width;

    std::size_t next = s + width;
    while (bits != 0) {
      std::size_t candidate = s + static_cast<std::size_t>(__builtin_ctz(bits));
      bits &= bits - 1;
      std::size_t found = candidate;
      if (!rest_matches(candidate)) {
        if (spent <= allowance + 4 * (candidate - since)) continue;
        found = find_first_two_way(f, text, length, candidate + 1);
        if (found == kNotFound) return;
      }
      std::size_t resume = occurrence(found);
      spent = 0;
      since = resume;
      if (resume >= s + width) {
        next = resume;
        break;
      }
      bits &= ~0u << (resume - s);
    }
    s = next;
  }
}

// The first occurrence at or after `from`, or kNotFound.
std::size_t find_first(const Finder& finder, const char* text, std::size_t length,
                       std::size_t from);

// The occurrences from left to right, each search resuming after the last
// occurrence, so that none overlap.
std::int64_t count_occurrences(const Finder& finder, const char* text, std::size_t length);
