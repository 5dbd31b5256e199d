#include "swapsy/swapsy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/vectors.h"
#include "swapsy/search.h"
#include "tests/unit/vector_widths.h"

using namespace std::string_literals;

namespace {

SwapsySettings settings_of(const std::string& find, const std::string& replacement,
                           bool ignore_case) {
  SwapsySettings settings;
  std::strcpy(settings.find.text, find.c_str());
  std::strcpy(settings.replacement.text, replacement.c_str());
  settings.ignore_case = ignore_case;
  return settings;
}

// The whole run by the plain rule, over what the input delivers.
std::string plain_swap(std::string input, const std::string& find, const std::string& replacement,
                       bool ignore_case, bool text_mode, std::int64_t& total) {
  if (text_mode) {
    input = input.substr(0, input.find('\x1a'));
    std::erase(input, '\r');
  }
  std::string out;
  total = swap_plain(settings_of(find, replacement, ignore_case), input, out);
  return out;
}

std::string swap_in_memory(const std::string& input, const std::string& find,
                           const std::string& replacement, bool ignore_case, bool text_mode,
                           std::int64_t& total, VectorWidth width = vector_width()) {
  auto swap = std::make_unique<Swap>();
  prepare_swap(*swap, settings_of(find, replacement, ignore_case), width);

  auto run = std::make_unique<Run>();
  std::string out;
  attach_memory_input(run->in, input.data(), input.size(), text_mode);
  attach_memory_output(run->out, out);
  total = swap_lines(*run, *swap);
  EXPECT_EQ(out.size() % kBlockSize, 0u) << "a write of less than a block before the end";
  flush(run->out);
  return out;
}

// Random bytes from a small alphabet, so that near misses abound.
std::string random_text(std::mt19937& random, const std::string& alphabet, std::size_t n) {
  std::string text(n, ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

// A find string that the text is likely to hold in part: a piece of the
// text, a repeated piece, or random bytes, with a byte changed now and then.
std::string random_find(std::mt19937& random, const std::string& text, const std::string& alphabet,
                        std::size_t most) {
  std::size_t m = 1 + random() % std::min(most, text.size());
  std::string find;
  switch (random() % 3) {
    case 0:
      find = text.substr(random() % (text.size() - m + 1), m);
      break;
    case 1: {
      std::string unit = random_text(random, alphabet, 1 + random() % 3);
      while (find.size() < m) find += unit;
      find.resize(m);
      break;
    }
    default:
      find = random_text(random, alphabet, m);
  }
  if (random() % 4 == 0) find[random() % m] = alphabet[random() % alphabet.size()];
  for (char& c : find)
    if (c == '\0') c = 'a';
  return find;
}

struct Alphabet {
  const char* name;
  std::string bytes;
};

const Alphabet kAlphabets[] = {
    {"two letters", "ab"},
    {"cases", "aAbB"},
    {"letters and signs", "aAzZ@`[{"},
    {"high bytes", "a\xe1\xc1\x80\xff"},
    {"line feeds and zeros", "ab\n\0"s},
};

}  // namespace

TEST(Search, AgreesWithThePlainSearch) {
  std::mt19937 random(20240501);
  for (const Alphabet& alphabet : kAlphabets) {
    bool has_zero = alphabet.bytes.find('\0') != std::string::npos;
    for (int round = 0; round < 400; ++round) {
      std::string text = random_text(random, alphabet.bytes, 1 + random() % 300);
      if (has_zero) text = text.substr(0, text.find('\0'));
      if (text.empty()) continue;
      std::string find = random_find(random, text, alphabet.bytes, round % 2 ? 8 : 40);
      for (bool ignore_case : {false, true}) {
        Finder finder;
        prepare_finder(finder, find.c_str(), ignore_case);
        std::int64_t count = 0;
        for (std::size_t s = find_first_plain(find, text, 0, ignore_case); s != kNotFound;
             s = find_first_plain(find, text, s + find.size(), ignore_case))
          ++count;
        ASSERT_EQ(count_occurrences(finder, text.data(), text.size()), count)
            << text << " / " << find;
        for (std::size_t from = 0; from <= text.size(); ++from) {
          std::size_t expected = find_first_plain(find, text, from, ignore_case);
          ASSERT_EQ(find_first(finder, text.data(), text.size(), from), expected)
              << alphabet.name << " " << text << " / " << find << " from " << from;
          ASSERT_EQ(find_first_two_way(finder, text.data(), text.size(), from), expected)
              << alphabet.name << " " << text << " / " << find << " from " << from;
        }
      }
    }
  }
}

// Texts where nearly every start passes the scan of the first and last bytes
// but fails later, so that the search turns to Two-Way part way.
TEST(Search, NearMissesEverywhere) {
  struct Row {
    std::string text, find;
    std::int64_t count;
  } rows[] = {
      {std::string(5000, 'a'), std::string(127, 'a') + "b" + std::string(127, 'a'), 0},
      {std::string(5000, 'a') + "b" + std::string(127, 'a'),
       std::string(127, 'a') + "b" + std::string(127, 'a'), 1},
      {std::string(2000, 'a') + std::string(255, 'a'), std::string(255, 'a'), 8},
      {std::string(3000, 'x') + "ab", std::string(200, 'x') + "ab", 1},
  };
  for (const Row& row : rows) {
    Finder finder;
    prepare_finder(finder, row.find.c_str(), false);
    EXPECT_EQ(count_occurrences(finder, row.text.data(), row.text.size()), row.count);
  }
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string unit = random_text(random, "ab", 1 + random() % 6);
    std::string text;
    while (text.size() < 3000) text += random() % 50 ? unit : "b";
    std::string find;
    while (find.size() < 100 + random() % 155) find += unit;
    if (round % 2) find[random() % find.size()] = 'a';
    Finder finder;
    prepare_finder(finder, find.c_str(), false);
    for (std::size_t from = 0; from < text.size(); from += 97)
      ASSERT_EQ(find_first(finder, text.data(), text.size(), from),
                find_first_plain(find, text, from, false))
          << unit << " / " << find;
  }
}

TEST(Search, CaseRule) {
  struct Row {
    std::string text, find;
    bool ignore_case;
    std::int64_t count;
  } rows[] = {
      {"Abc aBC abc", "abc", false, 1},
      {"Abc aBC abc", "abc", true, 3},
      {"ABC", "abc", true, 1},
      {"@[`{", "`{", true, 1},  // signs next to the letters are not letters
      {"@[", "`{", true, 0},
      {"\xe1\xc1", "\xc1", true, 1},  // bytes above 127 match only themselves
      {"\xe1\xe1", "\xc1", true, 0},
      {"aaaa", "aa", false, 2},
      {"aaa", "aa", false, 1},
  };
  for (const Row& row : rows) {
    Finder finder;
    prepare_finder(finder, row.find.c_str(), row.ignore_case);
    EXPECT_EQ(count_occurrences(finder, row.text.data(), row.text.size()), row.count)
        << row.text << " / " << row.find;
  }
}

// The whole line loop on memory streams, against the plain rule: lines
// of a few bytes and of many blocks, zero bytes, lines across the input's
// blocks, standard input's mode.
TEST(SwapLines, AgreesWithThePlainRule) {
  std::mt19937 random(99);
  struct Row {
    std::string alphabet;
    std::size_t size;
    bool text_mode;
  } rows[] = {
      {"ab\n", 3000, false},
      {"aab\n", 20000, false},
      {"aAb\n\0"s, 20000, false},
      {"ab\r\n\x1a", 5000, true},
      {"abc\n", 400000, false},                 // lines across the input's blocks
      {"abbbbbbbbbbbbbb\n\0"s, 300000, false},  // long lines, zeros among them
      {"aAb", 600000, false},                   // one line over three blocks
      {"abbbbbbb\0"s, 600000, false},           // and zero bytes in it
      // Lines of a few hundred bytes, most with a zero byte, as in random
      // bytes: the whole lines of a block between and after zero bytes.
      {std::string(150, 'a') + "b\n\0"s, 400000, false},
  };
  for (const Row& row : rows) {
    for (int round = 0; round < 12; ++round) {
      std::string input = random_text(random, row.alphabet, row.size);
      std::string letters = "aAbc\n";
      std::string find = random_find(random, input, letters, round % 3 ? 3 : round % 2 ? 12 : 255);
      std::string replacement = random_text(random, "xyz\n", random() % (round % 2 ? 4 : 30));
      bool ignore_case = round % 4 == 1;
      std::int64_t total = 0, expected_total = 0;
      std::string expected =
          plain_swap(input, find, replacement, ignore_case, row.text_mode, expected_total);
      std::string got = swap_in_memory(input, find, replacement, ignore_case, row.text_mode, total);
      ASSERT_EQ(total, expected_total) << row.alphabet << " / " << find;
      ASSERT_TRUE(got == expected) << row.alphabet << " / " << find << " / " << replacement;
    }
  }
}

// Occurrences at the points where a long line used to be cut, and at the
// ends of the input's blocks, where the search carries the line's last bytes
// into the next block.
TEST(SwapLines, LongLinesAndOccurrencesAcrossPiecesAndBlocks) {
  const std::size_t kBlock = kBlockSize;
  const std::string k255 = std::string(127, 'a') + "b" + std::string(127, 'a');
  struct Row {
    std::string input, find, replacement;
    std::int64_t total;
  } rows[] = {
      // A line rebuilt far larger than it was is written whole.
      {std::string(998, 'a') + "\n", "a", "bb", 998},
      // An occurrence across the point between two pieces is found.
      {std::string(998, 'x') + "ab" + "\n", "ab", "", 1},
      {std::string(997, 'x') + "ab" + "\n", "ab", "", 1},
      {std::string(3000, 'x') + "\n", "xx", "y", 1500},
      // Across the end of the first block: the first byte ends it, the last
      // byte ends it, or its middle does.
      {std::string(kBlock - 1, 'x') + "abc\n", "abc", "", 1},
      {std::string(kBlock - 3, 'x') + "abc\n", "abc", "ZZ", 1},
      {std::string(kBlock - 2, 'x') + "abc", "abc", "Z", 1},
      {std::string(kBlock - 1, 'x') + "a" + "\n", "a\n", "!", 1},
      // The same where whole blocks of a line are searched a vector at a
      // time: replacements as long, shorter and two bytes for one.
      {std::string(kBlock - 3, 'x') + "abc" + std::string(kBlock, 'y') + "abc", "abc", "XYZ", 2},
      {std::string(kBlock - 2, 'x') + "abc" + std::string(kBlock - 1, 'y') + "abc\n", "abc", "XYZ",
       2},
      {std::string(kBlock - 1, 'x') + "\r\n" + std::string(kBlock, 'x') + "\r\n", "\r\n", "\n", 2},
      {std::string(kBlock - 1, 'x') + std::string(kBlock + 2, 'a'), "a", "bb",
       static_cast<std::int64_t>(kBlock) + 2},
      {std::string(kBlock - 100, 'x') + k255 + "y", k255, "!", 1},
      {std::string(kBlock - 1, 'x') + k255, k255, "", 1},
      {std::string(kBlock - 254, 'x') + k255 + k255, k255, "?", 2},
      // A carry that turns out to begin no occurrence, at the end of the
      // input, at a zero byte or at a line feed; or one that holds two.
      {std::string(kBlock - 2, 'x') + "ab", "abc", "Z", 0},
      {std::string(kBlock - 2, 'x') + "ab\0c\nabc"s, "abc", "Z", 1},
      {std::string(kBlock - 2, 'x') + "ab\nc", "abc", "Z", 0},
      {std::string(kBlock - 6, 'x') + "aXaXaX", "aX", "-", 3},
      {std::string(kBlock - 1, 'a') + std::string(2 * kBlock, 'a') + "\n", "aaa", "b",
       static_cast<std::int64_t>(kBlock) - 1},
      // A line feed only at the end of the find string.
      {"a\r\nb\r\nc", "\r\n", "\n", 2},
      {"a\nb\nc\n", "\nb", "", 0},
      {std::string(kBlock - 1, 'a') + "\nb", "\nb", "", 0},
      {"b\0b\n"s, "b", "X", 1},
  };
  for (const Row& row : rows) {
    for (bool ignore_case : {false, true}) {
      std::int64_t total = 0, expected_total = 0;
      std::string expected =
          plain_swap(row.input, row.find, row.replacement, ignore_case, false, expected_total);
      EXPECT_EQ(expected_total, row.total) << row.find;
      EXPECT_TRUE(swap_in_memory(row.input, row.find, row.replacement, ignore_case, false, total) ==
                  expected)
          << row.find << " at " << row.input.size();
      EXPECT_EQ(total, expected_total) << row.find;
    }
  }
}

// Find strings of one to three bytes are matched 64 starts at a time, and a
// replacement of the same length is written over the text where it lies:
// replacements made of the text's own letters must not be found again,
// occurrences that overlap or cross a group of starts must follow the rule,
// with each vector width and without vectors.
TEST(SwapLines, ShortFindStringsAtEveryVectorWidth) {
  std::mt19937 random(5);
  const std::string finds[] = {"a", "b", "ab", "ba", "aa", "aba", "abb", "bab", "\n", "b\n"};
  for (const std::string& find : finds) {
    for (int round = 0; round < 8; ++round) {
      // Lines of a few to a few hundred bytes, in rounds 4 and 5 up to 300 kB
      // long, across the input's blocks, from the letters of the find strings
      // in both cases.
      std::size_t longest = round < 3 ? 40 : round == 4 || round == 5 ? 300000 : 400;
      std::string input;
      while (input.size() < 300000) {
        input += random_text(random, "aAbB", random() % longest);
        input += '\n';
      }
      std::string replacement = round % 2 ? random_text(random, "abAB", find.size())
                                          : random_text(random, "ab", random() % 5);
      bool ignore_case = round % 3 == 1;
      std::int64_t expected_total = 0;
      std::string expected =
          plain_swap(input, find, replacement, ignore_case, false, expected_total);
      for (VectorWidth width : widths()) {
        std::int64_t total = 0;
        std::string got =
            swap_in_memory(input, find, replacement, ignore_case, false, total, width);
        ASSERT_EQ(total, expected_total)
            << find << " / " << replacement << ", round " << round << ", " << name(width);
        ASSERT_TRUE(got == expected)
            << find << " / " << replacement << ", round " << round << ", " << name(width);
      }
    }
  }
}

// Where a find string cannot overlap itself, a replacement as long is
// picked into the text a vector at a time, a shorter one cuts the find
// string's first bytes where it is its last ones and is copied in after the
// text before it otherwise, and a one-byte find string deleted or written as
// two bytes is spread: occurrences at every offset of a group of starts and
// across groups, zero bytes before, between and after them at every offset,
// lines that end in a zero byte's shadow, and a line feed at the end of the
// find string, with each vector width. Longer replacements take the
// per-occurrence path.
TEST(SwapLines, WholeLinesAroundZeroBytesAtEveryOffset) {
  struct Row {
    std::string find, replacement;
    bool ignore_case;
  } rows[] = {
      {"the", "THE", false},
      {"the", "xyz", true},
      {"\xd0\xb8", "\xd0\x98", false},
      {"e", "E", false},
      {"e\n", "E!", false},
      {"\n", "|", false},
      {"ab", "ba", true},
      {"aba", "xyz", false},  // overlaps itself: the other path
      // Replacements shorter and longer, one byte deleted or written twice.
      {"\r\n", "\n", false},
      {"\r\n", "\r", true},
      {"the", "", false},
      {"the", "e", true},
      {"the", "th", false},
      {"b\n", "\n", false},
      {"e", "", true},
      {"e", "EE", false},
      {"\n", "", false},
      {"\n", "\n\n", false},
      {"ab", "b", true},  // a letter kept under -I
      // The find string's last bytes: one, two or none of three kept.
      {"\r\n", "\n", true},
      {"\r\n", "", false},
      {"a\r\n", "\n", false},
      {"the", "he", false},
      {"b\r\n", "\r\n", true},
  };
  for (const Row& row : rows) {
    std::string input;
    for (std::size_t at = 0; at < 70; ++at) {
      const std::string pad(at, 'x');
      input += pad + row.find + "\n";
      input += pad + '\0' + row.find + "\n";             // after a zero byte
      input += pad + row.find + '\0' + row.find + "\n";  // before and after one
      input += row.find + pad + row.find + std::string(1, '\0') + pad + "\n";
      input += pad + row.find + row.find + row.find + "y\n";  // side by side
      input += std::string(at % 3, '\0') + pad + row.find + "\n";
    }
    // A zero byte in a line that goes on over groups of starts, and the next
    // line free of it.
    input += "\0"s + std::string(200, 'x') + row.find + "\n" + row.find + "\n";
    input += std::string(150, 'x') + row.find;  // the input ends within a line
    std::int64_t expected_total = 0;
    std::string expected =
        plain_swap(input, row.find, row.replacement, row.ignore_case, false, expected_total);
    for (VectorWidth width : widths()) {
      std::int64_t total = 0;
      std::string got =
          swap_in_memory(input, row.find, row.replacement, row.ignore_case, false, total, width);
      ASSERT_EQ(total, expected_total) << row.find << ", " << name(width);
      ASSERT_TRUE(got == expected) << row.find << ", " << name(width);
    }
  }
}

// CR LF line ends in runs of every length from every offset of a group of
// starts, as blank lines lie in prose, and a line end at the last byte of a
// group: cut to LF, deleted, cut to CR and replaced by a byte of its own, in
// that text and in the same text with LF line ends, which holds none, with
// each vector width.
TEST(SwapLines, RunsOfLineEndsAtEveryOffset) {
  std::string crlf;
  for (std::size_t at = 0; at < 140; ++at)
    for (std::size_t run : {1u, 2u, 3u, 4u, 40u})
      for (std::size_t k = 0; k < run; ++k) crlf += std::string(k == 0 ? at : 0, 'a') + "\r\n";
  crlf += std::string(63, 'b') + "\r\n" + std::string(62, 'c') + "\r\n";
  std::string lf = crlf;
  std::erase(lf, '\r');
  for (const std::string& input : {crlf, lf}) {
    for (const std::string replacement : {"\n", "", "\r", "x"}) {
      std::int64_t expected_total = 0;
      std::string expected = plain_swap(input, "\r\n", replacement, false, false, expected_total);
      for (VectorWidth width : widths()) {
        std::int64_t total = 0;
        std::string got = swap_in_memory(input, "\r\n", replacement, false, false, total, width);
        ASSERT_EQ(total, expected_total) << "'" << replacement << "', " << name(width);
        ASSERT_TRUE(got == expected) << "'" << replacement << "', " << name(width);
      }
    }
  }
}

// Two occurrences in a group of starts at every pair of offsets, the
// second one's cut reaching into the next group or not, for cuts of one
// byte, as CR LF to LF has, and of two, with each vector width: the two are
// taken with no branch on whether they are there.
TEST(SwapLines, TwoOccurrencesInAGroupAtEveryPairOfOffsets) {
  const struct Row {
    std::string find, replacement;
  } rows[] = {{"\r\n", "\n"}, {"\r\n", ""}, {"a\r\n", "\n"}, {"the", "e"}};
  for (const Row& row : rows) {
    std::string input;
    for (std::size_t first = 0; first < 64; ++first)
      for (std::size_t second = first + row.find.size(); second < 66; ++second) {
        std::string unit(128, 'x');  // a unit begins a group
        unit.replace(first, row.find.size(), row.find);
        unit.replace(second, row.find.size(), row.find);
        unit.back() = '\n';
        input += unit;
      }
    std::int64_t expected_total = 0;
    std::string expected =
        plain_swap(input, row.find, row.replacement, false, false, expected_total);
    for (VectorWidth width : widths()) {
      std::int64_t total = 0;
      std::string got =
          swap_in_memory(input, row.find, row.replacement, false, false, total, width);
      ASSERT_EQ(total, expected_total) << row.find << ", " << name(width);
      ASSERT_TRUE(got == expected) << row.find << ", " << name(width);
    }
  }
}

// A one-byte find string in runs of every length from every offset of a
// group of starts, as blanks lie in white-heavy text, replaced by nothing,
// by one byte, two bytes and three, with each vector width.
TEST(SwapLines, RunsOfAOneByteFindStringAtEveryOffset) {
  for (const std::string replacement : {"", "x", "xy", "xyz"}) {
    std::string input;
    for (std::size_t at = 0; at < 70; ++at)
      for (std::size_t run : {1u, 2u, 7u, 8u, 9u, 64u, 200u})
        input += std::string(at, 'a') + std::string(run, ' ') + "b\n";
    input += std::string(300, ' ');  // the input ends in a run
    std::int64_t expected_total = 0;
    std::string expected = plain_swap(input, " ", replacement, false, false, expected_total);
    for (VectorWidth width : widths()) {
      std::int64_t total = 0;
      std::string got = swap_in_memory(input, " ", replacement, false, false, total, width);
      ASSERT_EQ(total, expected_total) << "'" << replacement << "', " << name(width);
      ASSERT_TRUE(got == expected) << "'" << replacement << "', " << name(width);
    }
  }
}
