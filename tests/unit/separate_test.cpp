#include "frame/separate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "frame/separate_groups.h"
#include "frame/separate_lines.h"
#include "tests/unit/vector_widths.h"

using namespace std::string_literals;

namespace {

// A line ends a block when it begins with two spaces.
bool indented(const char* text, std::size_t size) {
  return size >= 2 && text[0] == ' ' && text[1] == ' ';
}

// A line ends a block when it begins with eight spaces.
bool indented_far(const char* text, std::size_t size) {
  return size >= 8 && std::string_view(text, 8) == "        ";
}

// A line ends a block when, past its white bytes, it begins with 'x'.
bool cued(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && is_white(text[i])) ++i;
  return i < size && text[i] == 'x';
}

// A line ends a block when, trimmed at both ends, it holds at most `kShort`
// bytes: one of at most kShort + 1 bytes, its line feed included, does.
template <std::size_t kShort>
bool short_line(const char* text, std::size_t size) {
  std::size_t end = size;
  while (end > 0 && is_white(text[end - 1])) --end;
  std::size_t start = 0;
  while (start < end && is_white(text[start])) ++start;
  return end - start <= kShort;
}

// The same trimmed at its end alone, as gaplin trims with -W.
template <std::size_t kShort>
bool short_from_start(const char* text, std::size_t size) {
  std::size_t end = size;
  while (end > 0 && is_white(text[end - 1])) --end;
  return end <= kShort;
}

// A line ends a block when it begins with 'x'.
bool starts_with_x(const char* text, std::size_t size) {
  return size >= 1 && text[0] == 'x';
}

// A line ends a block when it begins with two tabs.
bool tabbed_twice(const char* text, std::size_t size) {
  return size >= 2 && text[0] == '\t' && text[1] == '\t';
}

// A line ends a block when, past its white bytes, it begins with "xy" or
// "a\t".
bool cued_twice(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && is_white(text[i])) ++i;
  const std::string_view rest(text + i, size - i);
  return rest.starts_with("xy") || rest.starts_with("a\t");
}

// A line ends a block when, past its white bytes, it begins with one of
// these; some share their first byte or two and differ after them.
constexpr std::string_view kHeadedCues[] = {"xyxa", "xyx\t", "a\twor", "x x", "\xe9"};
bool cued_by_heads(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && is_white(text[i])) ++i;
  const std::string_view rest(text + i, size - i);
  return std::any_of(std::begin(kHeadedCues), std::end(kHeadedCues),
                     [&](std::string_view cue) { return rest.starts_with(cue); });
}

using LineRule = bool (*)(const char*, std::size_t);

// A rule in the two forms the fast loop takes; the streamed form gathers
// what it is fed and judges that, so that it passes exactly when the loop
// feeds it the judged text of the line, all of it, in order.
struct Gathered {
  LineRule rule;
  std::string line;
  bool whole(const char* text, std::size_t size, std::size_t) const { return rule(text, size); }
  void begin() { line.clear(); }
  void take(const char* text, std::size_t n) { line.append(text, n); }
  bool passes() const { return rule(line.data(), line.size()); }
};

std::string separate_plainly(const std::string& input, std::int64_t& inserted,
                             LineRule rule = indented) {
  auto in = std::make_unique<InStream>();
  auto out = std::make_unique<OutStream>();
  std::string output;
  attach_memory_input(*in, input.data(), input.size(), false);
  attach_memory_output(*out, output);
  inserted = separate_lines_plainly(*in, *out, rule);
  EXPECT_EQ(output.size() % kBlockSize, 0u) << "a write of less than a block before the end";
  flush(*out);
  return output;
}

// The same rule, told the count of continuation bytes of each line where the
// loop counts them, which must be right.
struct Counted : Gathered {
  bool whole(const char* text, std::size_t size, std::size_t continuations) const {
    if (continuations == kUncounted) return rule(text, size);
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++i)
      count += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    EXPECT_EQ(continuations, count) << testing::PrintToString(std::string(text, size));
    return rule(text, size);
  }
};

template <class Test = Gathered, bool kCheck = kCheckHints>
std::string separate(const std::string& input, std::int64_t& inserted, LineRule rule = indented,
                     const LineHints& hints = {}, VectorWidth width = vector_width()) {
  auto run = std::make_unique<Run>();
  std::string output;
  attach_memory_input(run->in, input.data(), input.size(), false);
  attach_memory_output(run->out, output);
  Test test{};
  test.rule = rule;
  inserted = separate_lines<kCheck>(*run, test, hints, width);
  EXPECT_EQ(output.size() % kBlockSize, 0u) << "a write of less than a block before the end";
  flush(run->out);
  return output;
}

// Lines of every kind, some longer than `longest` / 2 on average and up to
// `longest`, across the blocks. With `rare`, zero bytes and long lines come
// only now and then, so that most blocks are free of both, as in most text.
std::string random_text(std::mt19937& random, std::size_t size, std::size_t longest,
                        bool rare = false) {
  const std::string pieces[] = {"  x", "word", " ",  "\t", "\r",   "\xe9", std::string(1, '\0'),
                                "  ",  "\n",   "\n", "\n", "\r\n", "x"};
  const std::size_t kinds = std::size(pieces) - (rare ? 0 : 1);
  const char long_bytes[] = {' ', 'y', '\t', '\0'};
  std::string text;
  while (text.size() < size) {
    if (random() % (rare ? 20000 : 50) == 0)
      text += std::string(random() % longest, long_bytes[random() % (rare ? 2 : 4)]);
    std::size_t kind = random() % kinds;
    if (rare && kind == 6 && random() % 5000 != 0) kind = 1;
    text += pieces[kind];
  }
  return text;
}

// Lines of none to a few words, now and then of some dozens, with LF or CR LF
// ends: many lines begin and end inside one group of 64 bytes, some after up
// to 62 white bytes. Once in a while a line of white or of letters runs on
// over several 4 KiB chunks. With `ascii`, no byte is above 127.
std::string short_lines(std::mt19937& random, std::size_t size, bool ascii = false) {
  const std::string pieces[] = {"a", "word", "x", "xy", " ", "  ", "\t", "\r", "\xe9", "\xc3\xa9"};
  const std::size_t kinds = std::size(pieces) - (ascii ? 2 : 0);
  std::string text;
  while (text.size() < size) {
    if (random() % 3000 == 0) text += std::string(4000 + random() % 12000, " y"[random() % 2]);
    if (random() % 8 == 0) text += std::string(random() % 63, " \t\r"[random() % 3]);
    std::size_t words = random() % 8 == 0 ? random() % 40 : random() % 5;
    for (std::size_t k = 0; k < words; ++k) text += pieces[random() % kinds];
    text += random() % 2 == 0 ? "\r\n" : "\n";
  }
  return text;
}

// Mostly blank lines and lines of blanks, tabs and CRs, now and then one with
// a word or a few after them, as in white-heavy text, with LF or CR LF ends.
std::string white_lines(std::mt19937& random, std::size_t size) {
  const std::string pieces[] = {"a", "word", "xy", " ", "\t", "\xe9", "\xc3\xa9"};
  std::string text;
  while (text.size() < size) {
    text += std::string(random() % 30, " \t\t\r"[random() % 4]);
    if (random() % 6 == 0) {
      const std::size_t words = 1 + random() % 12;
      for (std::size_t k = 0; k < words; ++k) text += pieces[random() % std::size(pieces)];
    }
    text += random() % 4 == 0 ? "\r\n" : "\n";
  }
  return text;
}

// A line ends a block when, trimmed at both ends, or at its end alone with
// kFromStart, it holds at most `kShort` characters if valid UTF-8 and bytes
// otherwise, as gaplin measures: its continuation bytes let a line of more
// bytes pass.
template <std::size_t kShort, bool kFromStart = false>
bool short_in_characters(const char* text, std::size_t size) {
  std::size_t end = size;
  while (end > 0 && is_white(text[end - 1])) --end;
  std::size_t start = 0;
  while (!kFromStart && start < end && is_white(text[start])) ++start;
  std::size_t characters = 0;
  for (std::size_t i = start; i < end; ++characters) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 0;
    bool valid = n != 0 && i + n <= end && (n < 2 || lead >= 0xC2);
    for (std::size_t k = 1; valid && k < n; ++k)
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (n == 3 && valid) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
    }
    if (!valid) return end - start <= kShort;
    i += n;
  }
  return characters <= kShort;
}

