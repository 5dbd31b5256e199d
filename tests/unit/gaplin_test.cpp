#include "gaplin/gaplin.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frame/blank.h"
#include "frame/trim.h"
#include "tests/unit/vector_widths.h"

using namespace std::string_literals;

namespace {

// A copy of `text` as it would lie in an input block, followed by 64 bytes
// of `slack`, which the checks that read past a text must not heed.
std::string in_block(const std::string& text, char slack) {
  return text + std::string(64, slack);
}

}  // namespace

TEST(Gaplin, MeasuredLength) {
  struct Row {
    std::string line;
    std::size_t without_w, with_w;
  } rows[] = {
      {"    abc\r\n", 3, 7},         // leading spaces count only with -W
      {"\t\x80 abc", 5, 6},          // so does a tab; a high byte is text
      {"ab \t\xe9\xff \r\n", 6, 6},  // trailing white and the line end never count
      {"a \tb\n", 4, 4},             // white inside the text does
      {"x", 1, 1},                   // no line end at all
      // Valid UTF-8 counts its characters, anything else its bytes.
      {" \xc3\x84rger \xe2\x82\xac\r\n", 7, 8},    // Ä two bytes, € three
      {"\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf", 2, 2},  // four bytes each, U+10FFFF the last
      {"\xc3\x84rger\xc3", 7, 7},                  // a character cut short
      {"\xc0\xaf\xc1\xbf", 4, 4},                  // overlong forms
      {"\xe0\x9f\xbf", 3, 3},                      // an overlong form of three bytes
      {"\xed\xa0\x80", 3, 3},                      // a surrogate
      {"\xf4\x90\x80\x80", 4, 4},                  // above U+10FFFF
      {"\xf5\x80\x80\x80", 4, 4},                  // no such lead byte
      {"\xc3\x84\x84", 3, 3},                      // a continuation byte alone
      {"\t\xc3\x84", 1, 2},                        // a tab is one character
  };
  for (const Row& row : rows) {
    EXPECT_EQ(measured_length(row.line.data(), row.line.size(), false), row.without_w) << row.line;
    EXPECT_EQ(measured_length(row.line.data(), row.line.size(), true), row.with_w) << row.line;
  }
}

// The measure reads the line in place; it must leave what the frame's
// trimming leaves of a copy, for every mix of white and other bytes.
TEST(Gaplin, MeasuredLengthIsWhatTrimmingLeaves) {
  const char alphabet[] = {' ', '\t', '\r', '\n', '\x01', '\x80', '\xff', 'a', '!', '\x7f'};
  constexpr std::size_t kSize = sizeof alphabet;
  for (std::size_t length = 0, count = 1; length <= 4; ++length, count *= kSize) {
    for (std::size_t code = 0; code < count; ++code) {
      std::string line;
      for (std::size_t c = code; line.size() < length; c /= kSize) line += alphabet[c % kSize];
      std::string both = line, trailing = line;
      ASSERT_EQ(measured_length(line.data(), line.size(), false),
                std::strlen(trim_both(both.data())))
          << testing::PrintToString(line);
      ASSERT_EQ(measured_length(line.data(), line.size(), true),
                std::strlen(trim_trailing(trailing.data())))
          << testing::PrintToString(line);
    }
  }
}

