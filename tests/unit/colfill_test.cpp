#include "colfill/colfill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "tests/unit/vector_widths.h"

using namespace std::string_literals;

namespace {

std::string expand_at(VectorWidth width, const std::string& input, int tab_size,
                      bool text_mode = false, CountLine* count_line = nullptr) {
  auto in = std::make_unique<InStream>();
  auto out = std::make_unique<OutStream>();
  std::string result;
  attach_memory_input(*in, input.data(), input.size(), text_mode);
  attach_memory_output(*out, result);
  const std::int64_t tabs = expand_tabs_with(*in, *out, tab_size, count_line, width, true);
  EXPECT_EQ(result.size() % kBlockSize, 0u) << "a write of less than a block before the end";
  const auto text_tabs = std::count(input.begin(), input.end(), '\t');
  if (!text_mode) {
    EXPECT_EQ(tabs, text_tabs) << "the tabs counted";
  }
  flush(*out);
  return result;
}

std::string expand(const std::string& input, int tab_size, bool text_mode = false,
                   CountLine* count_line = nullptr) {
  return expand_at(vector_width(), input, tab_size, text_mode, count_line);
}

// The rule itself: every tab replaced.
std::string expanded(const std::string& input, int tab_size) {
  std::string result;
  for (char c : input)
    result += c == '\t' ? std::string(static_cast<std::size_t>(tab_size), ' ') : std::string(1, c);
  return result;
}

std::string spaces(std::size_t n) {
  return std::string(n, ' ');
}

// What a count line prints for `input`, through a console in memory.
struct Console {
  char* text = nullptr;
  std::size_t size = 0;
  // Declared after text and size because initializers run in that order; placed first, its buffer
  // pointer would be overwritten with null.
  std::FILE* file = open_memstream(&text, &size);
  ~Console() {
    // Closing may still write to the buffer, so it is freed only afterwards; the caller of
    // open_memstream owns it.
    std::fclose(file);
    std::free(text);
  }
  std::string printed() {
    // The text and size of a memory stream are up to date only after a flush or close.
    std::fflush(file);
    return std::string(text, size);
  }
};

}  // namespace

TEST(ExpandTabs, EveryTabBecomesTabSizeSpaces) {
  struct Row {
    std::string in;
    int tab_size;
    std::string out;
  } rows[] = {
      {"", 8, ""},
      {"a\tb", 8, std::string("a").append(spaces(8)) + "b"},
      {"\t\tx", 4, spaces(8) + "x"},
      {"abcdefg\th", 8, "abcdefg" + spaces(8) + "h"},
      {"a\tb", 0, "ab"},
      {"a\tb", 200, "a" + spaces(200) + "b"},
      {"a\r\n\tb", 2, "a\r\n" + spaces(2) + "b"},
      {"a\b\tb", 3, "a\b" + spaces(3) + "b"},
      {"a\0\x1a\xff"
       "b"s,
       8,
       "a\0\x1a\xff"
       "b"s},
      {"\t", 1, " "},
      {"x\t", 2, "x  "},
  };
  for (const Row& row : rows) EXPECT_EQ(expand(row.in, row.tab_size), row.out) << row.in;
  EXPECT_EQ(expand("a\tb\r\nc\x1a\td", 1, true), "a b\nc");
}

TEST(ExpandTabs, EveryWidthAgreesWithTheRuleAcrossBlocks) {
  for (VectorWidth width : widths()) {
    std::mt19937 random(7);
    for (int round = 0; round < 10; ++round) {
      unsigned one_in = 1u << (round * 2 % 16);
      std::string input(random() % (3 * kBlockSize), 'a');
      for (char& c : input) c = random() % one_in == 0 ? '\t' : static_cast<char>(random() % 256);
      // Tab sizes 0, 1 and 200 have paths of their own or fill the most.
      int tab_size = round < 3 ? round : round == 3 ? 200 : static_cast<int>(random() % 201);
      ASSERT_EQ(expand_at(width, input, tab_size), expanded(input, tab_size))
          << name(width) << ", round " << round << ", tab size " << tab_size;
    }
  }
}

// Runs of tabs of every length from every offset of a 64-byte group, the
// last of them at the input's end or not, with each kind of tab size (2 and
// 8 bound those written eight bytes a step); and groups of tabs alone, which
// fill the output block's room the most.
TEST(ExpandTabs, EveryWidthAgreesOnRunsOfTabsAtEveryOffset) {
  for (VectorWidth width : widths()) {
    for (int tab_size : {0, 1, 2, 3, 8, 9, 33, 200}) {
      for (std::size_t at = 0; at < 70; ++at) {
        for (std::size_t run : {1u, 2u, 31u, 32u, 63u, 64u, 65u}) {
          for (std::size_t after : {0u, 1u, 64u}) {
            std::string input =
                std::string(at, 'x') + std::string(run, '\t') + std::string(after, 'y');
            ASSERT_EQ(expand_at(width, input, tab_size), expanded(input, tab_size))
                << name(width) << ", tab size " << tab_size << ", " << run << " tabs at " << at
                << ", " << after << " bytes after";
          }
        }
      }
      std::string tabs(kBlockSize + 100, '\t');
      ASSERT_EQ(expand_at(width, tabs, tab_size), expanded(tabs, tab_size))
          << name(width) << ", tab size " << tab_size << ", tabs alone";
    }
  }
}

TEST(CountLine, OneLinePerTab) {
  Console console;
  CountLine line;
  start_count_line(line, console.file);
  EXPECT_EQ(expand("\ta\t\nb\t", 4, false, &line), spaces(4) + "a" + spaces(4) + "\nb" + spaces(4));
  EXPECT_EQ(console.printed(),
            "Tabs found and replaced: 1\rTabs found and replaced: 2\rTabs found and replaced: 3\r");
  EXPECT_EQ(line.count, 3);

  Console none;
  start_count_line(line, none.file);
  expand("no tabs\n", 4, false, &line);
  EXPECT_EQ(none.printed(), "");
}

// The digits counted up in place read as the count printed in decimal,
// through every carry into a new digit.
TEST(CountLine, DigitsCountUpThroughCarries) {
  Console console;
  CountLine line;
  start_count_line(line, console.file);
  std::string expected;
  // Goes one past 100,000, so the step after the last carry, from 99,999, is checked too.
  for (long count = 1; count <= 100'001; ++count) {
    count_tab(line);
    char text[64];
    std::snprintf(text, sizeof text, "Tabs found and replaced: %ld\r", count);
    expected += text;
  }
  EXPECT_EQ(console.printed(), expected);
}