// Lines of some dozens of bytes to a few hundred, with LF or CR LF ends, as
// in prose: words of ASCII and of two- and three-byte UTF-8 characters and
// now and then a broken one, some lines led or ended by up to 20 white
// bytes, blank lines of a line feed, a CR LF or white, and once in a while
// a line that runs on over several 4 KiB chunks.
std::string longer_lines(std::mt19937& random, std::size_t size) {
  const std::string pieces[] = {"word ",        "a ",       "xy",   " ",  "\xd0\xb4\xd0\xbe ",
                                "\xe4\xb8\xad", "\xc3\xa9", "\xe9", "\t", "\r"};
  std::string text;
  while (text.size() < size) {
    const unsigned kind = random() % 16;
    if (kind == 0) text += std::string(1 + random() % 20, " \t\r"[random() % 3]);
    if (kind == 1) text += random() % 3 == 0 ? " " : "";
    if (kind != 1) {
      if (random() % 4 == 0) text += std::string(1 + random() % 20, " \t"[random() % 2]);
      const std::size_t bytes = random() % 800 == 0 ? 5000 + random() % 9000 : random() % 200;
      const std::size_t from = text.size();
      while (text.size() - from < bytes) text += pieces[random() % (random() % 8 == 0 ? 10 : 7)];
      if (random() % 6 == 0) text += std::string(1 + random() % 5, " \t"[random() % 2]);
    }
    text += random() % 3 == 0 ? "\r\n" : "\n";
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

TEST(SeparateLines, AgreesWithThePlainLoopOnLinesOfEveryLength) {
  std::mt19937 random(7);
  for (std::size_t longest : {40000u, 300000u, 700000u}) {
    for (int round = 0; round < 6; ++round) {
      std::string input = random_text(random, 3 * kBlockSize + random() % 5000, longest);
      std::int64_t expected_count = 0, count = 0;
      std::string expected = separate_plainly(input, expected_count);
      for (VectorWidth width : widths()) {
        std::string output = separate(input, count, indented, {}, width);
        ASSERT_TRUE(output == expected)
            << name(width) << ", longest " << longest << ", round " << round
            << ": first difference at byte " << first_difference(output, expected);
        EXPECT_EQ(count, expected_count);
      }
    }
  }
}

// The line feed scan goes 64 bytes a step; a line feed just where a group
// begins, after a line of a thousand bytes, must still be found. The first
// line sets where the groups lie.
TEST(SeparateLines, ALineFeedOnAGroupStartAfterALongLineIsSeen) {
  for (std::size_t first = 1; first <= 64; ++first) {
    std::string input = std::string(first - 1, 'a') + "\n  " + std::string(997, 'b') + "\n" +
                        std::string(71, 'c') + "\n";
    std::int64_t expected_count = 0, count = 0;
    std::string expected = separate_plainly(input, expected_count);
    ASSERT_EQ(separate(input, count), expected) << "first line of " << first << " bytes";
    EXPECT_EQ(count, expected_count);
  }
}

// Lines that go on past a block's end are judged whole, as they stream
// through: one pair at most, before such a line, never inside it.
TEST(SeparateLines, LinesAcrossBlocksAreJudgedWhole) {
  const std::string kLong(kBlockSize + 1000, 'y');
  const std::string kWhite(2 * kBlockSize + 7, ' ');
  std::string mixed;  // runs of one byte and single bytes
  for (int byte = 1; mixed.size() < 2 * kBlockSize; byte = byte % 32 + 1)
    if (byte != '\n') mixed += std::string(byte % 3 == 0 ? 5000 : 1, static_cast<char>(byte));
  std::string alternating;  // a run a byte: more runs than are kept in memory
  while (alternating.size() < 2 * kBlockSize) alternating += " \t\t\r";
  const std::string kToEnd(kBlockSize - 4, 'y');  // "  a\n" before it: ends on the block's end
  struct Row {
    const char* name;
    std::string in, out;
  } rows[] = {
      {"a long line after a passing line", "  a\n" + kLong + "\nb\n",
       "  a\n\r\n" + kLong + "\nb\n"},
      {"a long passing line", "  " + kLong + "\nb\n", "  " + kLong + "\n\r\nb\n"},
      {"a long passing line, its line feed on the block's end", "  a\n" + kToEnd + "\n  b\nc",
       "  a\n\r\n" + kToEnd + "\n  b\n\r\nc"},
      {"white across blocks, then text: the pair goes before the white", "  a\n" + kWhite + "z\n",
       "  a\n\r\n" + kWhite + "z\n"},
      {"white across blocks is blank", "  a\n" + kWhite + "\nz\n", "  a\n" + kWhite + "\nz\n"},
      {"white of every kind across blocks, then text", "  a\n" + mixed + "z\n",
       "  a\n\r\n" + mixed + "z\n"},
      {"white of every kind across blocks is blank", "  a\n" + mixed + "\nz\n",
       "  a\n" + mixed + "\nz\n"},
      {"white that alternates across blocks, then text", "  a\n" + alternating + "z\n",
       "  a\n\r\n" + alternating + "z\n"},
      {"white that alternates across blocks is blank", "  a\n" + alternating + "\nz\n",
       "  a\n" + alternating + "\nz\n"},
      {"white across blocks up to a zero byte is blank", "  a\n" + kWhite + "\0z\nz\n"s,
       "  a\n" + kWhite + "\0z\nz\n"s},
      {"a zero byte first in a long line ends what is judged", "\0  "s + kLong + "\nz\n",
       "\0  "s + kLong + "\nz\n"},
      {"a long last line without a line feed", "  a\n" + kLong, "  a\n\r\n" + kLong},
  };
  for (const Row& row : rows) {
    std::int64_t expected_count = 0, count = 0;
    std::string expected = separate_plainly(row.in, expected_count);
    ASSERT_TRUE(expected == row.out) << row.name << ": the plain loop, first difference at byte "
                                     << first_difference(expected, row.out);
    std::string output = separate(row.in, count);
    ASSERT_TRUE(output == row.out)
        << row.name << ": first difference at byte " << first_difference(output, row.out);
    EXPECT_EQ(count, expected_count) << row.name;
  }
}

// A program that tells how many of one byte a passing line begins with has
// the other lines passed over while no pair is pending; the output must not
// change, in blocks with zero bytes or long lines and in those without.
TEST(SeparateLines, PassesOverLinesThatCannotPass) {
  struct Row {
    LineRule rule;
    LineHints hints;
  } rows[] = {
      {indented, {.lead_byte = ' ', .lead_count = 1}},
      {indented, {.lead_byte = ' ', .lead_count = 2}},
      {indented_far, {.lead_byte = ' ', .lead_count = 8}},
      {starts_with_x, {.lead_byte = 'x', .lead_count = 1}},
      {tabbed_twice, {.lead_byte = '\t', .lead_count = 2}},
  };
  std::mt19937 random(11);
  for (const Row& row : rows) {
    for (std::size_t longest : {40000u, 700000u}) {
      for (int round = 0; round < 4; ++round) {
        std::string input =
            random_text(random, 3 * kBlockSize + random() % 5000, longest, round % 2 == 0);
        std::int64_t expected_count = 0, count = 0;
        std::string expected = separate_plainly(input, expected_count, row.rule);
        for (VectorWidth width : widths()) {
          std::string output = separate(input, count, row.rule, row.hints, width);
          ASSERT_TRUE(output == expected)
              << name(width) << ", longest " << longest << ", round " << round
              << ": first difference at byte " << first_difference(output, expected);
          EXPECT_EQ(count, expected_count);
        }
      }
    }
  }
}

// Hints let the loop leave the program's test out: lines of at most so many
// bytes that pass, judged a group at a time, and below 63 bytes with the
// test or the count of their marks for the longer lines of a group, lines
// whose span less their continuation bytes is too wide, and first bytes that
// no passing line begins with. The output must not change: on short lines,
// on lines of every kind in blocks with and without zero bytes, on white
// lines, and on longer lines with LF and CR LF ends, with a zero byte or
// without, and on short lines with zero bytes among their first bytes.
TEST(SeparateLines, LinesToldByTheHintsAreJudgedAsByTheTest) {
  static std::uint64_t cue_pairs[65536 / 64], two_cue_pairs[65536 / 64], headed_pairs[65536 / 64],
      word_pairs[65536 / 64], every_pair[65536 / 64];
  std::fill(std::begin(every_pair), std::end(every_pair), ~std::uint64_t{0});
  static LineHead heads[std::size(kHeadedCues)];
  for (std::size_t k = 0; k < std::size(kHeadedCues); ++k) {
    heads[k].length = std::min<std::size_t>(kHeadedCues[k].size(), 4);
    std::memcpy(heads[k].bytes, kHeadedCues[k].data(), heads[k].length);
  }
  for (unsigned first = 0; first < 256; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      const unsigned bit = first + 256 * second;
      if (first == 'x') cue_pairs[bit / 64] |= std::uint64_t{1} << bit % 64;
      if ((first == 'x' && second == 'y') || (first == 'a' && second == '\t'))
        two_cue_pairs[bit / 64] |= std::uint64_t{1} << bit % 64;
      if (first == 'x' || first == 'a' || first == 'w')
        word_pairs[bit / 64] |= std::uint64_t{1} << bit % 64;
      for (const LineHead& head : heads)
        if (first == head.bytes[0] && (head.length == 1 || second == head.bytes[1]))
          headed_pairs[bit / 64] |= std::uint64_t{1} << bit % 64;
    }
  }
  struct Row {
    const char* name;
    LineRule rule;
    LineHints hints;
  } rows[] = {
      {"lines of 64 bytes pass, by groups", short_line<63>, {.passes_within = 64}},
      {"lines of 63 bytes pass, by groups", short_line<62>, {.passes_within = 63}},
      {"lines of 62 bytes pass, by groups where lines are white",
       short_line<61>,
       {.passes_within = 62}},
      {"lines spanning 20 bytes pass, wider ones fail by their span or by the test",
       short_line<20>,
       {.passes_within = 21, .fails_wider = true}},
      {"lines spanning 20 bytes from their start pass, wider ones fail or go to the test",
       short_from_start<20>,
       {.passes_within = 21, .spans_from_start = true, .fails_wider = true}},
      {"lines of text all fail by their span or by the test",
       short_line<0>,
       {.passes_within = 1, .fails_wider = true}},
      {"lines spanning 5 bytes pass, wider ones by the test", short_line<5>, {.passes_within = 6}},
      {"long lines pass, by groups", short_line<1000>, {.passes_within = 1001}},
      {"lines of 64 characters pass, wider ones fail by their span less continuation bytes",
       short_in_characters<64>,
       {.passes_within = 65, .fails_wider = true}},
      {"lines of 64 characters from their start pass, wider ones fail by their span",
       short_in_characters<64, true>,
       {.passes_within = 65, .spans_from_start = true, .fails_wider = true}},
      {"lines of 3 characters pass, wider ones fail by their span less continuation bytes",
       short_in_characters<3>,
       {.passes_within = 4, .fails_wider = true}},
      {"lines rejected by their first two bytes past white",
       cued,
       {.first_two = cue_pairs, .first_two_after_white = true}},
      {"lines rejected by their first two bytes", starts_with_x, {.first_two = cue_pairs}},
      {"lines rejected by both of their first two bytes past white",
       cued_twice,
       {.first_two = two_cue_pairs, .first_two_after_white = true}},
      {"lines rejected by their first two bytes past white, where many begin words that may pass",
       cued_twice,
       {.first_two = word_pairs, .first_two_after_white = true}},
      {"lines rejected by their first four bytes past white",
       cued_by_heads,
       {.first_two = headed_pairs,
        .first_two_after_white = true,
        .heads = heads,
        .head_count = std::size(heads)}},
      {"lines rejected by their first four bytes, the rest judged in place",
       cued_by_heads,
       {.first_two = headed_pairs,
        .first_two_after_white = true,
        .heads = heads,
        .head_count = std::size(heads),
        .reads_past_line = true}},
      {"every line that may pass by its first two bytes, judged in place",
       cued,
       {.first_two = every_pair, .first_two_after_white = true, .reads_past_line = true}},
      {"every line that may pass by its first two bytes, judged in place past white",
       cued,
       {.first_two = every_pair,
        .first_two_after_white = true,
        .reads_past_line = true,
        .judges_past_white = true}},
  };
  std::mt19937 random(13);
  for (const Row& row : rows) {
    for (int round = 0; round < 14; ++round) {
      std::string input = round < 4 || round >= 12
                              ? short_lines(random, 2 * kBlockSize + random() % 5000, round == 3)
                          : round < 6 ? random_text(random, 3 * kBlockSize, 40000, round == 4)
                          : round < 8 ? white_lines(random, 2 * kBlockSize + random() % 5000)
                                      : longer_lines(random, 2 * kBlockSize + random() % 5000);
      // A zero byte anywhere in the second block's bytes, or near their end.
      if (round >= 10)
        input[kBlockSize + (round == 10 ? random() % kBlockSize : kBlockSize - 1 - random() % 64)] =
            '\0';
      // Zero bytes in the first bytes of lines of the second block, where
      // the heads are looked at, some of them in lines that may pass.
      if (round >= 12)
        for (std::size_t at = kBlockSize; at < 2 * kBlockSize; at += 1 + random() % 4000) {
          at = input.find('\n', at);
          if (at >= 2 * kBlockSize) break;
          input[at + 1 + random() % (round == 12 ? 5 : 2)] = '\0';
        }
      std::int64_t expected_count = 0, count = 0;
      std::string expected = separate_plainly(input, expected_count, row.rule);
      for (VectorWidth width : widths()) {
        for (bool counted : {false, true}) {
          LineHints hints = row.hints;
          hints.counts_continuations = counted;
          std::string output = counted ? separate<Counted>(input, count, row.rule, hints, width)
                                       : separate(input, count, row.rule, hints, width);
          ASSERT_TRUE(output == expected)
              << row.name << ", " << name(width) << (counted ? ", counted" : "") << ", round "
              << round << ": first difference at byte " << first_difference(output, expected);
          EXPECT_EQ(count, expected_count) << row.name;
        }
      }
    }
  }
}

// Where a limit below 63 bytes is told by the bits, a line's span may begin
// anywhere in a group and end in the next, or in the next chunk, and reach
// its limit there or fall one byte short of it. Lines of every lead of white
// and every span up to 64 bytes, some with continuation bytes and CR LF
// ends, each followed by a short line that takes a pair where it passes and
// by blank and white lines, so that the blocks go by the loop of short lines,
// must be separated as the test separates them.
TEST(SeparateLines, SpansAtEveryOffsetAreJudgedAsByTheTest) {
  std::string input;
  for (std::size_t i = 0; input.size() < 2 * kBlockSize + 3000; ++i) {
    const std::size_t lead = i % 67, span = i * 7 % 65;
    input += std::string(lead, " \t"[i % 2]);
    for (std::size_t k = 0; k < span; ++k)
      input += k == 0 || k + 1 == span    ? "a"
               : i % 5 == 0 && k % 9 == 4 ? "\xc3\xa9"
               : k % 4 == 2               ? " "
                                          : "b";
    input += i % 3 == 0 ? " \r\n" : "\n";
    input += i % 4 == 0 ? " a\n\n\t\r\n b\n" : " a\n \n ab\n";
  }
  struct Row {
    const char* name;
    LineRule rule;
    LineHints hints;
  } rows[] = {
      {"spans of none pass", short_line<0>, {.passes_within = 1, .fails_wider = true}},
      {"spans of 1 byte pass", short_line<1>, {.passes_within = 2, .fails_wider = true}},
      {"spans of 20 bytes pass", short_line<20>, {.passes_within = 21, .fails_wider = true}},
      {"spans of 20 bytes pass, wider ones by the test", short_line<20>, {.passes_within = 21}},
      {"spans of 20 bytes from the start pass",
       short_from_start<20>,
       {.passes_within = 21, .spans_from_start = true, .fails_wider = true}},
      {"spans of 61 bytes pass", short_line<61>, {.passes_within = 62, .fails_wider = true}},
      {"spans of 61 bytes from the start pass",
       short_from_start<61>,
       {.passes_within = 62, .spans_from_start = true, .fails_wider = true}},
      {"spans of 20 characters pass",
       short_in_characters<20>,
       {.passes_within = 21, .fails_wider = true}},
      {"spans of 62 bytes pass", short_line<62>, {.passes_within = 63, .fails_wider = true}},
      {"spans of 63 bytes pass", short_line<63>, {.passes_within = 64, .fails_wider = true}},
  };
  std::int64_t expected_count = 0, count = 0;
  for (const Row& row : rows) {
    const std::string expected = separate_plainly(input, expected_count, row.rule);
    for (VectorWidth width : widths()) {
      for (bool counted : {false, true}) {
        LineHints hints = row.hints;
        hints.counts_continuations = counted;
        const std::string output = counted ? separate<Counted>(input, count, row.rule, hints, width)
                                           : separate(input, count, row.rule, hints, width);
        ASSERT_TRUE(output == expected)
            << row.name << ", " << name(width) << (counted ? ", counted" : "")
            << ": first difference at byte " << first_difference(output, expected);
        EXPECT_EQ(count, expected_count) << row.name;
      }
    }
  }
}

// Which lines of a group are blank, as the loop of short lines tells them
// with PEXT and PDEP, is what looking ahead from each begin tells: on groups
// of line feeds, CRs, tabs, spaces, letters and other text in runs of every
// length.
TEST(SeparateLines, DepositTellsBlankLinesAsLookingAheadDoes) {
  if (vector_width() < VectorWidth::k32) GTEST_SKIP() << "no 32-byte paths here";
  std::mt19937 random(23);
  const char kinds[] = {'\n', '\r', ' ', '\t', 'a', '\xe9'};
  char group[64];
  for (int round = 0; round < 50000; ++round) {
    const std::size_t longest = 1 + random() % 40;
    for (std::size_t at = 0; at < 64;) {
      const char kind = kinds[random() % std::size(kinds)];
      const std::size_t run = kind == '\n' ? 1 : 1 + random() % longest;
      for (std::size_t k = 0; k < run && at < 64; ++k) group[at++] = kind;
    }
    GroupBits bits, found;
    find_group_bits_plain(group, 1, kWhite, &bits);
    if (bits.feeds == 0) continue;
    std::uint64_t by_deposit = 0, looking_ahead = 0;
    if constexpr (kBuiltVectors >= VectorWidth::k32)
      find_short_bits_by_deposit(group, 1, kWhite, &found, &by_deposit);
    find_filled_plain(&bits, 1, &looking_ahead);
    ASSERT_EQ(by_deposit, looking_ahead)
        << "round " << round << ": " << testing::PrintToString(std::string(group, 64));
  }
}

// The count of white bytes a line in a block begins with, eight bytes a
// step, is the plain count, and so is that for text without zero bytes:
// every byte value after runs of white bytes of every length, and texts cut
// anywhere, with the bytes past them whatever they are, zero bytes too.
TEST(SeparateLines, WhitePrefixInABlockCountsAsThePlainRule) {
  std::mt19937 random(29);
  char text[40];
  for (int round = 0; round < 20000; ++round) {
    const std::size_t white = random() % 20;
    for (std::size_t k = 0; k < sizeof text; ++k)
      text[k] = static_cast<char>(k < white ? 1 + random() % 32 : random() % 256);
    const std::size_t size = random() % 25;
    ASSERT_EQ(white_prefix_in_block(text, size), white_prefix(text, size))
        << "round " << round << ": " << testing::PrintToString(std::string(text, size));
    std::replace(text, text + size, '\0', static_cast<char>(1 + random() % 255));
    ASSERT_EQ(white_prefix_without_zeros(text, size), white_prefix(text, size))
        << "round " << round << ": " << testing::PrintToString(std::string(text, size));
  }
}

// The bits of each group, with the filled lines' bits where the white bits
// are found, and the copy with pairs, in every variant this machine has, are
// those of the plain rules: on bytes of every kind, with pairs anywhere, and
// from and to anywhere in a chunk.
TEST(SeparationPaths, EveryVectorWidthAgreesWithThePlainRules) {
  std::mt19937 random(17);
  std::vector<char> chunk(kChunkBytes + 128);
  const char kinds[] = {'\n',   '\r',   ' ',    '\t',   'a', '\x80',
                        '\xbf', '\xc0', '\xff', '\x01', '!', '\0'};
  const SeparationPaths plain = separation_paths(VectorWidth::kPlain);
  for (int round = 0; round < 200; ++round) {
    for (char& byte : chunk) byte = kinds[random() % std::size(kinds)];
    std::uint64_t breaks[kChunkGroups];
    const unsigned density = random() % 4;
    for (std::uint64_t& word : breaks) {
      word = 0;
      for (int k = 0; k < 64; ++k) word |= std::uint64_t{random() % 8 < density} << k;
    }
    const std::size_t from = random() % kChunkBytes;
    const std::size_t end = from + random() % (kChunkBytes - from + 1);
    for (VectorWidth width : widths()) {
      const SeparationPaths paths = separation_paths(width);
      for (unsigned wants : {0u, 1u, 2u, 3u}) {
        GroupBits expected[kChunkGroups], found[kChunkGroups];
        plain.find_bits(chunk.data(), kChunkGroups, wants, expected);
        paths.find_bits(chunk.data(), kChunkGroups, wants, found);
        for (std::size_t g = 0; g < kChunkGroups; ++g) {
          ASSERT_EQ(found[g].feeds, expected[g].feeds) << name(width) << ", group " << g;
          ASSERT_EQ(found[g].white, expected[g].white) << name(width) << ", group " << g;
          ASSERT_EQ(found[g].continuations, expected[g].continuations)
              << name(width) << ", group " << g;
        }
        if ((wants & kWhite) == 0) continue;
        std::uint64_t expected_filled[kChunkGroups], filled[kChunkGroups];
        plain.find_short_bits(chunk.data(), kChunkGroups, wants, expected, expected_filled);
        paths.find_short_bits(chunk.data(), kChunkGroups, wants, found, filled);
        for (std::size_t g = 0; g < kChunkGroups; ++g) {
          ASSERT_EQ(found[g].feeds, expected[g].feeds) << name(width) << ", group " << g;
          ASSERT_EQ(found[g].white, expected[g].white) << name(width) << ", group " << g;
          ASSERT_EQ(found[g].continuations, expected[g].continuations)
              << name(width) << ", group " << g;
          if (expected[g].feeds != 0) {
            ASSERT_EQ(filled[g], expected_filled[g]) << name(width) << ", group " << g;
          }
        }
      }
      std::vector<char> expected(3 * kChunkBytes), written(3 * kChunkBytes);
      const std::size_t expected_size = plain.write(expected.data(), chunk.data() + from,
                                                    chunk.data() + end, chunk.data(), breaks);
      const std::size_t size = paths.write(written.data(), chunk.data() + from, chunk.data() + end,
                                           chunk.data(), breaks);
      ASSERT_EQ(size, expected_size) << name(width) << ", round " << round;
      ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + expected_size, written.begin()))
          << name(width) << ", round " << round;
    }
  }
}

