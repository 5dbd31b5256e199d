#include "frame/separate.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A line ends a block when it begins with two spaces.
bool indented(const char* text, std::size_t size) {
  return size >= 2 && text[0] == ' ' && text[1] == ' ';
}

// The loop as one reads it: every piece through read_line, one at a time.
std::string separate_directly(const std::string& input, std::size_t limit, std::int64_t& inserted) {
  auto in = std::make_unique<InStream>();
  attach_memory_input(*in, input.data(), input.size(), false);
  std::vector<char> line(limit + 1);
  std::string output;
  bool pending = false;
  inserted = 0;
  while (std::size_t n = read_line(line.data(), limit, *in)) {
    bool blank = is_blank(line.data());
    if (pending && !blank) {
      output += "\r\n";
      ++inserted;
    }
    output.append(line.data(), n);
    pending = !blank && indented(line.data(), std::strlen(line.data()));
  }
  return output;
}

std::string separate(const std::string& input, std::size_t limit, std::int64_t& inserted) {
  auto run = std::make_unique<Run>();
  std::string output;
  attach_memory_input(run->in, input.data(), input.size(), false);
  attach_memory_output(run->out, output);
  std::vector<char> line(limit + 1);
  run->line = line.data();
  run->limit = limit;
  inserted = separate_lines(*run, indented);
  flush(run->out);
  return output;
}

// Lines of every kind, long ones across the blocks included.
std::string random_text(std::mt19937& random, std::size_t size) {
  const std::string pieces[] = {"  x", "word", " ",  "\t", "\r",  "\xe9", std::string(1, '\0'),
                                "  ",  "\n",   "\n", "\n", "\r\n"};
  std::string text;
  while (text.size() < size) {
    if (random() % 50 == 0) text += std::string(random() % 40000, random() % 2 ? ' ' : 'y');
    text += pieces[random() % std::size(pieces)];
  }
  return text;
}

}  // namespace

TEST(SeparateLines, AgreesWithTheLineByLineLoop) {
  std::mt19937 random(7);
  for (std::size_t limit : {1000u, 4096u, 25000u}) {
    for (int round = 0; round < 6; ++round) {
      std::string input = random_text(random, 3 * kBlockSize + random() % 5000);
      std::int64_t expected_count = 0, count = 0;
      std::string expected = separate_directly(input, limit, expected_count);
      ASSERT_EQ(separate(input, limit, count), expected) << "limit " << limit;
      EXPECT_EQ(count, expected_count);
    }
  }
}

// A piece cut at the line limit may end just where a group of 64 bytes
// begins; the line feeds of the next group must still be found. The first
// line sets where the groups lie: some length of it puts the end of the
// second line's first piece on a group's start.
TEST(SeparateLines, APieceEndingOnAGroupStartKeepsTheLineFeedsAfterIt) {
  for (std::size_t first = 1; first <= 64; ++first) {
    std::string input = std::string(first - 1, 'a') + "\n  " + std::string(997, 'b') + "\n" +
                        std::string(71, 'c') + "\n";
    std::int64_t expected_count = 0, count = 0;
    std::string expected = separate_directly(input, 1000, expected_count);
    ASSERT_EQ(separate(input, 1000, count), expected) << "first line of " << first << " bytes";
    EXPECT_EQ(count, expected_count);
  }
}
