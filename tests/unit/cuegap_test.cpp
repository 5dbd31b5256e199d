#include "cuegap/cuegap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame/blank.h"
#include "frame/block_lines.h"
#include "frame/line_hints.h"
#include "tests/unit/vector_widths.h"

using namespace std::string_literals;

namespace {

using Strings = std::vector<std::string>;

// Start strings loaded from `config` in memory.
struct Loaded {
  StartStrings list;
  // Copies taken right after loading, so they still show the lines as read once
  // prepare_start_strings has trimmed the list itself.
  Strings stored;

  explicit Loaded(const std::string& config) {
    auto in = std::make_unique<InStream>();
    attach_memory_input(*in, config.data(), config.size(), false);
    load_start_strings(*in, "test.cfg", list);
    for (std::size_t i = 0; i < list.count; ++i) stored.emplace_back(list.text[i]);
    // The list ends with a null pointer after its last string, even when it is empty.
    EXPECT_EQ(list.text[list.count], nullptr);
  }
  ~Loaded() { free_start_strings(list); }
};

}  // namespace

// The first three bytes decide, in either case, so "remove" is a comment too, while a space or tab
// before REM makes the line an ordinary start string.
TEST(Cuegap, CommentLines) {
  for (const char* line : {"REM", "rem\n", "Rem x", "REMARK\r\n", "rEm", "remove"})
    EXPECT_TRUE(is_comment(line)) << line;
  for (const char* line : {"", "R", "RE", "RE\n", " REM", "\tREM", "REN", "R EM", "\xd2\xc5\xcd"})
    EXPECT_FALSE(is_comment(line)) << line;
}

TEST(Cuegap, LoadingStoresLinesAsRead) {
  struct Row {
    std::string config;
    Strings stored;
  } rows[] = {
      {"", {}},
      {"\r\n\n  \t\r\n\x1a", {}},
      {"\xe9\xff \n", {"\xe9\xff \n"}},
      {"REM a\nrem b\nRemark c\n  REM d\nRE\n", {"  REM d\n", "RE\n"}},
      {"Chapter\r\nSection\nPart", {"Chapter\r\n", "Section\n", "Part"}},
      {" Chapter \r\n", {" Chapter \r\n"}},
      {"Chapter\x1a", {"Chapter\x1a"}},
      {"Chapter\r\n\x1a", {"Chapter\r\n"}},
      {"a\na\n", {"a\n", "a\n"}},
      {"\0abc\nab\0c\n"s, {"ab"}},
  };
  // A NUL ends the text of a line: "ab\0c" is stored as "ab", and a line that starts with NUL
  // counts as blank and is dropped. The byte 0x1a is white space here, so alone it is dropped, but
  // after "Chapter" it is kept.
  for (const Row& row : rows) EXPECT_EQ(Loaded(row.config).stored, row.stored) << row.config;

  // A line is one string, whatever its length: across the input blocks too.
  const std::string long_line = std::string(kBlockSize + 100, 'a') + "REM\n";
  // REM far inside a long line must not be taken for the start of a comment, while the next line,
  // which begins with it, is dropped.
  EXPECT_EQ(Loaded(long_line + "REMxyz\n").stored, (Strings{long_line}));
  EXPECT_EQ(Loaded("abcd    \n").stored, (Strings{"abcd    \n"}));
}