// The line feeds of a chunk's groups and the copy of its whole lines with
// pairs before some, in every variant, are those of the plain rules: lines
// of one byte, so that a group holds 64 line feeds, up to several pieces,
// those at a vector's or a piece's length and one either side among them,
// the first begun before the chunk, pairs before any or none.
TEST(SeparationPaths, EveryVectorWidthFindsAndCopiesLinesAsThePlainRules) {
  std::mt19937 random(23);
  constexpr std::size_t kBefore = 300;
  std::vector<char> bytes(kBefore + kChunkBytes + 128);
  const char* const chunk = bytes.data() + kBefore;
  const std::size_t kSizes[] = {1, 2, 31, 32, 33, 95, 96, 97, 191, 192, 193, 300};
  const SeparationPaths plain = separation_paths(VectorWidth::kPlain);
  for (int round = 0; round < 200; ++round) {
    for (char& byte : bytes) byte = static_cast<char>('a' + random() % 26);
    const auto first = -static_cast<std::ptrdiff_t>(random() % kBefore);
    std::vector<std::uint16_t> feeds;
    bool pairs[kChunkBytes];
    const auto density = static_cast<unsigned>(random() % 3);  // no pairs, some, all
    const bool ones = random() % 8 == 0;                       // lines of one byte alone
    for (std::ptrdiff_t begin = first;;) {
      const std::size_t size = ones                ? 1
                               : random() % 2 == 0 ? kSizes[random() % std::size(kSizes)]
                                                   : 1 + random() % 80;
      // Every line feed lies in the chunk, the first line's too.
      const std::ptrdiff_t lf = std::max<std::ptrdiff_t>(
          begin + static_cast<std::ptrdiff_t>(size) - 1, static_cast<std::ptrdiff_t>(random() % 3));
      if (lf >= static_cast<std::ptrdiff_t>(kChunkBytes)) break;
      bytes[kBefore + static_cast<std::size_t>(lf)] = '\n';
      pairs[feeds.size()] = density == 2 || (density == 1 && random() % 2 == 0);
      feeds.push_back(static_cast<std::uint16_t>(lf));
      begin = lf + 1;
    }
    const std::size_t count = feeds.size();
    // Room for a pair before every line of one byte, and a piece past them.
    std::vector<char> expected(3 * bytes.size() + 256), written(3 * bytes.size() + 256);
    const std::size_t expected_size =
        plain.copy_lines(expected.data(), chunk, first, feeds.data(), pairs, count);
    const std::ptrdiff_t last = count == 0 ? first - 1 : feeds.back();
    ASSERT_EQ(expected_size,
              static_cast<std::size_t>(last + 1 - first) +
                  2 * static_cast<std::size_t>(std::count(pairs, pairs + count, true)));
    for (VectorWidth width : widths()) {
      const SeparationPaths paths = separation_paths(width);
      std::vector<std::uint16_t> found(kChunkBytes + kLineEndsRoom);
      bool zero = true;
      ASSERT_EQ(paths.find_feeds(chunk, kChunkGroups, kChunkBytes, found.data(), zero), count)
          << name(width) << ", round " << round;
      ASSERT_FALSE(zero) << name(width) << ", round " << round;
      ASSERT_TRUE(std::equal(feeds.begin(), feeds.end(), found.begin()))
          << name(width) << ", round " << round;
      const std::size_t size =
          paths.copy_lines(written.data(), chunk, first, feeds.data(), pairs, count);
      ASSERT_EQ(size, expected_size) << name(width) << ", round " << round;
      ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + expected_size, written.begin()))
          << name(width) << ", round " << round;
    }
  }
}

