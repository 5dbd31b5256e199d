#include "brkmul/brkmul.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/vectors.h"

using namespace std::string_literals;

namespace {

std::string rewrite(const std::string& input, int eols, bool text_mode = false) {
  auto in = std::make_unique<InStream>();
  auto out = std::make_unique<OutStream>();
  std::string result;
  attach_memory_input(*in, input.data(), input.size(), text_mode);
  attach_memory_output(*out, result);
  rewrite_line_ends(*in, *out, eols);
  flush(*out);
  return result;
}

// The same with vectors of a given width.
std::string rewrite_in(const std::string& input, int eols, bool wide) {
  auto in = std::make_unique<InStream>();
  auto out = std::make_unique<OutStream>();
  std::string result;
  attach_memory_input(*in, input.data(), input.size(), false);
  attach_memory_output(*out, result);
  rewrite_line_ends_in(*in, *out, eols, wide);
  flush(*out);
  return result;
}

// The rule byte by byte: every CR is a line end, and so is every LF that does
// not directly follow a CR.
std::string reference(const std::string& input, int eols) {
  std::string pairs;
  for (int i = 0; i < eols; ++i) pairs += "\r\n";
  std::string result;
  char previous = 0;
  for (char c : input) {
    if (c == '\r' || (c == '\n' && previous != '\r'))
      result += pairs;
    else if (c != '\n')
      result += c;
    previous = c;
  }
  return result;
}

}  // namespace

TEST(RewriteLineEnds, Rule) {
  struct Row {
    std::string in;
    int eols;
    std::string out;
  } rows[] = {
      {"", 1, ""},
      {"", 10, ""},
      {"a\r\nb", 1, "a\r\nb"},
      {"a\r\nb", 0, "ab"},
      {"a\r\nb", 2, "a\r\n\r\nb"},
      {"a\nb", 1, "a\r\nb"},
      {"a\rb", 1, "a\r\nb"},
      {"a\n\rb", 1, "a\r\n\r\nb"},
      {"a\r\r\nb", 1, "a\r\n\r\nb"},
      {"a\r\n\nb", 1, "a\r\n\r\nb"},
      {"a\n\nb", 1, "a\r\n\r\nb"},
      {"a\r\n\r\nb", 1, "a\r\n\r\nb"},
      {"\nx", 2, "\r\n\r\nx"},
      {"x\r", 1, "x\r\n"},
      {"\r\n\n\r", 0, ""},
      {"\r", 10, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
      {"a\0\x1a\xff"
       "b"s,
       1,
       "a\0\x1a\xff"
       "b"s},
      {"a\0\r\0\nb"s, 1, "a\0\r\n\0\r\nb"s},
  };
  for (const Row& row : rows) EXPECT_EQ(rewrite(row.in, row.eols), row.out) << row.in;
}

TEST(RewriteLineEnds, StandardInputArrivesWithoutCarriageReturns) {
  EXPECT_EQ(rewrite("a\r\nb\rc", 1, true), "a\r\nbc");
  EXPECT_EQ(rewrite("a\nb\x1a\nc", 2, true), "a\r\n\r\nb");
}

// A CR that ends one input block and the LF that begins the next are one
// line end; the memory input delivers blocks of kBlockSize bytes.
TEST(RewriteLineEnds, CarriageReturnAtTheEndOfABlock) {
  std::string input(kBlockSize - 1, 'x');
  input += "\r\ny";
  EXPECT_EQ(rewrite(input, 1), input);
  EXPECT_EQ(rewrite(input, 3), std::string(kBlockSize - 1, 'x') + "\r\n\r\n\r\ny");

  std::string lone = std::string(kBlockSize - 1, 'x') + "\rz";
  EXPECT_EQ(rewrite(lone, 1), std::string(kBlockSize - 1, 'x') + "\r\nz");
  std::string lf_first = std::string(kBlockSize, 'x') + "\nz";
  EXPECT_EQ(rewrite(lf_first, 1), std::string(kBlockSize, 'x') + "\r\nz");
}

// With N = 1 a CR LF is copied as it stands and only lone CRs and LFs are
// rewritten; every other N rewrites each line end. Both must follow the rule
// wherever the line ends fall in the groups and blocks of the scan.
TEST(RewriteLineEnds, AgreesWithTheRuleOnRandomInput) {
  std::mt19937 random(4);
  const char* const line_ends[] = {"\r", "\n", "\r\n", "\r\n", "\n\r", "\r\r\n"};
  const char others[] = {'a', '\0', '\x1a', '\xff'};
  for (int round = 0; round < 12; ++round) {
    // From dense runs of line ends to long lines.
    unsigned one_in = 1u << (round % 6 * 2);
    std::size_t size = random() % (3 * kBlockSize);
    std::string input;
    while (input.size() < size) {
      if (random() % one_in == 0)
        input += line_ends[random() % 6];
      else
        input += others[random() % 4];
    }
    for (int eols : {1, static_cast<int>(random() % 11)})
      ASSERT_EQ(rewrite(input, eols), reference(input, eols))
          << "round " << round << ", N " << eols;
  }
}

// Both copies of the groups, for 16-byte vectors and, where the machine has
// them, 32-byte vectors, follow the rule; the other tests run the one that
// the machine picks.
TEST(RewriteLineEnds, BothVectorWidths) {
  std::mt19937 random(8);
  const char* const line_ends[] = {"\r", "\n", "\r\n", "\r\n", "\n\r", "\r\r\n"};
  std::vector<bool> widths = {false};
  if (has_wide_vectors()) widths.push_back(true);
  for (int round = 0; round < 8; ++round) {
    unsigned one_in = 1u << (round % 4 * 2);
    std::string input;
    while (input.size() < 2 * kBlockSize + 777) {
      if (random() % one_in == 0)
        input += line_ends[random() % 6];
      else
        input += 'a' + static_cast<char>(random() % 3);
    }
    for (bool wide : widths)
      for (int eols : {0, 1, 2, 10})
        ASSERT_EQ(rewrite_in(input, eols, wide), reference(input, eols))
            << "round " << round << ", N " << eols << (wide ? ", wide" : ", narrow");
  }
}