TEST(Cuegap, Matching) {
  struct Row {
    std::string config;
    bool exact;
    std::string line;
    bool matches;
  } rows[] = {
      {"Chapter\r\n", false, "  Chapter 7\r\n", true},
      {"Chapter\r\n", true, "  Chapter 7\r\n", false},
      {"Chapter\r\n", false, "chapter 7\r\n", false},
      {"Chapter\r\n", true, "chapter 7\r\n", false},
      {"Chapter\r\n", false, "Chap\r\n", false},
      {"Chapter 7\n", false, "Chapter  7\n", false},
      {"Chapter \n", false, "Chapters\n", true},
      {"   Chapter\n", false, "Chapter\n", true},
      {"Chapter\n", false, "\x80 Chapter\xff", false},
      {"Chapter\n", false, "\x01 Chapter\x1f", true},
      {"ber\n", false,
       "\xc3\x9c"
       "ber\n",
       false},
      {"Chapter\r\n", true, "Chapter\r\n", true},
      {"Chapter\r\n", true, "Chapter\n", false},
      {"Chapter\n", true, "Chapter\r\n", false},
      {"Chapter\r\n", true, "Chapter 1\r\n", false},
      {"Chapter", true, "Chapter 1\r\n", true},
      {"Chapter", true, "Chapte", false},
      {"  Chapter", true, "  Chapters\n", true},
      {"X\nY\nChapter\n", false, "Chapter 2\n", true},
      {"Chapters\nChapel\nChap\n", false, "Chapter 1\n", true},
      {"Chapters\nChapel\n", false, "Chapter 1\n", false},
      {"\xe9x", true, "\xe9xy\n", true},
      {"\xe9x", false, "\xe9xy\n", true},
      {"Chapter\n", false, "Cha\0pter\n"s, false},
      {"Chapter\n", false, "Chapter\0x\n"s, true},
      {"Chapter\n", true, "Chapt\0er\n"s, false},
      {"", false, "Chapter\n", false},
  };
  for (const Row& row : rows) {
    Loaded loaded(row.config);
    prepare_start_strings(loaded.list, row.exact);
    EXPECT_EQ(begins_with_start_string(row.line.data(), row.line.size(), loaded.list), row.matches)
        << row.config << " / " << row.line << (row.exact ? " exact" : "");
    // The same line as it streams through, cut in three stretches anywhere,
    // as the separation loop feeds it: its judged text alone.
    std::string judged = row.line.substr(0, row.line.find('\0'));
    StartStringTest test{.list = &loaded.list};
    for (std::size_t i = 0; i <= judged.size(); ++i) {
      for (std::size_t j = i; j <= judged.size(); ++j) {
        test.begin();
        test.take(judged.data(), i);
        test.take(judged.data() + i, j - i);
        test.take(judged.data() + j, judged.size() - j);
        EXPECT_EQ(test.passes(), row.matches)
            << row.config << " / " << row.line << " cut at " << i << ", " << j;
      }
    }
  }
}

// The walk of the head table against the plain rule, each string compared
// in turn: strings that share their first bytes up to the table's depth and
// past it, one that begins others, white inside and around, bytes above 127
// and a CR; lines made of their pieces, cut short anywhere. A whole line
// that is not blank, told that it lies in a block, is walked on past its
// line feed into the lines after it, and takes the same verdict; outside
// exact mode, so does its text past its white bytes.
TEST(Cuegap, HeadTableWalkEqualsThePlainRule) {
  const std::string config =
      "the\nof the\na\nan\nand\nthere\n  The \nabcdefg\nabcdefgh\nabcdefghij\n"
      "abcdefghik\nqrstuvwxyz1\nqrstuvwxyz2\nqrstuvwxy\n\xe9\xff x\nx\ty\r\n";
  const std::string pieces[] = {"the", "of",       " ",  "\t",         "a",  "n",
                                "d",   "abcdefgh", "ij", "qrstuvwxyz", "1",  "\xe9\xff",
                                "x",   "y",        "\r", "The",        "\0"s};
  for (bool exact : {false, true}) {
    Loaded loaded(config);
    prepare_start_strings(loaded.list, exact);
    std::uint32_t seed = 1;
    for (int round = 0; round < 4000; ++round) {
      std::string line;
      for (int k = 0; k < 5; ++k) {
        seed = seed * 1103515245 + 12345;
        line += pieces[(seed >> 16) % std::size(pieces)];
      }
      line += '\n';
      for (std::size_t size = 0; size <= line.size(); ++size) {
        const bool plain = begins_with_start_string_plainly(line.data(), size, loaded.list);
        ASSERT_EQ(begins_with_start_string(line.data(), size, loaded.list), plain)
            << line.substr(0, size) << (exact ? " exact" : "");
      }
      if (line.find('\0') != std::string::npos || is_blank(line.data(), line.size())) continue;
      std::string block = line;
      while (block.size() < line.size() + 64) {
        seed = seed * 1103515245 + 12345;
        const std::string& piece = pieces[(seed >> 16) % (std::size(pieces) - 1)];
        block += (seed >> 8) % 4 == 0 ? "\n" : piece;
      }
      const StartStringTest test{.list = &loaded.list};
      const bool plain = begins_with_start_string_plainly(line.data(), line.size(), loaded.list);
      ASSERT_EQ(test.whole(block.data(), line.size(), kInBlock), plain)
          << block << (exact ? " exact" : "");
      // Outside exact mode the loop may hand over the text past the white bytes alone.
      const std::size_t white = exact ? 0 : white_prefix(line.data(), line.size());
      ASSERT_EQ(test.whole(block.data() + white, line.size() - white, kInBlock), plain)
          << block << " past white";
    }
  }
}