// The copy of a chunk's lines with pairs, in every variant, is the lines as
// they are with a pair before each marked one: before the first line, begun
// in the chunk before or at the chunk's start, before lines that begin on a
// group's first and last bytes, before several lines of a group and every
// line of a run, in the second word of marks, and with the last line ending
// on the chunk's last byte; marks past the last line are not looked at.
TEST(SeparationPaths, EveryVectorWidthWritesLinesWithPairsAsThePlainRule) {
  struct Row {
    const char* name;
    std::size_t ahead;                // bytes of the first line before the chunk
    std::vector<std::size_t> feeds;   // in the chunk
    std::vector<std::size_t> paired;  // the lines a pair goes before
  } rows[] = {
      {"one line, no pair", 0, {10}, {}},
      {"one line with a pair at the chunk's start", 0, {10}, {0}},
      {"a pair before a line begun in the chunk before", 100, {5, 300}, {0, 1}},
      {"lines that begin on a group's first and last bytes", 7, {63, 126, 200}, {1, 2}},
      {"several pairs in a group", 0, {3, 9, 20, 40, 60, 70}, {1, 2, 3, 4, 5}},
      {"every line of two bytes", 0, {}, {}},
      {"runs of 64, 128 and 1000 bytes", 0, {63, 191, 1191, 1192}, {1, 2, 3}},
      {"the last line ends on the chunk's last byte", 3, {4000, kChunkBytes - 1}, {1}},
      {"marks past the last line", 0, {100, 200}, {1, 2, 5, 70}},
  };
  for (std::size_t k = 1; k < 300; k += 2) rows[5].feeds.push_back(k);
  for (std::size_t i = 0; i < rows[5].feeds.size(); ++i) rows[5].paired.push_back(i);
  const SeparationPaths plain = separation_paths(VectorWidth::kPlain);
  for (const Row& row : rows) {
    std::vector<char> block(row.ahead + kChunkBytes + kBlockSlack, '\0');
    for (std::size_t k = 0; k < row.ahead + kChunkBytes; ++k)
      block[k] = static_cast<char>('a' + k % 26);
    char* const chunk = block.data() + row.ahead;
    for (std::size_t feed : row.feeds) chunk[feed] = '\n';
    GroupBits bits[kChunkGroups];
    plain.find_bits(chunk, kChunkGroups, kContinuations, bits);
    LineEnd ends[kChunkBytes + kLineEndsRoom];
    const std::size_t feeds = plain.find_ends(bits, kChunkGroups, ends);
    ASSERT_EQ(feeds, row.feeds.size()) << row.name;
    std::uint64_t pairs[kChunkGroups] = {};
    for (std::size_t i : row.paired) pairs[i / 64] |= std::uint64_t{1} << i % 64;
    std::string expected;
    const char* line = block.data();
    for (std::size_t i = 0; i < feeds; ++i) {
      if (std::find(row.paired.begin(), row.paired.end(), i) != row.paired.end())
        expected += "\r\n";
      expected.append(line, static_cast<std::size_t>(chunk + row.feeds[i] + 1 - line));
      line = chunk + row.feeds[i] + 1;
    }
    for (VectorWidth width : widths()) {
      std::vector<char> written(3 * kChunkBytes + 64, '#');
      const std::size_t size = separation_paths(width).write_pairs(written.data(), block.data(),
                                                                   chunk, ends, feeds, pairs);
      ASSERT_TRUE(std::string(written.data(), size) == expected) << name(width) << ", " << row.name;
    }
  }
}