// The test of a line that streams through, cut anywhere, and the test told
// the line's continuation bytes are that of the whole line: at and around
// every limit, with and without -W, for every mix of white, ASCII, UTF-8
// and invalid bytes, with each vector width's check of whole lines.
TEST(Gaplin, StreamedAndCountedTestsAreTheWholeTest) {
  const char alphabet[] = {' ',    '\t',   'a',    '\xc3', '\x84', '\xe2',
                           '\x82', '\xac', '\xf0', '\xed', '\xff'};
  constexpr std::size_t kSize = sizeof alphabet;
  for (VectorWidth width : widths()) {
    for (std::size_t limit : {0u, 1u, 2u, 3u}) {
      for (bool count_leading : {false, true}) {
        ShortLineTest test;
        test.limit = limit;
        test.count_leading = count_leading;
        test.width = width;
        for (std::size_t length = 0, count = 1; length <= 4; ++length, count *= kSize) {
          for (std::size_t code = 0; code < count; ++code) {
            std::string line;
            for (std::size_t c = code; line.size() < length; c /= kSize)
              line += alphabet[c % kSize];
            if (is_blank(line.data(), line.size())) continue;
            bool whole = test.whole(line.data(), line.size(), kUncounted);
            ASSERT_EQ(whole, measured_length(line.data(), line.size(), count_leading) <= limit);
            std::size_t continuations = 0;
            for (char byte : line)
              continuations += (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
            const std::string block = in_block(line, '\x80');
            ASSERT_EQ(test.whole(block.data(), line.size(), continuations), whole)
                << testing::PrintToString(line) << ", limit " << limit << ", " << name(width);
            for (std::size_t cut = 0; cut <= length; ++cut) {
              test.begin();
              test.take(line.data(), cut);
              test.take(line.data() + cut, length - cut);
              ASSERT_EQ(test.passes(), whole)
                  << testing::PrintToString(line) << " cut at " << cut << ", limit " << limit;
            }
          }
        }
      }
    }
  }
}

// 64 letters of two bytes each are short under the defaults, 65 are not; the
// same bytes that are no valid UTF-8 count as bytes.
TEST(Gaplin, TheDefaultLimitInUtf8) {
  ShortLineTest test;
  test.limit = 64;
  std::string letters;
  for (int i = 0; i < 64; ++i) letters += "\xd0\xb6";
  EXPECT_TRUE(test.whole(letters.data(), letters.size(), kUncounted));
  std::string more = letters + "\xd0\xb6";
  EXPECT_FALSE(test.whole(more.data(), more.size(), kUncounted));
  std::string invalid = letters;
  invalid[0] = '\xb6';
  EXPECT_FALSE(test.whole(invalid.data(), invalid.size(), kUncounted));
  EXPECT_EQ(measured_length(invalid.data(), invalid.size(), false), 128u);
}

// The counts and the checks of every vector width agree with a byte at a
// time, at every length to 600 and about the ends of the batches of 255
// steps whose byte counters are summed, wherever the high bytes stand, one
// alone among ASCII too; the check in a block whatever its slack holds.
TEST(Gaplin, EveryWidthCountsAndChecksAsAByteAtATime) {
  std::mt19937 random(5);
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 600; ++length) lengths.push_back(length);
  for (std::size_t batch : {255u * 16, 255u * 32})
    for (std::size_t length = batch - 3; length <= batch + 33; ++length) lengths.push_back(length);
  for (std::size_t length : lengths) {
    for (int round = 0; round < 8; ++round) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>(random() % 4 == 0 ? 0x80 + random() % 128 : 'a');
      if (round == 0) text = std::string(length, 'a');
      if (round == 1 && length > 0) {
        text = std::string(length, 'a');
        text[random() % length] = static_cast<char>(0x80 + random() % 128);
      }
      std::size_t leads = 0;
      bool ascii = true;
      for (char c : text) {
        leads += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
      }
      for (VectorWidth width : widths()) {
        ASSERT_EQ(count_leads_with(width, text.data(), text.size()), leads)
            << name(width) << ": " << testing::PrintToString(text);
        ASSERT_EQ(is_ascii_with(width, text.data(), text.size()), ascii)
            << name(width) << ": " << testing::PrintToString(text);
      }
    }
  }
  // Valid and broken UTF-8 of every kind of character, at every length.
  const std::string characters[] = {
      "a",    "\xd0\xb6", "\xc2\x80", "\xdf\xbf",     "\xe2\x82\xac",     "\xf0\x9f\x98\x80",
      "\x80", "\xc0\xaf", "\xd0",     "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff"};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::size_t kinds = round % 2 == 0 ? 2 : std::size(characters);
    for (std::size_t count = random() % 40; count > 0; --count) {
      std::size_t kind = random() % kinds;
      if (random() % 50 == 0) kind = random() % std::size(characters);
      text += characters[kind];
    }
    Utf8Check check;
    check_utf8(check, text.data(), text.size());
    for (VectorWidth width : widths()) {
      ASSERT_EQ(is_valid_utf8_with(width, text.data(), text.size()), is_valid_utf8(check))
          << name(width) << ": " << testing::PrintToString(text);
      for (char slack : {'a', '\x80', '\xd0', '\xff'}) {
        const std::string block = in_block(text, slack);
        ASSERT_EQ(is_valid_utf8_in_block_with(width, block.data(), text.size()),
                  is_valid_utf8(check))
            << name(width) << ": " << testing::PrintToString(text) << " before "
            << testing::PrintToString(slack);
      }
    }
  }
  std::string long_text(70000, '\x80');  // more steps than a byte counter holds
  for (VectorWidth width : widths())
    EXPECT_EQ(count_leads_with(width, long_text.data(), long_text.size()), 0u) << name(width);
}

