/*
 * Checks is_blank on a table of strings and on null, which must count as blank.
 */
#include "frame/blank.h"

#include <gtest/gtest.h>

TEST(IsBlank, WhiteBytesAreOneTo32) {
  struct Row {
    // Rows with \xff and \x80 fail if bytes compare as signed chars: \xff would be -1, below 33.
    const char* s;
    bool blank;
  } rows[] = {
      {"", true},   {" \t\r\n", true}, {"\xff\xff", false}, {"\x80 \x01", false},
      {"!", false}, {"  a  ", false},  {"\x7f", false},     {" \t\r\n!", false},
  };
  for (const Row& row : rows) EXPECT_EQ(is_blank(row.s), row.blank) << row.s;
  EXPECT_TRUE(is_blank(nullptr));
}