// The line feeds and counts of every variant, and its verdicts on the lines
// they end, are those of the plain rules: on chunks of longer and shorter
// lines with LF and CR LF ends, white, UTF-8 and blank lines, the first line
// begun anywhere in the chunk before or at its start, for hints of several
// widths, from the start or past white.
TEST(SeparationPaths, EveryVectorWidthTellsLongerLinesAsThePlainRules) {
  std::mt19937 random(31);
  const std::string pieces[] = {"\n",           "\r\n", "word", " ",  "\t",   "\r",    "x",
                                "\xe4\xb8\xad", "\xc3", "\xa9", "  ", "\n\n", "\r\r\n"};
  const SeparationPaths plain = separation_paths(VectorWidth::kPlain);
  for (int round = 0; round < 300; ++round) {
    // Up to a chunk before the judged one, the chunk, and the block's slack.
    const std::size_t ahead = random() % (kChunkBytes + 1);
    std::string text;
    const std::size_t run = 1 + random() % 120;  // how far line feeds lie apart, about
    while (text.size() < ahead + kChunkBytes) {
      const std::size_t kind = random() % std::size(pieces);
      if (random() % run == 0 || kind > 1) text += pieces[kind];
    }
    text.resize(ahead + kChunkBytes);
    // The judged groups end anywhere; the slack past them holds zeros.
    const std::size_t groups = 1 + random() % kChunkGroups;
    std::vector<char> block(text.begin(),
                            text.begin() + static_cast<std::ptrdiff_t>(ahead + 64 * groups));
    block.resize(block.size() + kBlockSlack);
    const char* const chunk = block.data() + ahead;
    const std::ptrdiff_t first = -static_cast<std::ptrdiff_t>(random() % (ahead + 1));
    GroupBits bits[kChunkGroups];
    plain.find_bits(chunk, groups, kContinuations, bits);
    LineEnd expected_ends[kChunkBytes + kLineEndsRoom];
    const std::size_t feeds = plain.find_ends(bits, groups, expected_ends);
    std::size_t before = 0;
    for (const char* p = chunk + first; p < chunk; ++p)
      before -= (static_cast<unsigned char>(*p) & 0xC0) == 0x80;
    const SpanHints hints{random() % 2 == 0 ? 65 : random() % 300, random() % 4 != 0,
                          random() % 3 == 0};
    LineVerdicts expected;
    plain.judge_ends(chunk, expected_ends, feeds, first, before, hints, &expected);
    for (VectorWidth width : widths()) {
      const SeparationPaths paths = separation_paths(width);
      LineEnd ends[kChunkBytes + kLineEndsRoom];
      ASSERT_EQ(paths.find_ends(bits, groups, ends), feeds) << name(width) << ", round " << round;
      for (std::size_t i = 0; i <= feeds; ++i) {
        if (i < feeds) {
          ASSERT_EQ(ends[i].feed, expected_ends[i].feed) << name(width) << ", line feed " << i;
        }
        ASSERT_EQ(ends[i].continuations, expected_ends[i].continuations)
            << name(width) << ", round " << round << ", line feed " << i;
      }
      LineVerdicts verdicts;
      paths.judge_ends(chunk, ends, feeds, first, before, hints, &verdicts);
      for (std::size_t w = 0; w < (feeds + 63) / 64; ++w) {
        ASSERT_EQ(verdicts.blank[w], expected.blank[w]) << name(width) << ", round " << round;
        ASSERT_EQ(verdicts.passes[w], expected.passes[w]) << name(width) << ", round " << round;
        ASSERT_EQ(verdicts.untold[w], expected.untold[w]) << name(width) << ", round " << round;
      }
      // The lines copied with pairs before some, from the first line's begin.
      if (feeds == 0) continue;
      std::uint64_t pairs[kChunkGroups];
      for (std::uint64_t& word : pairs) word = random() % 2 == 0 ? random() : 0;
      std::vector<char> expected_out(3 * kChunkBytes + 64), out(3 * kChunkBytes + 64);
      const std::size_t expected_size =
          plain.write_pairs(expected_out.data(), chunk + first, chunk, ends, feeds, pairs);
      const std::size_t size =
          paths.write_pairs(out.data(), chunk + first, chunk, ends, feeds, pairs);
      ASSERT_EQ(size, expected_size) << name(width) << ", round " << round;
      ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(size),
                             expected_out.begin()))
          << name(width) << ", round " << round;
    }
  }
}

