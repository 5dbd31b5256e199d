#include "gaplin/gaplin.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>
#include <string>

#include "frame/trim.h"

using namespace std::string_literals;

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
