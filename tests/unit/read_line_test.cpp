/*
 * Reads in-memory input to its end through read_line and compares the pieces with the expected
 * ones, with text mode off and on. A helper collects pieces until a read returns 0, so content,
 * order and count are checked together.
 */
#include "frame/line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The pieces read_line gives for `input` with line limit `limit`.
std::vector<std::string> pieces(const std::string& input, std::size_t limit, bool text_mode) {
  auto in = std::make_unique<InStream>();
  attach_memory_input(*in, input.data(), input.size(), text_mode);
  std::vector<char> line(limit + 1);
  std::vector<std::string> result;
  while (std::size_t n = read_line(line.data(), limit, *in)) {
    EXPECT_EQ(line[n], '\0');
    // The explicit length keeps zero bytes inside a piece, as in the "a\0b\n" case.
    result.emplace_back(line.data(), n);
  }
  return result;
}

using Pieces = std::vector<std::string>;

}  // namespace

TEST(ReadLine, LinesAndPieces) {
  EXPECT_EQ(pieces("", 10, false), Pieces{});
  EXPECT_EQ(pieces("a\r\nb\n", 10, false), (Pieces{"a\r\n", "b\n"}));
  EXPECT_EQ(pieces("last", 10, false), (Pieces{"last"}));
  EXPECT_EQ(pieces("\n\n", 10, false), (Pieces{"\n", "\n"}));
  // At most limit - 1 bytes a piece; the line feed goes with the piece it fits in.
  EXPECT_EQ(pieces("abcdefghij\n", 5, false), (Pieces{"abcd", "efgh", "ij\n"}));
  EXPECT_EQ(pieces("abcd\nx", 5, false), (Pieces{"abcd", "\n", "x"}));
  EXPECT_EQ(pieces("abc\nx", 5, false), (Pieces{"abc\n", "x"}));
  EXPECT_EQ(pieces("a\0b\n"s, 5, false), (Pieces{"a\0b\n"s}));
}

TEST(ReadLine, TextModeDropsCarriageReturnsAndStopsAtByte26) {
  EXPECT_EQ(pieces("a\r\nb\r\r\n", 10, true), (Pieces{"a\n", "b\n"}));
  // The literal is split because "\x1ac" would be read as one hex escape.
  EXPECT_EQ(pieces("a\nb\x1a" "c\n", 10, true), (Pieces{"a\n", "b"}));
  EXPECT_EQ(pieces("\x1a" "abc", 10, true), Pieces{});
  EXPECT_EQ(pieces("\r\r\r", 10, true), Pieces{});
  EXPECT_EQ(pieces("a\x1a" "b\n", 10, false), (Pieces{"a\x1a" "b\n"}));
}

TEST(ReadLine, LinesAcrossBlocks) {
  std::string input;
  for (int i = 0; i < 40000; ++i) input += std::to_string(i) + "\r\n";
  std::string joined;
  // The longest line, "39999\r\n", has 7 bytes, so the limit cuts none and each piece must end in
  // a line feed.
  for (const std::string& piece : pieces(input, 25000, false)) {
    EXPECT_EQ(piece.back(), '\n');
    joined += piece;
  }
  EXPECT_EQ(joined, input);

  std::string long_line(300000, 'x');
  Pieces got = pieces(long_line, 1000, false);
  ASSERT_EQ(got.size(), 301u);
  // 300 pieces of 999 bytes hold 299700, so the 301st holds the other 300.
  EXPECT_EQ(got.back().size(), 300000u - 300u * 999u);
}