// What every variant tells of one line, led by white bytes or not, with a
// limit of 65 bytes past white: a line led by more white bytes than are
// counted passes where its text less those counted would, and is left to
// the test where only its span would tell.
TEST(SeparationPaths, EveryVectorWidthTellsLinesLedByWhiteBytes) {
  const std::string x60(60, 'x'), x66(66, 'x'), x70(70, 'x');
  const struct {
    const char* name;
    std::string line;
    char verdict;  // Blank, Passes, Fails or Untold
  } rows[] = {
      {"a CR LF alone is blank", "\r\n", 'B'},
      {"three spaces and 60 bytes pass", "   " + x60 + "\n", 'P'},
      {"three spaces and 66 bytes fail", "   " + x66 + "\n", 'F'},
      {"four spaces and 60 bytes pass", "    " + x60 + "\n", 'P'},
      {"twelve spaces and 52 bytes pass, with CR LF",
       std::string(12, ' ') + std::string(52, 'x') + "\r\n", 'P'},
      {"twelve spaces and 60 bytes go to the test", std::string(12, ' ') + x60 + "\n", 'U'},
      {"four tabs and 64 bytes, 68 in all, pass", "\t\t\t\t" + x60 + "xxxx\n", 'P'},
      {"four spaces and 66 bytes go to the test", "    " + x66 + "\n", 'U'},
      {"eight spaces and 70 bytes go to the test", std::string(8, ' ') + x70 + "\n", 'U'},
      {"four spaces, 60 bytes and a space go to the test", "    " + x60 + " \n", 'U'},
  };
  for (const auto& row : rows) {
    std::string chunk = row.line;
    chunk.resize(kChunkBytes + kBlockSlack, '\0');
    GroupBits bits[kChunkGroups];
    LineEnd ends[kChunkBytes + kLineEndsRoom];
    const SeparationPaths plain = separation_paths(VectorWidth::kPlain);
    plain.find_bits(chunk.data(), 1 + row.line.size() / 64, kContinuations, bits);
    ASSERT_EQ(plain.find_ends(bits, 1 + row.line.size() / 64, ends), 1u) << row.name;
    for (VectorWidth width : widths()) {
      LineVerdicts verdicts;
      separation_paths(width).judge_ends(chunk.data(), ends, 1, 0, 0, {65, true, false}, &verdicts);
      const char told = (verdicts.blank[0] & 1) != 0    ? 'B'
                        : (verdicts.passes[0] & 1) != 0 ? 'P'
                        : (verdicts.untold[0] & 1) != 0 ? 'U'
                                                        : 'F';
      EXPECT_EQ(told, row.verdict) << row.name << ", " << name(width);
    }
  }
}

// The bits and the line feeds of the loops of longer lines, and whether a
// zero byte lies before the end, are those of the plain rules: with no zero byte, one or a few
// anywhere, in the first or last byte before the end, in a chunk that ends
// in a part group or on a group's edge, the slack of zero bytes past it.
TEST(SeparationPaths, EveryVectorWidthFindsZeroBytesBeforeTheEndAsThePlainRule) {
  std::mt19937 random(37);
  const SeparationPaths plain = separation_paths(VectorWidth::kPlain);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t bytes =
        round % 4 == 0 ? 64 * (1 + random() % kChunkGroups) : 1 + random() % (kChunkBytes + 200);
    const std::size_t groups = std::min(kChunkGroups, (bytes + 63) / 64);
    const std::size_t within = std::min(bytes, kChunkBytes);
    std::vector<char> block(within + kBlockSlack, '\0');
    for (std::size_t k = 0; k < within; ++k) block[k] = "ab \n\xe4\xb8\xad\x80"[random() % 8];
    const int kind = round % 5;
    const std::size_t at = kind == 1 ? 0 : kind == 2 ? within - 1 : random() % within;
    if (kind != 0) block[at] = '\0';
    if (kind == 4) block[random() % within] = '\0';
    GroupBits expected[kChunkGroups];
    const bool expected_zero = plain.find_end_bits(block.data(), groups, bytes, expected);
    ASSERT_EQ(expected_zero, kind != 0) << "round " << round;
    std::vector<std::uint16_t> expected_feeds(kChunkBytes + kLineEndsRoom);
    bool plain_zero = false;
    const std::size_t count =
        plain.find_feeds(block.data(), groups, bytes, expected_feeds.data(), plain_zero);
    ASSERT_EQ(plain_zero, expected_zero) << "round " << round;
    for (VectorWidth width : widths()) {
      const SeparationPaths paths = separation_paths(width);
      GroupBits bits[kChunkGroups];
      EXPECT_EQ(paths.find_end_bits(block.data(), groups, bytes, bits), expected_zero)
          << name(width) << ", round " << round;
      std::vector<std::uint16_t> feeds(kChunkBytes + kLineEndsRoom);
      bool zero = !expected_zero;
      ASSERT_EQ(paths.find_feeds(block.data(), groups, bytes, feeds.data(), zero), count)
          << name(width) << ", round " << round;
      EXPECT_EQ(zero, expected_zero) << name(width) << ", round " << round;
      ASSERT_TRUE(std::equal(feeds.begin(), feeds.begin() + count, expected_feeds.begin()))
          << name(width) << ", round " << round;
      for (std::size_t g = 0; g < groups; ++g) {
        ASSERT_EQ(bits[g].feeds, expected[g].feeds) << name(width) << ", round " << round;
        ASSERT_EQ(bits[g].continuations, expected[g].continuations)
            << name(width) << ", round " << round;
      }
    }
  }
}

