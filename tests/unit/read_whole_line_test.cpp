/*
 * Collects what read_whole_line gives from a memory stream until it returns false, in binary and
 * in text mode. The whole vectors are compared, so a missing, extra or wrongly split line fails.
 * Inputs range from none to some 600000 bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/line.h"

using namespace std::string_literals;

namespace {

// The lines read_whole_line gives for `input`.
std::vector<std::string> lines(const std::string& input, bool text_mode) {
  auto in = std::make_unique<InStream>();
  attach_memory_input(*in, input.data(), input.size(), text_mode);
  std::vector<std::string> result;
  std::string line;
  while (read_whole_line(*in, line)) result.push_back(line);
  return result;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(ReadWholeLine, Lines) {
  EXPECT_EQ(lines("", false), Lines{});
  EXPECT_EQ(lines("a\r\nb\n", false), (Lines{"a\r\n", "b\n"}));
  EXPECT_EQ(lines("last", false), (Lines{"last"}));
  EXPECT_EQ(lines("\n\n", false), (Lines{"\n", "\n"}));
  // However long: the line feed ends the line.
  EXPECT_EQ(lines("abcdefghij\n", false), (Lines{"abcdefghij\n"}));
  EXPECT_EQ(lines("abcd\nx", false), (Lines{"abcd\n", "x"}));
  EXPECT_EQ(lines("abc\nx", false), (Lines{"abc\n", "x"}));
  // The s suffix keeps all four bytes; a plain literal would end at the zero byte.
  EXPECT_EQ(lines("a\0b\n"s, false), (Lines{"a\0b\n"s}));
}

TEST(ReadWholeLine, TextModeDropsCarriageReturnsAndStopsAtByte26) {
  EXPECT_EQ(lines("a\r\nb\r\r\n", true), (Lines{"a\n", "b\n"}));
  // The literal is split because c is a hex digit and would join the escape.
  EXPECT_EQ(lines("a\nb\x1a"
                  "c\n",
                  true),
            (Lines{"a\n", "b"}));
  EXPECT_EQ(lines("\x1a"
                  "abc",
                  true),
            Lines{});
  // With each carriage return dropped no bytes are left, which gives no line rather than an empty
  // one.
  EXPECT_EQ(lines("\r\r\r", true), Lines{});
  EXPECT_EQ(lines("a\x1a"
                  "b\n",
                  false),
            (Lines{"a\x1a"
                   "b\n"}));
}

TEST(ReadWholeLine, LinesAcrossBlocks) {
  std::string input;
  // The digits take 188890 bytes and the line ends 80000, 268890 in all.
  for (int i = 0; i < 40000; ++i) input += std::to_string(i) + "\r\n";
  std::string joined;
  for (const std::string& line : lines(input, false)) {
    EXPECT_EQ(line.back(), '\n');
    joined += line;
  }
  EXPECT_EQ(joined, input);

  std::string long_line(300000, 'x');
  Lines got = lines(long_line + "\n" + long_line, false);
  // Stops here on a wrong count, before got[1] could be read out of range.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], long_line + "\n");
  EXPECT_EQ(got[1], long_line);
}
