/*
 * Checks the telling of line spans by words of 64 bytes against a plain rule that works from the
 * text itself. Each text goes through the plain rule and then through the word version in several
 * chunk sizes and from several starting words, and the filled, narrow and marked bits must agree
 * word for word. A line's bits stand at the position of its line feed, bit i of a word for byte i.
 * The plain rule serves as the measure for the rest, so it is first held to masks written out by
 * hand.
 */
#include "frame/line_spans.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "frame/separate_groups.h"

using namespace std::string_literals;

namespace {

// The limits asked of gaplin: a span of at most `limit` bytes passes.
constexpr std::size_t kLimits[] = {0, 1, 20, 63, 64, 65, 127, 1000};

std::string repeated(const std::string& piece, std::size_t times) {
  std::string all;
  for (std::size_t i = 0; i < times; ++i) all += piece;
  return all;
}

std::vector<SpanBits> plainly(const std::string& text, const SpanRule& rule) {
  // Rounds up to whole words: 64 bytes take one word, 65 take two, an empty text none.
  std::vector<SpanBits> told((text.size() + 63) / 64);
  tell_line_spans_plainly(text.data(), text.size(), rule, told.data());
  return told;
}

// The words of `text` told in chunks of `chunk_words` words, the carries
// kept between them; from word `resume` on, with the carries of the line
// under way there found from its bytes.
std::vector<SpanBits> by_words(const std::string& text, const SpanRule& rule,
                               std::size_t chunk_words, std::size_t resume = 0) {
  const std::size_t words = (text.size() + 63) / 64;
  std::string padded = text;
  // The group bits are found for whole words, so the last word is filled up with zero bytes, which
  // are no line feeds and so end no further line.
  padded.resize(64 * words, '\0');
  std::vector<GroupBits> bits(words);
  find_group_bits_plain(padded.data(), words, kWhite | kContinuations, bits.data());
  std::vector<SpanBits> told(words);
  SpanCarry carry;
  if (resume > 0) {
    // The search starts at the last byte before the resumed word. A line feed right there makes
    // `line` equal 64 * resume, leaving an empty stretch to take the carry from; with no line feed
    // at all before it, the line under way began at byte 0.
    const std::size_t begin = padded.rfind('\n', 64 * resume - 1);
    const std::size_t line = begin == std::string::npos ? 0 : begin + 1;
    carry = line_span_carry(padded.data() + line, padded.data() + 64 * resume, rule);
  }
  // One carry goes through all the calls, so the chunks must follow the text's order. The last may
  // be shorter: 7 words in chunks of 3 go as 3, 3 and 1.
  for (std::size_t w = resume; w < words; w += chunk_words)
    tell_line_spans(bits.data() + w, std::min(chunk_words, words - w), rule, carry,
                    told.data() + w);
  return told;
}

void expect_same(const std::vector<SpanBits>& expected, const std::vector<SpanBits>& told,
                 std::size_t from, const std::string& what) {
  // A resumed run leaves the words before `from` at their initial values, so they are not
  // compared.
  for (std::size_t w = from; w < expected.size(); ++w) {
    EXPECT_EQ(told[w].filled, expected[w].filled) << what << " word " << w;
    EXPECT_EQ(told[w].narrow, expected[w].narrow) << what << " word " << w;
    EXPECT_EQ(told[w].marked, expected[w].marked) << what << " word " << w;
  }
}

void expect_words_as_plainly(const std::string& text, const std::string& what) {
  for (bool from_start : {false, true}) {
    for (std::size_t limit : kLimits) {
      // The rule takes the first length that fails, not the last that passes: limit 0 becomes 1,
      // which the span of any filled line reaches.
      const SpanRule rule(limit + 1, from_start);
      const std::string which =
          what + " limit " + std::to_string(limit) + (from_start ? " -W" : "");
      const std::vector<SpanBits> expected = plainly(text, rule);
      for (std::size_t chunk_words : {1, 3, 64})
        expect_same(expected, by_words(text, rule, chunk_words), 0,
                    which + " chunks of " + std::to_string(chunk_words));
      // Texts of at most 64 bytes have no later word to resume at and skip this loop.
      for (std::size_t resume = 1; resume < expected.size(); ++resume)
        expect_same(expected, by_words(text, rule, 2, resume), resume,
                    which + " resumed at word " + std::to_string(resume));
    }
  }
}

TEST(LineSpans, ThePlainRuleTellsBlankWideAndMarkedLines) {
  struct Row {
    const char* name;
    std::string text;
    std::size_t limit;
    bool from_start;
    std::uint64_t filled, narrow, marked;
  };
  // In "  abc \n" the line feed is byte 6 and the span runs over bytes 2 to 4, so 3 bytes pass
  // limit 3 and bit 6 is set in both masks. Counted from the start the span is 5 bytes, which
  // fails limit 4 and leaves only the filled bit.
  const Row rows[] = {
      {"blank lines of LF, CR LF and white", "\n\r\n \t\n", 5, false, 0, 0, 0},
      {"span from the first byte not white", "  abc \n", 3, false, 1 << 6, 1 << 6, 0},
      {"one byte too wide", "  abcd \n", 3, false, 1 << 7, 0, 0},
      {"with -W the leading white counts", "  abc \n", 4, true, 1 << 6, 0, 0},
      {"limit 0 passes no filled line", "a\n\n", 0, false, 1 << 1, 0, 0},
      {"continuation bytes mark a line", "\xC3\xA9\na\n", 1, false, 0b10100, 0b10000, 0b100},
  };
  for (const Row& row : rows) {
    const std::vector<SpanBits> told = plainly(row.text, SpanRule(row.limit + 1, row.from_start));
    EXPECT_EQ(told[0].filled, row.filled) << row.name;
    EXPECT_EQ(told[0].narrow, row.narrow) << row.name;
    EXPECT_EQ(told[0].marked, row.marked) << row.name;
  }
}

TEST(LineSpans, WordsTellLinesAsThePlainRule) {
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"short lines", repeated("ab cd\n", 40)},
      {"blank lines of LF, CR LF and white", repeated("word\n\n\r\n  \t \n", 30)},
      {"lines across words", repeated("  " + std::string(70, 'x') + " \n", 9)},
      {"white across words",
       repeated(std::string(100, ' ') + "x\n" + std::string(130, ' ') + "\n", 4)},
      {"lines across chunks", repeated(std::string(5000, 'y') + "\n", 3)},
      {"spans at the limits",
       [] {
         // Spans of 0 to 139 bytes, one more with the leading space counted, meet the limits up to
         // 127 from both sides; the two long lines do so for 1000.
         std::string all;
         for (std::size_t n = 0; n < 140; ++n) all += " " + std::string(n, 'z') + "\t\r\n";
         all += std::string(1000, 'q') + "\n" + std::string(1001, 'q') + "\n";
         return all;
       }()},
      {"continuation bytes",
       repeated("caf\xC3\xA9 " + std::string(70, 'a') + "\n\xE2\x80\x94\n", 8)},
      {"a line feed as the last byte", std::string(63, 'a') + "\n" + std::string(63, ' ') + "\n"},
      {"a line without its line feed", "ab\n  cd"},
  };
  for (const Row& row : rows) expect_words_as_plainly(row.text, row.name);
}

TEST(LineSpans, WordsTellRandomLinesAsThePlainRule) {
  // The fixed seed gives the same texts on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  const char bytes[] = {'a', 'b', ' ', '\t', '\r', '\n', '\xC3', '\xA9', '\x01', 'z'};
  for (int round = 0; round < 40; ++round) {
    std::string text;
    const std::size_t size = random() % 2000;
    const int feeds = static_cast<int>(random() % 120) + 1;  // the odds of a line feed, of 1000
    for (std::size_t i = 0; i < size; ++i) {
      if (static_cast<int>(random() % 1000) < feeds)
        text += '\n';
      else
        text += bytes[random() % sizeof bytes];
    }
    expect_words_as_plainly(text, "round " + std::to_string(round));
  }
}

}  // namespace