// The next line that may pass, as every variant finds it, is the plain
// rule's, and so are the line feeds and whether there is a zero byte in the
// 64 bytes from it on: from anywhere, up to anywhere, in runs of spaces of
// every length around line feeds and zero bytes, with the block's slack of
// zero bytes past the end.
TEST(SeparationPaths, EveryVectorWidthFindsTheLineThatMayPassAsThePlainRule) {
  struct Lead {
    unsigned char byte;
    int count;
  } rows[] = {{' ', 1}, {' ', 2}, {' ', 5}, {' ', 8}, {'x', 1}, {'\t', 3}};
  const std::string pieces[] = {"\n", "\n", "\r\n", "x", "q", "a", "\t", "\xa0", " ", "\0"s};
  std::mt19937 random(19);
  const SeparationPaths plain = separation_paths(VectorWidth::kPlain);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    while (text.size() < 2000) {
      text += pieces[random() % std::size(pieces)];
      if (random() % 3 == 0) text += std::string(random() % 11, ' ');
    }
    const std::size_t from = random() % 1000;
    const std::size_t stop = from + random() % 1000;
    std::vector<char> block(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(stop));
    block.resize(stop + kBlockSlack);
    for (const Lead& lead : rows) {
      LeadWindow expected_window;
      const char* expected = plain.find_lead(lead.byte, lead.count, block.data() + from,
                                             block.data() + stop, expected_window);
      for (VectorWidth width : widths()) {
        LeadWindow window;
        const char* found = separation_paths(width).find_lead(
            lead.byte, lead.count, block.data() + from, block.data() + stop, window);
        ASSERT_EQ(found - block.data(), expected - block.data())
            << name(width) << ", round " << round << ", " << lead.count << " of " << lead.byte;
        if (found == block.data() + stop) continue;
        EXPECT_EQ(window.feeds, expected_window.feeds) << name(width) << ", round " << round;
        EXPECT_EQ(window.zero, expected_window.zero) << name(width) << ", round " << round;
      }
    }
  }
}

// The next line that may pass by its head, as every variant finds it, is
// the plain rule's: with heads of one to four bytes and without, of bytes
// below 128 alone and not, past white bytes and not, from anywhere up to
// anywhere, in runs of white bytes of every length around line feeds, heads,
// bytes of 128 or above in their place and zero bytes, with the block's
// slack past the end.
TEST(SeparationPaths, EveryVectorWidthFindsTheLineOfAHeadAsThePlainRuleZeroBytesOrNot) {
  const LineHead heads[] = {{{'C', 'h', 'a', 'p'}, 4}, {{'N', 'o', 't', 'e'}, 4},
                            {{'x', 'y', 0, 0}, 2},     {{0xC3, 0x9C, 'b', 'e'}, 4},
                            {{'q', 0, 0, 0}, 1},       {{'a', '\t', 'b', 0}, 3}};
  // The table of pairs of the first `count` heads.
  auto first_two_of = [&heads](std::size_t count, std::uint64_t* first_two) {
    for (std::size_t h = 0; h < count; ++h)
      for (unsigned second = 0; second < 256; ++second)
        if (heads[h].length == 1 || second == heads[h].bytes[1]) {
          const unsigned bit = heads[h].bytes[0] + 256 * second;
          first_two[bit / 64] |= std::uint64_t{1} << bit % 64;
        }
  };
  std::uint64_t first_two[65536 / 64] = {}, ascii_first_two[65536 / 64] = {};
  first_two_of(std::size(heads), first_two);
  first_two_of(2, ascii_first_two);
  const HeadClasses classes[] = {
      head_classes(first_two, heads, std::size(heads)), head_classes(first_two, heads + 1, 1),
      head_classes(first_two, nullptr, 0), head_classes(ascii_first_two, heads, 2)};
  ASSERT_TRUE(classes[3].ascii);
  ASSERT_FALSE(classes[0].ascii || classes[1].ascii || classes[2].ascii);
  const std::string pieces[] = {
      "\n",   "\n",   "\r\n", "Chap",   "Cha",   "Chbp",  "xy",      "xq",     "\xc3\x9c", "Note",
      "q",    "a\tb", "a\t",  "\t",     " ",     "\x7f",  "\xff",    "Sap",    "hap",      "Dhap",
      "\x0b", "B",    "\0"s,  "Ch\0p"s, "\xc3h", "C\xe8", "Ch\xe1p", "No\xf4", "\xcehap"};
  std::mt19937 random(29);
  const SeparationPaths plain = separation_paths(VectorWidth::kPlain);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    while (text.size() < 2000) {
      text += pieces[random() % std::size(pieces)];
      if (random() % 3 == 0) text += std::string(random() % (random() % 8 == 0 ? 150 : 11), ' ');
    }
    const std::size_t from = random() % 4 == 0 ? 0 : random() % 1000;
    const std::size_t stop = from + random() % 1000;
    std::vector<char> block(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(stop));
    block.resize(stop + kBlockSlack);
    // `from` is a line's first byte.
    const char* begin = block.data() + from;
    while (begin > block.data() && begin[-1] != '\n') --begin;
    for (const HeadClasses& of : classes) {
      for (bool after_white : {false, true}) {
        const char* expected = plain.find_head(of, after_white, begin, block.data() + stop);
        for (VectorWidth width : widths()) {
          const char* found =
              separation_paths(width).find_head(of, after_white, begin, block.data() + stop);
          ASSERT_EQ(found - block.data(), expected - block.data())
              << name(width) << ", round " << round << ", classes " << &of - classes
              << (after_white ? ", past white" : "");
        }
      }
    }
  }
}

// The classes of a table of pairs tell every pair in it, with any bytes
// after it, and those of heads every head, with any bytes past a shorter
// one; every variant finds the bits of the classes, and the groups' bits
// beside them, as the plain rules do.
// On a few pairs or heads to many, and on bytes of every kind.
TEST(SeparationPaths, HeadClassesTellEveryHeadAndEveryWidthFindsTheirBits) {
  std::mt19937 random(23);
  std::vector<char> chunk(kChunkBytes + 64 + 3);
  const SeparationPaths plain = separation_paths(VectorWidth::kPlain);
  auto told = [](const HeadClasses& classes, const unsigned char* four) {
    unsigned shared = 0xFF;
    for (int k = 0; k < 4; ++k) shared &= head_classes_of(classes, k, four[k]);
    return shared != 0;
  };
  for (int round = 0; round < 120; ++round) {
    // Rounds of first_two alone, then of heads with the first_two they begin
    // with, every third of them of four bytes below 128.
    const bool by_heads = round >= 60;
    const bool ascii = by_heads && round % 3 == 0;
    std::uint64_t first_two[65536 / 64] = {};
    std::vector<LineHead> heads;
    const auto count = static_cast<unsigned>(1 + random() % (round % 60 < 30 ? 12 : 3000));
    for (unsigned k = 0; k < count; ++k) {
      LineHead head{};
      head.length = ascii ? 4 : by_heads ? 1 + random() % 4 : 2;
      for (unsigned char& byte : head.bytes)
        byte = static_cast<unsigned char>(random() % (ascii ? 128 : 256));
      for (unsigned second = 0; second < 256; ++second) {
        if (head.length > 1 && second != head.bytes[1]) continue;
        const unsigned bit = head.bytes[0] + 256 * second;
        first_two[bit / 64] |= std::uint64_t{1} << bit % 64;
      }
      heads.push_back(head);
    }
    const HeadClasses classes = by_heads ? head_classes(first_two, heads.data(), heads.size())
                                         : head_classes(first_two, nullptr, 0);
    ASSERT_TRUE(classes.ascii || !ascii) << "round " << round;
    for (const LineHead& head : heads) {
      for (int fill = 0; fill < 8; ++fill) {
        unsigned char four[4];
        for (std::size_t k = 0; k < 4; ++k)
          four[k] = k < head.length ? head.bytes[k] : static_cast<unsigned char>(random());
        ASSERT_TRUE(told(classes, four)) << "round " << round << ", head of " << head.length;
      }
    }
    // The heads side by side, and bytes of every kind between them.
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      if (random() % 2 == 0) {
        chunk[i] = static_cast<char>(random());
        continue;
      }
      const LineHead& head = heads[random() % heads.size()];
      for (std::size_t k = 0; k < head.length && i < chunk.size(); ++k, ++i)
        chunk[i] = static_cast<char>(head.bytes[k]);
      --i;
    }
    // The groups' bits come with them, as each asks.
    const unsigned wants = static_cast<unsigned>(round) % 4;
    std::uint64_t expected[kChunkGroups], found[kChunkGroups];
    GroupBits expected_bits[kChunkGroups], found_bits[kChunkGroups], group_bits[kChunkGroups];
    plain.find_heads(chunk.data(), kChunkGroups, wants, classes, expected_bits, expected);
    plain.find_bits(chunk.data(), kChunkGroups, wants, group_bits);
    for (VectorWidth width : widths()) {
      separation_paths(width).find_heads(chunk.data(), kChunkGroups, wants, classes, found_bits,
                                         found);
      for (std::size_t g = 0; g < kChunkGroups; ++g) {
        ASSERT_EQ(found[g], expected[g]) << name(width) << ", round " << round << ", group " << g;
        for (const GroupBits* bits : {found_bits, expected_bits}) {
          ASSERT_EQ(bits[g].feeds, group_bits[g].feeds) << name(width) << ", group " << g;
          ASSERT_EQ(bits[g].white, group_bits[g].white) << name(width) << ", group " << g;
          ASSERT_EQ(bits[g].continuations, group_bits[g].continuations)
              << name(width) << ", group " << g;
        }
      }
    }
  }
}

