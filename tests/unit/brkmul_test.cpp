#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "brkmul/rewrite.h"
#include "frame/vectors.h"
#include "tests/unit/vector_widths.h"

using namespace std::string_literals;

namespace {

std::string rewrite(const std::string& input, int eols, VectorWidth width, bool text_mode = false) {
  auto in = std::make_unique<InStream>();
  auto out = std::make_unique<OutStream>();
  std::string result;
  attach_memory_input(*in, input.data(), input.size(), text_mode);
  attach_memory_output(*out, result);
  rewrite_line_ends(*in, *out, eols, width);
  EXPECT_EQ(result.size() % kBlockSize, 0u) << "a write of less than a block before the end";
  flush(*out);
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
  for (VectorWidth width : widths())
    for (const Row& row : rows)
      EXPECT_EQ(rewrite(row.in, row.eols, width), row.out) << row.in << ", " << name(width);
}

TEST(RewriteLineEnds, StandardInputArrivesWithoutCarriageReturns) {
  for (VectorWidth width : widths()) {
    EXPECT_EQ(rewrite("a\r\nb\rc", 1, width, true), "a\r\nbc") << name(width);
    EXPECT_EQ(rewrite("a\nb\x1a\nc", 2, width, true), "a\r\n\r\nb") << name(width);
  }
}

// A CR that ends one input block and the LF that begins the next are one
// line end; the memory input delivers blocks of kBlockSize bytes.
TEST(RewriteLineEnds, CarriageReturnAtTheEndOfABlock) {
  std::string input(kBlockSize - 1, 'x');
  input += "\r\ny";
  std::string lone = std::string(kBlockSize - 1, 'x') + "\rz";
  std::string lf_first = std::string(kBlockSize, 'x') + "\nz";
  for (VectorWidth width : widths()) {
    EXPECT_EQ(rewrite(input, 1, width), input) << name(width);
    EXPECT_EQ(rewrite(input, 3, width), std::string(kBlockSize - 1, 'x') + "\r\n\r\n\r\ny")
        << name(width);
    EXPECT_EQ(rewrite(lone, 1, width), std::string(kBlockSize - 1, 'x') + "\r\nz") << name(width);
    EXPECT_EQ(rewrite(lf_first, 1, width), std::string(kBlockSize, 'x') + "\r\nz") << name(width);
  }
}

// With N = 1 a CR LF is copied as it stands and only lone CRs and LFs are
// rewritten; every other N rewrites each line end. The variant that runs on
// this machine must follow the plain rule wherever the line ends fall in the
// groups and blocks of the scan.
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
      ASSERT_EQ(rewrite(input, eols, vector_width()), rewrite(input, eols, VectorWidth::kPlain))
          << "round " << round << ", N " << eols;
  }
}

// Every variant the machine has, for 16-byte vectors and 32-byte vectors,
// follows the plain rule; the test above runs only the one the machine picks.
TEST(RewriteLineEnds, EveryVectorWidthAgreesWithThePlainRule) {
  std::mt19937 random(8);
  const char* const line_ends[] = {"\r", "\n", "\r\n", "\r\n", "\n\r", "\r\r\n"};
  for (int round = 0; round < 8; ++round) {
    unsigned one_in = 1u << (round % 4 * 2);
    std::string input;
    while (input.size() < 2 * kBlockSize + 777) {
      if (random() % one_in == 0)
        input += line_ends[random() % 6];
      else
        input += 'a' + static_cast<char>(random() % 3);
    }
    for (int eols : {0, 1, 2, 10}) {
      const std::string plain = rewrite(input, eols, VectorWidth::kPlain);
      for (VectorWidth width : widths())
        ASSERT_EQ(rewrite(input, eols, width), plain)
            << "round " << round << ", N " << eols << ", " << name(width);
    }
  }
}

// With no pairs every CR and LF is dropped: runs of them of every length,
// from every offset of a 64-byte group, the input ending in them or not,
// across a block's end, with every width.
TEST(RewriteLineEnds, NoPairsDropRunsOfLineEndsAtEveryOffset) {
  const std::string runs[] = {"\n",
                              "\r",
                              "\r\n",
                              "\n\n\n",
                              "\r\n\r\n\r\n\r\n",
                              std::string(63, '\n'),
                              std::string(64, '\r'),
                              std::string(65, '\n')};
  for (VectorWidth width : widths()) {
    for (std::size_t at = 0; at < 70; ++at) {
      for (const std::string& run : runs) {
        for (std::size_t after : {0u, 1u, 64u}) {
          const std::string input = std::string(at, 'x') + run + std::string(after, 'y');
          ASSERT_EQ(rewrite(input, 0, width), std::string(at, 'x') + std::string(after, 'y'))
              << name(width) << ", " << run.size() << " line end bytes at " << at << ", " << after
              << " bytes after";
        }
      }
    }
    std::string lines;
    while (lines.size() < kBlockSize + 100) lines += " \t\r\n\n";
    std::string kept;
    for (char c : lines)
      if (c != '\r' && c != '\n') kept += c;
    ASSERT_EQ(rewrite(lines, 0, width), kept) << name(width) << ", across a block";
  }
}

// A block of LF text goes by its LFs alone up to the group that holds its
// first CR, and from that group on by both: a lone CR, a CR LF or an LF CR
// at every offset around the ends of groups, in lines of LF text of every
// length, with every width.
TEST(RewriteLineEnds, FirstCarriageReturnOfABlockAtEveryOffset) {
  std::string lf_text;
  for (std::size_t length = 0; lf_text.size() < 200; length = (length + 7) % 23)
    lf_text += std::string(length, 'x') + "\n";
  for (const std::string piece : {"\r", "\r\n", "\n\r", "\r\r"}) {
    for (std::size_t at = 0; at < 140; ++at) {
      const std::string input = lf_text.substr(0, at) + piece + lf_text.substr(at);
      for (int eols : {1, 2}) {
        const std::string plain = rewrite(input, eols, VectorWidth::kPlain);
        for (VectorWidth width : widths())
          ASSERT_EQ(rewrite(input, eols, width), plain)
              << name(width) << ", N " << eols << ", " << piece.size() << " bytes at " << at;
      }
    }
  }
}

// A block whose first 4 KiB hold long lines goes over each group's cuts in a
// loop, not two at a time: after them, LFs none to many a group at every
// offset, the block's first CR after those, and a short block of one long
// line, with every width.
TEST(RewriteLineEnds, BlocksThatBeginInLongLines) {
  std::string lines;
  for (std::size_t length = 0; lines.size() < 1200; length = (length + 7) % 71)
    lines += std::string(length, 'x') + "\n";
  const std::string inputs[] = {std::string(5000, 'a') + lines,
                                std::string(4000, 'a') + "\n" + lines + "\r\n" + lines,
                                std::string(300, 'a') + "\n" + std::string(200, 'b')};
  for (const std::string& input : inputs) {
    for (int eols : {1, 2, 10}) {
      const std::string plain = rewrite(input, eols, VectorWidth::kPlain);
      for (VectorWidth width : widths())
        ASSERT_EQ(rewrite(input, eols, width), plain)
            << name(width) << ", N " << eols << ", " << input.size() << " bytes";
    }
  }
}
