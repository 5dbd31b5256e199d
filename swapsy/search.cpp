/*
 * Prepares a find string and searches texts for it. prepare_finder must run first: it fills the
 * tables and the Two-Way factorisation, which the searches only read. find_first and
 * count_occurrences both drive for_each_occurrence, steering it by the position their callback
 * returns; that loop turns to find_first_two_way once failed compares cost too much.
 */
#include "swapsy/search.h"

#include <cstring>

namespace {

// Crochemore and Perrin's maximal suffix of x[0, m) for one byte order or
// the other: its start minus one and its period.
void maximal_suffix(const unsigned char* x, std::ptrdiff_t m, bool reversed, std::ptrdiff_t& before,
                    std::ptrdiff_t& period) {
  // The best suffix so far starts at i + 1 and its rival at j + 1; k is the offset being compared,
  // p the best one's period.
  std::ptrdiff_t i = -1, j = 0, k = 1, p = 1;
  while (j + k < m) {
    unsigned char a = x[i + k], b = x[j + k];
    if (a == b) {
      if (k == p) {
        j += p;
        k = 1;
      } else {
        ++k;
      }
    } else if (reversed ? a < b : a > b) {
      j += k;
      k = 1;
      p = j - i;
    } else {
      i = j++;
      k = p = 1;
    }
  }
  before = i;
  period = p;
}

void factorise(Finder& finder) {
  auto m = static_cast<std::ptrdiff_t>(finder.m);
  std::ptrdiff_t split, period, split_reversed, period_reversed;
  maximal_suffix(finder.pattern, m, false, split, period);
  maximal_suffix(finder.pattern, m, true, split_reversed, period_reversed);
  if (split_reversed > split) {
    split = split_reversed;
    period = period_reversed;
  }
  const unsigned char* x = finder.pattern;
  // When the left part recurs one period on, the whole pattern has that period: "abab" gets split
  // 0, period 2 and 2 remembered bytes.
  if (std::memcmp(x, x + period, static_cast<std::size_t>(split + 1)) == 0) {
    finder.period = static_cast<std::size_t>(period);
    finder.remembered = static_cast<std::size_t>(m - period);
  } else {
    // Without that repeat nothing can be remembered, but the shift may be longer: "aab", with
    // split 1, shifts by 2.
    std::ptrdiff_t longer = split > m - split - 1 ? split : m - split - 1;
    finder.period = static_cast<std::size_t>(longer + 1);
    finder.remembered = 0;
  }
  finder.split = split;
}

std::size_t two_way(const Finder& f, const unsigned char* text, std::size_t length,
                    std::size_t from) {
  const std::size_t m = f.m;
  const unsigned char* x = f.pattern;
  const unsigned char* fold = f.fold;
  const std::size_t right = static_cast<std::size_t>(f.split + 1);
  std::size_t memory = 0;
  for (std::size_t s = from; s <= length - m;) {
    const unsigned char* h = text + s;
    std::size_t k = right > memory ? right : memory;
    while (k < m && x[k] == fold[h[k]]) ++k;
    if (k < m) {
      // A mismatch at k in the right part rules out the next k - right starts too. This shift is
      // not the period, so the remembered prefix no longer holds.
      s += k - right + 1;
      memory = 0;
      continue;
    }
    k = right;
    while (k > memory && x[k - 1] == fold[h[k - 1]]) --k;
    // Bytes before `memory` matched at the previous start, so reaching it completes the
    // occurrence.
    if (k <= memory) return s;
    s += f.period;
    memory = f.remembered;
  }
  return kNotFound;
}

}  // namespace

void prepare_finder(Finder& finder, const char* find, bool ignore_case) {
  for (int c = 0; c < 256; ++c) {
    bool lower = c >= 'a' && c <= 'z';
    finder.fold[c] = static_cast<unsigned char>(ignore_case && lower ? c - ('a' - 'A') : c);
  }
  finder.m = std::strlen(find);
  for (std::size_t k = 0; k < finder.m; ++k) {
    unsigned char byte = finder.fold[static_cast<unsigned char>(find[k])];
    // Under the fold a letter matches both its cases, which differ only in
    // the bit 0x20.
    bool both_cases = ignore_case && byte >= 'A' && byte <= 'Z';
    finder.pattern[k] = byte;
    finder.masks[k] = both_cases ? 0x20 : 0;
    // For a folded 'A', 0x41 or'ed with 0x20 is 0x61, which both 'A' and 'a' give.
    finder.targets[k] = static_cast<unsigned char>(byte | finder.masks[k]);
  }
  // The last byte is left out, so a find string ending in its only line feed does not set this.
  finder.inner_line_feed =
      finder.m > 1 && std::memchr(finder.pattern, '\n', finder.m - 1) != nullptr;
  factorise(finder);
}

Candidates scan_starts_plain(const Finder& f, const unsigned char* h, std::size_t s,
                             std::size_t last) {
  const std::size_t tail = f.m - 1;
  for (; s <= last; ++s)
    if ((h[s] | f.masks[0]) == f.targets[0] && (h[s + tail] | f.masks[tail]) == f.targets[tail])
      return {s, 1, 1};
  return {s, 0, 1};
}

std::size_t find_first(const Finder& finder, const char* text, std::size_t length,
                       std::size_t from) {
  std::size_t found = kNotFound;
  for_each_occurrence(finder, text, length, from, [&found](std::size_t s) {
    found = s;
    // Ends the search at the leftmost occurrence.
    return kNotFound;
  });
  return found;
}

std::size_t find_first_two_way(const Finder& finder, const char* text, std::size_t length,
                               std::size_t from) {
  // The length test comes first because the subtraction would wrap; two_way relies on it.
  if (length < finder.m || from > length - finder.m) return kNotFound;
  return two_way(finder, reinterpret_cast<const unsigned char*>(text), length, from);
}

std::int64_t count_occurrences(const Finder& finder, const char* text, std::size_t length) {
  std::int64_t count = 0;
  for_each_occurrence(finder, text, length, 0, [&](std::size_t s) {
    ++count;
    // Resuming past the whole occurrence counts "aa" twice in "aaaa", not three times.
    return s + finder.m;
  });
  return count;
}
