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

// A line ends a block when, past its white bytes, it begins with 'x'.
bool cued(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && is_white(text[i])) ++i;
  return i < size && text[i] == 'x';
}

using LineTest = bool (*)(const char*, std::size_t);

// The loop as one reads it: every piece through read_line, one at a time.
std::string separate_directly(const std::string& input, std::size_t limit, std::int64_t& inserted,
                              LineTest test = indented) {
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
    pending = !blank && test(line.data(), std::strlen(line.data()));
  }
  return output;
}

std::string separate(const std::string& input, std::size_t limit, std::int64_t& inserted,
                     LineTest test = indented, const StartBytes& starts = {}) {
  auto run = std::make_unique<Run>();
  std::string output;
  attach_memory_input(run->in, input.data(), input.size(), false);
  attach_memory_output(run->out, output);
  std::vector<char> line(limit + 1);
  run->line = line.data();
  run->limit = limit;
  inserted = separate_lines(*run, test, starts);
  flush(run->out);
  return output;
}

// Lines of every kind, long ones across the blocks included. With `rare`,
// zero bytes and long lines come only now and then, so that most blocks are
// free of both, as in most text.
std::string random_text(std::mt19937& random, std::size_t size, bool rare = false) {
  const std::string pieces[] = {"  x", "word", " ",  "\t", "\r",   "\xe9", std::string(1, '\0'),
                                "  ",  "\n",   "\n", "\n", "\r\n", "x"};
  const std::size_t kinds = std::size(pieces) - (rare ? 0 : 1);
  std::string text;
  while (text.size() < size) {
    if (random() % (rare ? 20000 : 50) == 0)
      text += std::string(random() % 40000, random() % 2 ? ' ' : 'y');
    std::size_t kind = random() % kinds;
    if (rare && kind == 6 && random() % 5000 != 0) kind = 1;
    text += pieces[kind];
  }
  return text;
}

// Where two outputs first differ: gtest's diff of texts this long would take
// all the memory there is.
std::size_t first_difference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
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

// A program that tells which first bytes may begin a passing line has the
// other lines passed over while no pair is pending; the output must not
// change, in blocks with zero bytes or long lines and in those without.
TEST(SeparateLines, PassesOverLinesThatCannotPass) {
  struct Row {
    LineTest test;
    StartBytes starts;
  } rows[] = {
      {indented, {.any = false, .count = 1, .bytes = {' '}}},
      {cued, {.any = false, .white = true, .count = 1, .bytes = {'x'}}},
      {cued, {.any = false, .white = true, .count = 3, .bytes = {'q', 'x', '\t'}}},
  };
  std::mt19937 random(11);
  for (const Row& row : rows) {
    for (std::size_t limit : {1000u, 25000u}) {
      for (int round = 0; round < 4; ++round) {
        std::string input = random_text(random, 3 * kBlockSize + random() % 5000, round % 2 == 0);
        std::int64_t expected_count = 0, count = 0;
        std::string expected = separate_directly(input, limit, expected_count, row.test);
        std::string output = separate(input, limit, count, row.test, row.starts);
        ASSERT_TRUE(output == expected)
            << "limit " << limit << ", round " << round << ": first difference at byte "
            << first_difference(output, expected);
        EXPECT_EQ(count, expected_count);
      }
    }
  }
}
