/*
 * Checks the command-line walk: how switch numbers are read, how names and defaults reach the
 * settings, and which status each fault exits with. The walk helper binds a fresh switch table to
 * a settings record, builds an argv, runs parse_arguments and returns the record for the tests to
 * compare. Faults end the process, so they are checked as death tests.
 */
#include "frame/walk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UsageLine kUsage[] = {{"usage\n"}};

// Some faults share a code: the death tests expect 255 for a value out of range, 1 for a bad
// letter, 2 for a third name and 3 for no input name.
const Program kTest{
    .banner = "\nTest v1.0\n\n",
    .extension = ".tst",
    .usage = kUsage,
    .status = {.out_of_range = kBadArguments,
               .bad_letter = kFailed,
               .third_name = kNoInput,
               .no_input_name = kNoOutput,
               .no_output_name_memory = kBadArguments,
               .input_fails = kNoInput,
               .output_fails = kNoOutput},
};

constexpr NumberRule kLength{0, 1000, 80, "Length must be %d - %d\n"};
constexpr NumberRule kWrapping{0, 200, 8, "Wrapping must be %d - %d\n", Overflow::kWrap};
// Equal bounds and no message let values such as 40000 and -1 through, and the kUnset default
// leaves the field unset when the switch is absent.
constexpr NumberRule kNoRange{0, 0, kUnset, nullptr, Overflow::kWrap};

struct TestSettings {
  Settings frame;
  bool wide = false;
  std::int16_t length = kUnset, tab = 8, absolute = kUnset;
  char config[8] = "";
  std::string handled;
  std::string input, output;  // the names the walk stored, or "(absent)"
};

// Frees the name and clears the pointer, so the record that walk returns holds no dangling one.
std::string take_name(char*& name) {
  std::string copy = name != nullptr ? name : "(absent)";
  std::free(name);
  name = nullptr;
  return copy;
}

TestSettings walk(std::vector<std::string> args) {
  TestSettings s;
  Switch switches[] = {
      flag_switch('w', s.wide),
      flag_switch('p', s.frame.pipe),
      flag_switch('q', s.frame.quiet),
      number_switch('b', s.frame.buffer_size, kBufferSize),
      number_switch('l', s.length, kLength),
      number_switch('t', s.tab, kWrapping),
      number_switch('n', s.absolute, kNoRange),
      text_switch('c', s.config, "Name longer than %d\n"),
      own_switch('f', nullptr,
                 [&s](const Program&, const char* value, bool quiet) {
                   s.handled += std::string(quiet ? "q:" : ":") + value;
                 }),
  };
  // This comes before the pointers are taken, since an insertion would move the strings that argv
  // points into.
  args.insert(args.begin(), "test");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  parse_arguments(static_cast<int>(argv.size()), argv.data(), kTest, switches, s.frame);
  s.input = take_name(s.frame.input);
  s.output = take_name(s.frame.output);
  return s;
}

}  // namespace

TEST(SwitchNumber, SaturatingAndWrapping) {
  struct Row {
    const char* value;
    // Past 32 bits, one form stops at the nearest limit and the other keeps the low 32 bits:
    // 4294967304 is 2^32 + 8, so it reads as 2147483647 or 8.
    std::int32_t saturated, wrapped;
  } rows[] = {
      {"", 0, 0},
      {"x", 0, 0},
      {"12", 12, 12},
      {" \t\v\f\r\n+7x", 7, 7},
      {"-5", -5, -5},
      {"1 2", 1, 1},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", 2147483647, INT32_MIN},
      {"-2147483648", INT32_MIN, INT32_MIN},
      {"-2147483649", INT32_MIN, 2147483647},
      {"99999999999", 2147483647, 1215752191},
      {"-99999999999", INT32_MIN, -1215752191},
      {"4294967304", 2147483647, 8},
      {"000000000000000000000042", 42, 42},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read_switch_number(row.value, Overflow::kSaturate), row.saturated) << row.value;
    EXPECT_EQ(read_switch_number(row.value, Overflow::kWrap), row.wrapped) << row.value;
  }
}

