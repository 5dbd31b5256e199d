/*
 * Runs the trimming functions on writable strings and compares the text at the pointer each
 * returns, then checks which bytes of a raw buffer stay unchanged.
 */
#include "frame/trim.h"

#include <gtest/gtest.h>

#include <string>

TEST(Trim, TableOfStrings) {
  struct Row {
    std::string in, trailing, leading, both;
  } rows[] = {
      {"", "", "", ""},
      {" \t\r\n", "", "", ""},
      {"  ab c \r\n", "  ab c", "ab c \r\n", "ab c"},
      {"a \t b", "a \t b", "a \t b", "a \t b"},
      {"ab\xe9", "ab\xe9", "ab\xe9", "ab\xe9"},
      {"\x80x", "\x80x", "\x80x", "\x80x"},
      {" \x01\x1f\x20", "", "", ""},
      {"\x7f!\x7f", "\x7f!\x7f", "\x7f!\x7f", "\x7f!\x7f"},
      {" \xff!\xff ", " \xff!\xff", "\xff!\xff ", "\xff!\xff"},
      {"x   ", "x", "x   ", "x"},
      {"   x", "   x", "x", "x"},
  };
  for (const Row& row : rows) {
    // Each call gets a fresh copy, since the one before may have written into s.
    std::string s = row.in;
    EXPECT_EQ(std::string(trim_trailing(s.data())), row.trailing) << row.in;
    s = row.in;
    EXPECT_EQ(std::string(strip_leading(s.data())), row.leading) << row.in;
    s = row.in;
    EXPECT_EQ(std::string(trim_both(s.data())), row.both) << row.in;
  }
}

TEST(Trim, NeverWritesPastTheOldTerminator) {
  char buffer[] = {' ', 'a', ' ', '\0', '#', '#'};
  // The result must start at buffer itself, so 'a' moves from index 1 to 0.
  trim_both(buffer);
  EXPECT_STREQ(buffer, "a");
  EXPECT_EQ(buffer[4], '#');
  EXPECT_EQ(buffer[5], '#');
}