// A hint that does not hold of the test stops a run that checks the hints,
// whichever strategy trusted it: each row's hint is wrong about the line of
// its text that the rule passes.
TEST(SeparateLinesDeathTest, AHintThatDisagreesWithTheTestStopsTheCheckedRun) {
  static std::uint64_t xy_only[65536 / 64];
  xy_only[('x' + 256 * 'y') / 64] |= std::uint64_t{1} << ('x' + 256 * 'y') % 64;
  const std::string long_lines =
      std::string(100, 'a') + "\n" + "xq" + std::string(100, 'b') + "\n" + "z\n";
  std::string short_lines;
  for (int k = 0; k < 400; ++k) short_lines += "ab\nxq1\n";
  std::string many_xy_lines;
  for (int k = 0; k < 400; ++k) many_xy_lines += "xy\nab\nxq1\n";
  std::string white_short_lines;
  for (int k = 0; k < 400; ++k) white_short_lines += "\n\n \t\n\t\n\n\n\nxq1\n";
  std::string indented_short_lines;
  for (int k = 0; k < 400; ++k) indented_short_lines += "\n\n   ab\n\n";
  struct Row {
    const char* name;
    LineRule rule;
    LineHints hints;
    std::string input;
  } rows[] = {
      {"lines short of a column: three spaces claimed where two pass",
       indented,
       {.lead_byte = ' ', .lead_count = 3},
       "a\n  a\nb\n"},
      {"first bytes: only xy claimed where any x passes",
       starts_with_x,
       {.first_two = xy_only},
       long_lines},
      {"first bytes of short lines, few of which may pass: only xy claimed where any x passes",
       starts_with_x,
       {.first_two = xy_only},
       short_lines},
      {"first bytes of short lines, many of which may pass: only xy claimed where any x passes",
       starts_with_x,
       {.first_two = xy_only},
       many_xy_lines},
      {"short lines: lines of up to 64 bytes claimed to pass where 10 do",
       short_line<10>,
       {.passes_within = 64},
       short_lines + "ab\n" + std::string(12, 'c') + "\nab\n" + std::string(12, 'c') + "\n"},
      {"short lines: lines spanning two bytes or more claimed to fail where 10 pass",
       short_line<10>,
       {.passes_within = 2, .fails_wider = true, .counts_continuations = true},
       white_short_lines},
      {"longer lines: lines of up to 64 bytes claimed to pass where 10 do",
       short_line<10>,
       {.passes_within = 64, .counts_continuations = true},
       long_lines + std::string(30, 'c') + "\n"},
      {"longer lines: lines spanning 11 bytes or more claimed to fail where 200 pass",
       short_line<200>,
       {.passes_within = 11, .fails_wider = true, .counts_continuations = true},
       long_lines},
      {"lines without continuation bytes claimed to fail where 10 pass, passed over",
       short_line<10>,
       {.passes_within = 1, .fails_wider = true, .counts_continuations = true},
       white_short_lines},
      {"short lines: spans past white claimed where they count from the start",
       short_from_start<3>,
       {.passes_within = 4},
       white_short_lines + indented_short_lines},
  };
  for (const Row& row : rows) {
    std::int64_t count = 0;
    EXPECT_DEATH((separate<Gathered, true>(row.input, count, row.rule, row.hints)),
                 "disagrees with the test")
        << row.name;
  }
}

namespace {

// A test whose verdict changes when it is told the continuation bytes.
struct CountedWrongly : Gathered {
  bool whole(const char* text, std::size_t size, std::size_t continuations) const {
    return rule(text, size) != (continuations != kUncounted);
  }
};

}  // namespace

namespace {

// A test whose verdict changes when it is told that the line lies in a block.
struct ReadsPastWrongly : Gathered {
  bool whole(const char* text, std::size_t size, std::size_t continuations) const {
    return rule(text, size) != (continuations == kInBlock);
  }
};

}  // namespace

// Where many lines may pass by their first two bytes, in the loop of short
// lines, and where few longer lines may pass by their heads, each of which
// tells the test that the line lies in a block.
TEST(SeparateLinesDeathTest, ATestThatReadsPastLinesWronglyStopsTheCheckedRun) {
  static std::uint64_t every_pair[65536 / 64], xy_only[65536 / 64];
  std::fill(std::begin(every_pair), std::end(every_pair), ~std::uint64_t{0});
  xy_only[('x' + 256 * 'y') / 64] |= std::uint64_t{1} << ('x' + 256 * 'y') % 64;
  std::string long_lines, short_lines, few_heads;
  for (int k = 0; k < 50; ++k) long_lines += std::string(100, 'a') + "\n  b\n";
  for (int k = 0; k < 400; ++k) short_lines += "ab\nxq1\n";
  for (int k = 0; k < 200; ++k) few_heads += k % 5 < 4 ? std::string(100, 'a') + "\n" : "xyz\n";
  const struct {
    const std::string& input;
    const std::uint64_t* first_two;
  } rows[] = {{long_lines, every_pair}, {short_lines, every_pair}, {few_heads, xy_only}};
  for (const auto& row : rows) {
    std::int64_t count = 0;
    EXPECT_DEATH(
        (separate<ReadsPastWrongly, true>(row.input, count, indented,
                                          {.first_two = row.first_two, .reads_past_line = true})),
        "disagrees with the test")
        << row.input.substr(0, 20);
  }
}

// Where many lines may pass, a test that judges a line by its text past its
// white bytes otherwise than by the whole line.
TEST(SeparateLinesDeathTest, ATestJudgedPastWhiteWronglyStopsTheCheckedRun) {
  static std::uint64_t every_pair[65536 / 64];
  std::fill(std::begin(every_pair), std::end(every_pair), ~std::uint64_t{0});
  std::string input;
  for (int k = 0; k < 50; ++k) input += std::string(100, 'a') + "\n  b\n";
  std::int64_t count = 0;
  EXPECT_DEATH((separate<Gathered, true>(
                   input, count, indented,
                   {.first_two = every_pair, .reads_past_line = true, .judges_past_white = true})),
               "disagrees with the test");
}

TEST(SeparateLinesDeathTest, ATestThatCountsContinuationsWronglyStopsTheCheckedRun) {
  std::string input;
  for (int k = 0; k < 50; ++k) input += std::string(100, 'a') + "\n  b\n";
  std::int64_t count = 0;
  EXPECT_DEATH(
      (separate<CountedWrongly, true>(input, count, indented, {.counts_continuations = true})),
      "disagrees with the test");
}