// Every kind of valid and broken sequence, at every offset of a 64-byte
// stretch, between ASCII, two- or three-byte characters, and cut by the
// text's end: each vector width judges as the rule a byte at a time does,
// and the rule judges as the table says.
TEST(Gaplin, EveryWidthJudgesEveryBrokenSequenceAtEveryOffset) {
  struct Row {
    std::string bytes;
    bool valid;
  } rows[] = {
      {"a", true},
      {"\xc2\x80", true},                  // U+0080, the least of two bytes
      {"\xdf\xbf", true},                  // U+07FF
      {"\xe0\xa0\x80", true},              // U+0800, the least of three
      {"\xed\x9f\xbf", true},              // U+D7FF, below the surrogates
      {"\xee\x80\x80", true},              // U+E000, above them
      {"\xef\xbf\xbf", true},              // U+FFFF
      {"\xf0\x90\x80\x80", true},          // U+10000, the least of four
      {"\xf4\x8f\xbf\xbf", true},          // U+10FFFF, the last
      {"\xe4\xb8\xad\xe6\x96\x87", true},  // two CJK characters
      {"\x80", false},                     // a continuation byte alone
      {"\xbf", false},
      {"\xc3\x84\x84", false},      // one continuation byte too many
      {"\xe2\x82\xac\x80", false},  // and after three bytes
      {"\xc0\x80", false},          // overlong forms of two bytes
      {"\xc1\xbf", false},
      {"\xe0\x80\x80", false},  // of three
      {"\xe0\x9f\xbf", false},
      {"\xf0\x80\x80\x80", false},  // of four
      {"\xf0\x8f\xbf\xbf", false},
      {"\xed\xa0\x80", false},  // surrogates
      {"\xed\xbf\xbf", false},
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xf5\x80\x80\x80", false},  // lead bytes of nothing
      {"\xf7\xbf\xbf\xbf", false},
      {"\xf8\x88\x80\x80\x80", false},
      {"\xff", false},
      {"\xfe", false},
      {"\xc3", false},  // a lead byte, nothing after it
      {"\xc3"
       "a",
       false},
      {"\xe2\x82", false},  // three bytes cut short
      {"\xe2"
       "a",
       false},
      {"\xe2\x82"
       "a",
       false},
      {"\xf0\x9f\x98", false},  // four bytes cut short
      {"\xf0\x9f\x98"
       "a",
       false},
      {"\xf0\x9f"
       "a",
       false},
      {"\xe2\xc3\x84", false},  // a lead byte where a continuation belongs
      {"\xf0\x9f\xe2\x82\xac", false},
  };
  const std::string fillers[] = {"a", "\xd0\xb6", "\xe4\xb8\xad"};
  for (VectorWidth width : widths()) {
    for (const Row& row : rows) {
      for (const std::string& filler : fillers) {
        for (std::size_t at = 0; at < 70; ++at) {
          // `at` bytes before: whole fillers, then ASCII to make up the rest.
          std::string before;
          while (before.size() + filler.size() <= at) before += filler;
          before.append(at - before.size(), 'b');
          for (std::size_t after : {0u, 1u, 2u, 3u, 40u}) {
            std::string text = before + row.bytes;
            for (std::size_t k = 0; k < after; k += filler.size()) text += filler;
            const bool plain = is_valid_utf8_plain(text.data(), text.size());
            ASSERT_EQ(plain, row.valid) << testing::PrintToString(text);
            ASSERT_EQ(is_valid_utf8_with(width, text.data(), text.size()), plain)
                << name(width) << ": " << testing::PrintToString(text);
            for (char slack : {'a', '\x80', '\xe2'}) {
              const std::string block = in_block(text, slack);
              ASSERT_EQ(is_valid_utf8_in_block_with(width, block.data(), text.size()), plain)
                  << name(width) << " in a block: " << testing::PrintToString(text) << " before "
                  << testing::PrintToString(slack);
            }
          }
        }
      }
    }
  }
}

TEST(Gaplin, AbsoluteRule) {
  GaplinSettings settings;
  settings.percent = 80;
  settings.length = 80;
  struct Row {
    std::int16_t absolute;
    std::size_t m;
    bool short_line;
  } rows[] = {
      {0, 1, false},      {5, 5, true},        {5, 6, false},
      {64, 64, true},     {kUnset, 64, true},  {kUnset, 65, false},
      {-25536, 64, true}, {-25536, 65, false}, {32767, 24999, true},
  };
  for (const Row& row : rows) {
    settings.absolute = row.absolute;
    EXPECT_EQ(is_short(row.m, settings), row.short_line) << row.absolute << " " << row.m;
  }
}

// The percentage rule is defined on a threshold S * c * L formed in extended
// precision, c being the double nearest to 0.01; the integer test must agree
// with it for every S, L and length, at the threshold and just past it.
TEST(Gaplin, PercentageRuleMatchesTheExtendedThreshold) {
  if (LDBL_MANT_DIG != 64) GTEST_SKIP() << "long double has no 64-bit significand here";
  const long double c = std::bit_cast<double>(std::uint64_t{0x3F847AE147AE147B});
  GaplinSettings settings;
  for (int s = 1; s <= 100; ++s) {
    for (int l = 0; l <= 1000; ++l) {
      settings.percent = static_cast<std::int16_t>(s);
      settings.length = static_cast<std::int16_t>(l);
      long double threshold = static_cast<long double>(s) * c * static_cast<long double>(l);
      std::size_t edge = static_cast<std::size_t>(s * l / 100);
      for (std::size_t m : {edge, edge + 1}) {
        if (m == 0) continue;
        ASSERT_EQ(is_short(m, settings), static_cast<long double>(m) <= threshold)
            << "S " << s << " L " << l << " m " << m;
      }
    }
  }
}
