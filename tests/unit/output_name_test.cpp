/*
 * Checks by a table that derive_output_name puts the suffix in place of all from the first dot
 * after the last slash, or at the end where there is none.
 */
#include "frame/output_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(DeriveOutputName, FirstDotOfTheLastComponent) {
  struct Row {
    const char* input;
    const char* output;
  } rows[] = {
      {"LETTER.TXT", "LETTER.mgp"},
      {"README", "README.mgp"},
      {"A.B.C", "A.mgp"},
      {"DOC.OLD.TXT", "DOC.mgp"},
      {".hidden", ".mgp"},
      {"./notes.txt", "./notes.mgp"},
      {"sub.d/README", "sub.d/README.mgp"},
      {"sub.d/a.b.c", "sub.d/a.mgp"},
      {"/home/me/x.y", "/home/me/x.mgp"},
      {"dir/", "dir/.mgp"},
      {"", ".mgp"},
  };
  for (const Row& row : rows) {
    char* name = derive_output_name(row.input, ".mgp");
    EXPECT_EQ(std::string(name), row.output) << row.input;
    // The name is released with std::free, so EXPECT above lets a failing row still get here.
    std::free(name);
  }
}