// A start string with a line feed before its end, as txtidy's command line
// may give, begins no line: not even a line in a block, whose walk reads on
// past its line feed into the next line, which the string goes on with.
TEST(Cuegap, AStartStringWithALineFeedInsideBeginsNoLine) {
  const std::string block = "b\n\rc\nx\n" + std::string(64, 'y');
  struct Row {
    std::size_t at, size;
    bool matches;
  } rows[] = {{0, 2, false}, {2, 3, false}, {5, 2, true}};
  for (bool exact : {false, true}) {
    StartStrings list;
    ASSERT_TRUE(add_start_string(list, "b\n\rc", 4));
    ASSERT_TRUE(add_start_string(list, "x\n", 2));
    prepare_start_strings(list, exact);
    const StartStringTest test{.list = &list};
    for (const Row& row : rows) {
      const char* line = block.data() + row.at;
      EXPECT_EQ(begins_with_start_string_plainly(line, row.size, list), row.matches) << row.at;
      EXPECT_EQ(test.whole(line, row.size, kInBlock), row.matches)
          << row.at << (exact ? " exact" : "");
    }
    free_start_strings(list);
  }
}

// A start string longer than a block matches a line that begins with it,
// when the line streams through; a line one byte short of it does not.
TEST(Cuegap, StartStringsLongerThanABlock) {
  const std::string text(2 * kBlockSize + 5, 'q');
  Loaded loaded("  " + text + " \r\n");
  prepare_start_strings(loaded.list, false);
  StartStringTest test{.list = &loaded.list};
  for (std::size_t length : {text.size() - 1, text.size(), text.size() + 9}) {
    std::string line = std::string("\t").append(length, 'q') + "\n";
    test.begin();
    for (std::size_t at = 0; at < line.size(); at += kBlockSize)
      test.take(line.data() + at, std::min(kBlockSize, line.size() - at));
    EXPECT_EQ(test.passes(), length >= text.size()) << length;
  }
}

// Where many lines may pass, blocks of longer lines go through the loop
// that judges every line in place: in both modes, at every vector width,
// against the rule line by line. The lines begin with strings, with white
// before them or not, one that a string with white before it begins in
// exact mode, and some are blank or white.
TEST(Cuegap, SeparationWhereManyLinesMayPass) {
  const std::string heads[] = {"the ", "  the ", "\tof the ", "of ", "a", "  ", "\t", "x", ""};
  std::mt19937 random(7);
  std::string input;
  while (input.size() < 3 * kBlockSize) {
    const std::string& head = heads[random() % std::size(heads)];
    input +=
        random() % 8 == 0 ? head.substr(0, random() % 3) : head + std::string(random() % 90, 'y');
    input += '\n';
  }
  for (bool exact : {false, true}) {
    StartStrings list;
    for (const char* string : {"the", "  the", "of the", "a"})
      ASSERT_TRUE(add_start_string(list, string, std::strlen(string)));
    prepare_start_strings(list, exact);
    std::string expected;
    std::int64_t expected_count = 0;
    bool pending = false;
    for (std::size_t at = 0; at < input.size();) {
      const std::size_t size = input.find('\n', at) + 1 - at;
      const bool blank = is_blank(input.data() + at, size);
      if (pending && !blank) {
        expected += "\r\n";
        ++expected_count;
      }
      expected.append(input, at, size);
      pending = !blank && begins_with_start_string_plainly(input.data() + at, size, list);
      at += size;
    }
    for (VectorWidth width : widths()) {
      auto run = std::make_unique<::Run>();
      attach_memory_input(run->in, input.data(), input.size(), false);
      std::string output;
      attach_memory_output(run->out, output);
      EXPECT_EQ(separate_at_start_strings(*run, list, exact, width), expected_count)
          << name(width) << (exact ? " exact" : "");
      flush(run->out);
      EXPECT_TRUE(output == expected) << name(width) << (exact ? " exact" : "");
    }
    free_start_strings(list);
  }
}

TEST(Cuegap, SeparationOnMemoryStreams) {
  Loaded loaded("REM the start strings\r\n  Chapter \r\nSection\r\n");
  prepare_start_strings(loaded.list, false);
  EXPECT_EQ(loaded.stored, (Strings{"  Chapter \r\n", "Section\r\n"}));
  EXPECT_STREQ(loaded.list.text[0], "Chapter");

  const std::string input =
      "Intro\r\n  Chapter 1\r\nText\r\nSection 1\r\n\r\nText\nChapter 2\nSection 2\nChapter 3";
  auto run = std::make_unique<::Run>();
  attach_memory_input(run->in, input.data(), input.size(), false);
  std::string output;
  attach_memory_output(run->out, output);

  EXPECT_EQ(separate_at_start_strings(*run, loaded.list, false), 3);
  flush(run->out);
  EXPECT_EQ(output,
            "Intro\r\n  Chapter 1\r\n\r\nText\r\nSection 1\r\n\r\nText\nChapter 2\n\r\nSection "
            "2\n\r\nChapter 3");
}