TEST(Walk, FillsTheRecordAndAppliesDefaults) {
  TestSettings s = walk({"in.txt"});
  EXPECT_EQ(s.input, "in.txt");
  EXPECT_EQ(s.output, "in.tst");
  EXPECT_EQ(s.frame.buffer_size, 25000);
  EXPECT_EQ(s.length, 80);
  EXPECT_EQ(s.tab, 8);
  EXPECT_EQ(s.absolute, kUnset);
  EXPECT_FALSE(s.frame.quiet || s.frame.pipe || s.wide);

  // Letters match in either case, the x after the flag w is ignored, the later -L7 replaces -l5,
  // and -f runs its handler at each use.
  s = walk({"/W", "-wx", "/B2000", "-l5", "-L7", "a", "-Cname", "b", "-Fone", "-f'two'"});
  EXPECT_TRUE(s.wide);
  EXPECT_EQ(s.frame.buffer_size, 2000);
  EXPECT_EQ(s.length, 7);
  EXPECT_STREQ(s.config, "name");
  EXPECT_EQ(s.handled, ":one:'two'");
  EXPECT_EQ(s.input, "a");
  EXPECT_EQ(s.output, "b");
}

TEST(Walk, NumbersKeepTheirForm) {
  // The field keeps the low 16 bits: 40000 - 65536 = -25536.
  EXPECT_EQ(walk({"x", "-n40000"}).absolute, -25536);
  EXPECT_EQ(walk({"x", "-n65600"}).absolute, 64);
  EXPECT_EQ(walk({"x", "-n-1"}).absolute, -1);
  EXPECT_EQ(walk({"x", "-t4294967304"}).tab, 8);
  EXPECT_EQ(walk({"x", "-l"}).length, 0);
}

TEST(Walk, NamesAndPipeMode) {
  TestSettings s = walk({"-P"});
  EXPECT_EQ(s.input, "(absent)");
  EXPECT_EQ(s.output, "(absent)");
  EXPECT_TRUE(s.frame.quiet);

  s = walk({"-p", "in"});
  EXPECT_EQ(s.input, "in");
  EXPECT_EQ(s.output, "(absent)");
  EXPECT_TRUE(s.frame.quiet);

  s = walk({"/home/me/a.txt", "/tmp/b"});
  EXPECT_EQ(s.input, "/home/me/a.txt");
  EXPECT_EQ(s.output, "/tmp/b");

  // Here '/' begins a path unless a letter of the table and a value of its
  // switch's form follow.
  s = walk({"/Wx", "/B2000x", "/l+5", "/t", "/q"});
  // Bytes left over after the switch's form make /Wx and /B2000x names, while /t with no digits
  // reads as 0.
  EXPECT_EQ(s.input, "/Wx");
  EXPECT_EQ(s.output, "/B2000x");
  EXPECT_EQ(s.length, 5);
  EXPECT_EQ(s.tab, 0);
  EXPECT_TRUE(s.frame.quiet);
  s = walk({"/", "/l-", "/Cn.m", "/fv"});
  EXPECT_EQ(s.input, "/");
  EXPECT_EQ(s.output, "/l-");
  EXPECT_STREQ(s.config, "n.m");
  EXPECT_EQ(s.handled, ":v");

  // A value must be joined to its letter, so 8 becomes the input name.
  s = walk({"-C", "8"});
  EXPECT_STREQ(s.config, "");
  EXPECT_EQ(s.input, "8");

  // The f behind the flag letter is not taken as a switch, so its handler does not run.
  EXPECT_EQ(walk({"-Qf", "x"}).handled, "");
  EXPECT_EQ(walk({"-Q", "-fv", "x"}).handled, "q:v");
}

using WalkDeathTest = testing::Test;

TEST(WalkDeathTest, EachFaultHasItsStatus) {
  struct Row {
    std::vector<std::string> args;
    int status;
  } rows[] = {
      {{"-B999", "x"}, 255},
      {{"-B25001", "x"}, 255},
      {{"-B99999", "x"}, 255},
      {{"x", "-B"}, 255},
      {{"-Q", "-L1001"}, 255},
      {{"-L1001", "-Q"}, 255},
      {{"-T201", "x"}, 255},
      {{"-Cabcdefgh", "x"}, 255},
      {{"-Z", "x"}, 1},
      {{"-", "x"}, 1},
      {{"-9", "x"}, 1},
      {{"-Q", "-Z"}, 1},
      {{"a", "b", "c"}, 2},
      {{"-Q", "a", "b", "c"}, 2},
      {{}, 3},
      {{"-Q"}, 3},
      {{"-W"}, 3},
  };
  // Each walk runs in a child process, and the empty pattern accepts any error output, so only the
  // status is checked.
  for (const Row& row : rows)
    EXPECT_EXIT(walk(row.args), testing::ExitedWithCode(row.status), "") << row.args.size();
}

// Seven characters and the terminator fill config; eight exit with 255 above.
TEST(Walk, ATextValueOfFullCapacityMinusOneFits) {
  EXPECT_STREQ(walk({"-Cabcdefg", "x"}).config, "abcdefg");
}
