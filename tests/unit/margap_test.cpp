#include "margap/margap.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "frame/separate.h"
#include "frame/separate_lines.h"

using namespace std::string_literals;

namespace {

std::string separate_checked(const std::string& input, int column, std::int64_t& inserted) {
  auto run = std::make_unique<Run>();
  std::string output;
  attach_memory_input(run->in, input.data(), input.size(), false);
  attach_memory_output(run->out, output);
  IndentTest test{.column = column};
  inserted = separate_lines<true>(*run, test, indent_hints(column));
  flush(run->out);
  return output;
}

std::string separate_plainly(const std::string& input, int column, std::int64_t& inserted) {
  auto in = std::make_unique<InStream>();
  auto out = std::make_unique<OutStream>();
  std::string output;
  attach_memory_input(*in, input.data(), input.size(), false);
  attach_memory_output(*out, output);
  IndentTest test{.column = column};
  inserted = separate_lines_plainly(*in, *out, [&](const char* text, std::size_t length) {
    return test.whole(text, length, kUncounted);
  });
  flush(*out);
  return output;
}

}  // namespace

// Margap's hints hold of its test, checked on every line they decide, and
// the loop writes what the rule does: on lines indented by spaces, tabs and
// both, short of the column, at it and past it, for columns around the
// eight bytes that the hints look for.
TEST(Margap, TheHintsHoldOfTheTest) {
  const std::string pieces[] = {" ", "    ", "        ", "\t", "\t\t", "x", "word ", "\n", "\r\n"};
  std::mt19937 random(29);
  for (int column : {0, 1, 2, 7, 8, 9, 16}) {
    for (int round = 0; round < 4; ++round) {
      std::string input;
      while (input.size() < 3 * kBlockSize / 2) input += pieces[random() % std::size(pieces)];
      std::int64_t expected_count = 0, count = 0;
      const std::string expected = separate_plainly(input, column, expected_count);
      ASSERT_TRUE(separate_checked(input, column, count) == expected)
          << "column " << column << ", round " << round;
      EXPECT_EQ(count, expected_count);
    }
  }
}

// A line is judged up to its first zero byte, which the loop looks for only
// in the lines it judges: a zero byte that makes a line after a passing one
// blank or not, or a passing line blank, within the first 64 bytes or past
// them; one in a line passed over or inside the run; and a judged line at
// the end of a block, whose slack of zero bytes must not count, each from
// every offset of a group.
TEST(Margap, ZeroBytesInTheLinesJudged) {
  const std::string far(70, ' ');
  const std::string cases[] = {
      "        a\n\0b\nc\n"s,
      "        a\nb\0\nc\n"s,
      "        \0\nb\n"s,
      "        " + far + "\0z\ny\n"s,
      "        a\n" + far + "\0\nz\n",
      "ab\0        \nc\n"s,
      "    \0    x\ny\n"s,
      "         \0a\n\n        b\nc\n"s,
  };
  for (const std::string& row : cases) {
    for (std::size_t at = 0; at < 70; ++at) {
      for (std::size_t before : {std::size_t{0}, kBlockSize - 40}) {
        std::string input = std::string(before + at, 'x') + "\n" + row + "last\n";
        std::int64_t expected_count = 0, count = 0;
        const std::string expected = separate_plainly(input, 8, expected_count);
        ASSERT_TRUE(separate_checked(input, 8, count) == expected)
            << "row " << &row - cases << ", at " << at << ", before " << before;
        EXPECT_EQ(count, expected_count);
      }
    }
  }
}
