// swapsy: every occurrence of a find string replaced, or deleted.
#include <csignal>

#include "tests/e2e/case.h"
#include "tests/e2e/frame_rows.h"

namespace {

// Opens kUsage and echo() and is handed to the frame rows as well, so a change to its line feeds
// shifts the expected text of nearly the whole table. It has to stay above kUsage: namespace
// constants of one source file are initialised from top to bottom, and kUsage copies it.
const std::string kBanner = "\nSwapsy v1.0\n\n";
// Refusals that show this screen expect it in front of their message, as in kUsage + kNoFind. It
// ends in an empty line, so messages that follow it need no line feed of their own to stand apart.
const std::string kUsage =
    kBanner +
    "Usage:  SWAPSY [infile] -Fx [-Ry] [-I] [-P] [outfile]\n"
    "   where x is the string to search for. This string may be specified\n"
    "           as an ASCII string in single quotes (') or a list of decimal\n"
    "           which represent the ASCII characters in the code chart separated\n"
    "           by commas.\n"
    "         y is the string which will replace string x above. The same formats\n"
    "           for string formats as above are allowed. If no \"replace\" string is\n"
    "           given then the found string is deleted.\n"
    "   -I indicates a case insensitive search for the given string.\n"
    "   -P indicates that piping of input and output is allowed.\n"
    "\n";

// Expected both when -F is absent and when its value leaves nothing to search for: -F0, -F, and
// -F'' all end here, because a code 0 adds no byte and empty tokens are skipped.
const std::string kNoFind = "ERROR: You must specify a string to find.\n";
// Stands alone, without the usage screen, which is why it brings its own leading line feed. -F256
// is the first value past the range.
const std::string kFindRange = "\nERROR: The code chart range is 0 - 255\n";
// For -R the same fault is worded differently: no "ERROR:", no leading line feed, and kUsage in
// front. Keep the two constants apart, since the comparison is with the whole text.
const std::string kReplacementRange = "The code chart range is 0 - 255\n";
// Shared by -F and -R and printed without the usage screen. The limit counts codes: the table runs
// 255 of them with success and expects this for 256.
const std::string kTooManyCodes =
    "\nERROR: A list of decimal values may hold at most 255 values.\n";
// The quotes count towards the limit: 253 bytes between them make 255 and pass, 254 make 256 and
// are refused.
const std::string kQuotedTooLong =
    "\nERROR: A string in single quotes may be at most 255 characters long, quotes included.\n";
// The token is the one bad entry of a list, not the whole value: -F65,6A,7 names 6A. Without a
// comma the value is a single token, so -R6 5 names "6 5".
std::string not_decimal(const std::string& token) {
  return "Must be decimal value if no single quotes: " + token + "\n";
}
// The value is passed with its opening quote but without the switch letter: for -F'abc the message
// ends in 'abc.
std::string not_quoted(const std::string& value) {
  return "\nERROR: String must be in single quotes ('): " + value + "\n";
}

// Swapsy's three echo lines.
std::string finds(const std::string& text) {
  // Used for the quoted form; the text is echoed without its quotes.
  return "String to find: " + text + "\n";
}
// The codes come with a space after each, the last included, so -F13,10 is written here as "13 10
// ". Dropping that final space would make the row fail.
std::string finds_codes(const std::string& codes) {
  return "Decimal values of characters to find: " + codes + "\n";
}
// An empty text here stands for -R'', which differs in the echo from a run without -R, although
// both delete.
std::string replaces(const std::string& text) {
  return "String to replace with: " + text + "\n";
}
// Pass "" for a run without -R, whose echo is this line with no codes. A bare -R or -R, is echoed
// as "0 " instead, and deletes too.
std::string replaces_codes(const std::string& codes) {
  return "Decimal values of characters to replace with: " + codes + "\n";
}
const std::string kCaseSensitive = "Search is case sensitive (A is different than a).\n";
// Follows -I or -i. Only letters fold: "@[" must survive a search for "`{" although the codes
// differ by 32 in each place (64 and 96, 91 and 123), and byte 193 must not match 225.
const std::string kIgnoringCase = "Search is not case sensitive (A equals a).\n";

// The patterns argument is three lines in this order: find, replacement, case rule. File names
// appear as the program has them, so an empty input name, used with -P for standard input, leaves
// nothing after the equals sign.
std::string echo(const std::string& in, const std::string& out, const std::string& patterns) {
  return kBanner + "Input file  = " + in + "\nOutput file = " + out + "\n" + patterns;
}

// The noun stays plural for a total of 1, and a run that finds nothing still reports 0.
std::string summary(long total) {
  // Plain digits without grouping: 524289, not 524,289.
  const std::string count = std::to_string(total);
  return "\n" + count + " patterns replaced.\n";
}

// A run of in.txt into out.txt with its echo of the patterns, the bytes it
// must write and the total it must report.
Case swap(std::string name, std::vector<std::string> switches, std::string patterns, std::string in,
          std::string out, long total) {
  // The names go in front, so the switches of a row are parsed after both files are known: in.txt
  // out.txt -F'aa' -R'b'. Rows that need another order or other names are written out in full.
  switches.insert(switches.begin(), {"in.txt", "out.txt"});
  // The summary follows the echo directly and brings the line feed that separates them. Printed
  // total and written bytes are checked apart, so a wrong count fails even when out.txt is right.
  return {.name = std::move(name),
          .args = switches,
          .files = {{"in.txt", in}},
          .out = echo("in.txt", "out.txt", patterns) + summary(total),
          .expect = {{"out.txt", out}}};
}

// A refusal of the arguments: what is printed, status 1, and no output file.
Case refused(std::string name, std::vector<std::string> args, std::string out) {
  // Only the input name is added. Without a second name the output name is derived from it, which
  // makes in.swz the file to look for afterwards.
  args.insert(args.begin(), "in.txt");
  // The input exists, so a refusal cannot come from a missing file. std::nullopt requires that
  // in.swz is absent; an empty string would require an empty file.
  return {.name = std::move(name),
          .args = args,
          .files = {{"in.txt", "a\n"}},
          .status = 1,
          .out = std::move(out),
          .expect = {{"in.swz", std::nullopt}}};
}

// Builds the value of -F or -R from bytes: "ab" gives 97,98. The loop variable is unsigned because
// a signed char would turn byte 225 into -31.
std::string codes_of(const std::string& bytes) {
  std::string list;
  for (unsigned char c : bytes) {
    if (!list.empty()) list += ',';
    list += std::to_string(c);
  }
  return list;
}

// The echo's form of the same list, for finds_codes(): "ab" gives "97 98 ", with a space after the
// last code, while codes_of() puts commas only between codes.
std::string echoed_codes(const std::string& bytes) {
  std::string list;
  for (unsigned char c : bytes) list += std::to_string(c) + " ";
  return list;
}

// 1048576 bytes without a line end. The even length matters: replacing xx by y gives exactly
// 524288 and leaves no x over. Parentheses choose the constructor from count and character; braces
// would ask for a list of characters.
const std::string kMiB(std::size_t{1} << 20, 'x');

// The size of the blocks in which the programs read a named file.
constexpr std::size_t kReadBlock = std::size_t{1} << 18;

// One line of x about 600 kB long with `find` put in at each of `starts`,
// and the same line with `by` there instead.
struct PlantedLine {
  // Both end in a line feed and differ only at the planted places, so out is shorter or longer by
  // the difference of the two texts for each start.
  std::string in, out;
};
// Starts are offsets into the input line, in ascending order and without overlap. The subtraction
// below is unsigned: a start before the end of the previous find string would wrap to a huge
// length. The find string must not occur in the filler x either, or the expected total would be
// wrong.
PlantedLine planted(const std::vector<std::size_t>& starts, const std::string& find,
                    const std::string& by) {
  PlantedLine line;
  // The offset in the input of the first byte not yet built; the output has no counter of its own.
  std::size_t at = 0;
  for (std::size_t s : starts) {
    // For starts 998 and 262142 with foo: 998 x and foo fill offsets 0 to 1000, then 262142 - 1001
    // = 261141 x lead to the second foo.
    line.in += std::string(s - at, 'x') + find;
    line.out += std::string(s - at, 'x') + by;
    at = s + find.size();
  }
  // Fills the input up to 600000 bytes before the line feed, so the last planted string must end
  // by then.
  line.in += std::string(600000 - at, 'x') + "\n";
  line.out += std::string(600000 - at, 'x') + "\n";
  return line;
}

// The b sits in the middle, after 127 a. Behind 300 further a, an attempt at an earlier offset
// agrees for 127 bytes and then fails, so a search that skipped the bytes already compared would
// miss the one real occurrence.
const std::string k255 = std::string(127, 'a') + "b" + std::string(127, 'a');

}  // namespace

// The only name here visible outside the file. The txtidy table defines a function with the same
// signature, so the two files cannot be linked into one program.
const std::vector<Case>& cases() {
  // Built on the first call from the constants above, so a call must not come before they are
  // initialised. The search runs from left to right without overlap: aaa with aa by b gives ba and
  // a total of 1. The description after the rows repeats facts that rows here state too, such as
  // status 2 for a missing input and 1 for an unknown letter; change both together.
  static const std::vector<Case> rows = with_frame_rows(
      {
          // Search and replace.
          swap("aaaa, aa by b", {"-F'aa'", "-R'b'"}, finds("aa") + replaces("b") + kCaseSensitive,
               "aaaa\n", "bb\n", 2),
          swap("aaa, aa by b", {"-F'aa'", "-R'b'"}, finds("aa") + replaces("b") + kCaseSensitive,
               "aaa\n", "ba\n", 1),
          swap("aaa, a by aa: the replacement is not searched", {"-F'a'", "-R'aa'"},
               finds("a") + replaces("aa") + kCaseSensitive, "aaa\n", "aaaaaa\n", 3),
          swap("aabb, ab deleted: the bytes that meet are not searched again", {"-F'ab'"},
               finds("ab") + replaces_codes("") + kCaseSensitive, "aabb\n", "ab\n", 1),
          swap("case sensitive", {"-F'abc'", "-R'x'"},
               finds("abc") + replaces("x") + kCaseSensitive, "Abc aBC abc\n", "Abc aBC x\n", 1),
          swap("-I folds a to z only", {"-F'abc'", "-R'x'", "-I"},
               finds("abc") + replaces("x") + kIgnoringCase, "Abc aBC abc\n", "x x x\n", 3),
          swap("-I: bytes 128 to 255 match only themselves", {"-i", "-F225", "-R'x'"},
               finds_codes("225 ") + replaces("x") + kIgnoringCase, "\xe1\xc1\xe1\n", "x\xc1x\n",
               2),
          swap("-I: the signs next to the letters stay apart", {"-I", "-F'`{'", "-R'x'"},
               finds("`{") + replaces("x") + kIgnoringCase, "@[`{\n", "@[x\n", 1),
          swap("-F13,10 -R10 on a named file", {"-F13,10", "-R10"},
               finds_codes("13 10 ") + replaces_codes("10 ") + kCaseSensitive,
               "one\r\ntwo\r\n\r\nlast\r", "one\ntwo\n\nlast\r", 3),
          {.name = "-F13,10 through standard input: no CR arrives",
           .args = {"-P", "", "out.txt", "-F13,10", "-R10"},
           .in = "one\r\ntwo\r\n",
           .out =
               echo("", "out.txt", finds_codes("13 10 ") + replaces_codes("10 ") + kCaseSensitive) +
               summary(0),
           .expect = {{"out.txt", "one\ntwo\n"}}},
          {.name = "-F13,10 in pipe mode to standard output",
           .args = {"-P", "-F13,10", "-R10"},
           .in = "one\r\ntwo\r\n",
           .out = "one\ntwo\n"},
          {.name = "pipe mode with an input name",
           .args = {"-P", "in.txt", "-F13,10", "-R10"},
           .files = {{"in.txt", "one\r\ntwo\r\n"}},
           .out = "one\ntwo\n"},
          swap("-F10 deletes the line ends", {"-F10"},
               finds_codes("10 ") + replaces_codes("") + kCaseSensitive, "a\nb\n\nc", "abc", 3),
          swap("-F10 -R13,10", {"-F10", "-R13,10"},
               finds_codes("10 ") + replaces_codes("13 10 ") + kCaseSensitive, "a\nb\r\n",
               "a\r\nb\r\r\n", 2),
          swap("a line feed before the end is never found", {"-F10,97"},
               finds_codes("10 97 ") + replaces_codes("") + kCaseSensitive, "x\nay\n", "x\nay\n",
               0),
          swap("a line without an occurrence is copied", {"-F'zz'"},
               finds("zz") + replaces_codes("") + kCaseSensitive, "a\tb \xff\r\n", "a\tb \xff\r\n",
               0),
          swap("empty input", {"-F'a'"}, finds("a") + replaces_codes("") + kCaseSensitive, "", "",
               0),
          swap("the text ends at a zero byte, the rest passes", {"-F'b'", "-R'X'"},
               finds("b") + replaces("X") + kCaseSensitive, "b\0b\nb\n"s, "X\0b\nX\n"s, 2),
          swap("a rebuilt line larger than the buffer is written whole",
               {"-B1000", "-F'a'", "-R'bb'"}, finds("a") + replaces("bb") + kCaseSensitive,
               std::string(998, 'a') + "\n", std::string(1996, 'b') + "\n", 998),
          swap("an occurrence across the buffer's length of a long line is found",
               {"-B1000", "-F'ab'"}, finds("ab") + replaces_codes("") + kCaseSensitive,
               std::string(998, 'x') + "ab\n" + std::string(997, 'x') + "ab\n",
               std::string(998, 'x') + "\n" + std::string(997, 'x') + "\n", 2),
          // A line is searched whole: -B bounds the memory, never a line.
          [] {
            // Across the first and the 600th stretch of 999 bytes (-B1000),
            // and across the ends of the first two blocks of the input.
            PlantedLine line =
                planted({998, kReadBlock - 2, 2 * kReadBlock - 1, 600 * 999 - 1}, "foo", "<>");
            // Four times three bytes become two: 600001 bytes in, 599997 out, line feeds included.
            // The second foo covers offsets 262142 to 262144 and so straddles the first block's
            // end at 262144.
            return swap("four occurrences across the buffer's length and the input's blocks",
                        {"-B1000", "-F'foo'", "-R'<>'"},
                        finds("foo") + replaces("<>") + kCaseSensitive, line.in, line.out, 4);
          }(),
          [] {
            // Offset 262143 is the last byte of the first block: the a lies there, the bc in the
            // next.
            PlantedLine line = planted({kReadBlock - 1}, "abc", "Z");
            // The second line is there to show that the search is in step again after the split
            // occurrence, hence the total of 2.
            return swap("a find string whose first byte ends a block of the input",
                        {"-B1000", "-F'abc'", "-R'Z'"},
                        finds("abc") + replaces("Z") + kCaseSensitive, line.in + "abc\n",
                        line.out + "Z\n", 2);
          }(),
          swap("a 255-byte find string as codes", {"-F" + codes_of(k255), "-R'!'"},
               finds_codes(echoed_codes(k255)) + replaces("!") + kCaseSensitive,
               std::string(300, 'a') + k255 + "a\n", std::string(300, 'a') + "!a\n", 1),
          {.name = "quiet: no summary",
           .args = {"-Q", "in.txt", "-F'a'"},
           .files = {{"in.txt", "banana\n"}},
           .expect = {{"in.swz", "bnn\n"}}},

          // The two forms of a pattern and their echo.
          swap("a quote inside a quoted string stays", {"-F'it's'", "-R'its'"},
               finds("it's") + replaces("its") + kCaseSensitive, "it's\n", "its\n", 1),
          swap("commas, digits and spaces are plain in quotes", {"-F'1, 2'", "-R'x'"},
               finds("1, 2") + replaces("x") + kCaseSensitive, "1, 2, 3\n", "x, 3\n", 1),
          swap("a code list", {"-F65,66", "-R'x'"},
               finds_codes("65 66 ") + replaces("x") + kCaseSensitive, "ABAB\n", "xx\n", 2),
          swap("empty tokens are skipped", {"-F,65,,66,", "-R'x'"},
               finds_codes("65 66 ") + replaces("x") + kCaseSensitive, "AB\n", "x\n", 1),
          swap("leading zeros; the code is echoed as stored", {"-F0065", "-R'x'"},
               finds_codes("65 ") + replaces("x") + kCaseSensitive, "A\n", "x\n", 1),
          swap("a code 0 is echoed but adds no byte", {"-F65,0,66", "-R'x'"},
               finds_codes("65 0 66 ") + replaces("x") + kCaseSensitive, "AB\n", "x\n", 1),
          swap("-F32 finds a space", {"-F32", "-R'_'"},
               finds_codes("32 ") + replaces("_") + kCaseSensitive, "a b c\n", "a_b_c\n", 2),
          swap("-R, is the code 0: deletion", {"-F'a'", "-R,"},
               finds("a") + replaces_codes("0 ") + kCaseSensitive, "banana\n", "bnn\n", 3),
          swap("-R alone is the code 0", {"-F'a'", "-R"},
               finds("a") + replaces_codes("0 ") + kCaseSensitive, "banana\n", "bnn\n", 3),
          swap("-R'' deletes", {"-F'a'", "-R''"}, finds("a") + replaces("") + kCaseSensitive,
               "banana\n", "bnn\n", 3),
          swap("a later -F wins, whatever its form", {"-F'a'", "-F66"},
               finds_codes("66 ") + replaces_codes("") + kCaseSensitive, "aBc\n", "ac\n", 1),
          swap("a later -R wins", {"-F'a'", "-R'x'", "-R'y'"},
               finds("a") + replaces("y") + kCaseSensitive, "a\n", "y\n", 1),
          swap("switch letters in either case", {"/f'a'", "-r'y'"},
               finds("a") + replaces("y") + kCaseSensitive, "a\n", "y\n", 1),
          swap("every letter after / in its switch's form is that switch",
               {"/F'A'", "/R66,67", "/i", "/b1000", "/p"},
               finds("A") + replaces_codes("66 67 ") + kIgnoringCase, "xay\n", "xBCy\n", 1),
          swap("255 codes fit", {"-F" + codes_of(std::string(255, 'a'))},
               finds_codes(echoed_codes(std::string(255, 'a'))) + replaces_codes("") +
                   kCaseSensitive,
               std::string(256, 'a') + "\n", "a\n", 1),
          swap("253 bytes between the quotes fit", {"-F'" + std::string(253, 'a') + "'"},
               finds(std::string(253, 'a')) + replaces_codes("") + kCaseSensitive,
               std::string(254, 'a') + "\n", "a\n", 1),

          // Refused patterns: the usage screen or not, each message, status 1.
          refused("-F alone", {"-F"}, kUsage + kNoFind),
          refused("-F of blanks", {"-F  "}, kUsage + kNoFind),
          // Windows hands over arguments as text: bytes that are no UTF-8 do not
          // arrive.
          only_on(Platform::kLinux, refused("-F of high bytes is no blank, so it must be codes",
                                            {"-F\xe1\xff"}, kUsage + not_decimal("\xe1\xff"))),
          refused("-F and its value as two arguments", {"-F", "'a'"}, kUsage + kNoFind),
          refused("-F without -F", {"-R'a'"}, kUsage + kNoFind),
          refused("-F' is empty", {"-F'"}, kUsage + kNoFind),
          refused("-F'' is empty", {"-F''"}, kUsage + kNoFind),
          refused("a quoted find string of blanks", {"-F'  '"}, kUsage + kNoFind),
          refused("-F0 is empty", {"-F0"}, kUsage + kNoFind),
          refused("-F, is empty", {"-F,"}, kUsage + kNoFind),
          refused("-F0,0 is empty", {"-F0,0"}, kUsage + kNoFind),
          refused("-F without its closing quote", {"-F'abc"}, kUsage + not_quoted("'abc")),
          refused("-R without its closing quote", {"-F'a'", "-R'ab"}, kUsage + not_quoted("'ab")),
          refused("-F6A", {"-F6A"}, kUsage + not_decimal("6A")),
          refused("-F-5", {"-F-5"}, kUsage + not_decimal("-5")),
          refused("the bad token is named", {"-F65,6A,7"}, kUsage + not_decimal("6A")),
          refused("a space in a code list", {"-F'a'", "-R6 5"}, kUsage + not_decimal("6 5")),
          refused("-F256: no usage screen", {"-F256"}, kFindRange),
          refused("-F65601", {"-F65601"}, kFindRange),
          refused("-F of many digits", {"-F99999999999999999999999"}, kFindRange),
          refused("-R256: the usage screen", {"-F'a'", "-R256"}, kUsage + kReplacementRange),
          refused("the first bad token decides: range", {"-F300,x"}, kFindRange),
          refused("the first bad token decides: digit", {"-Fx,300"}, kUsage + not_decimal("x")),
          refused("256 codes", {"-F" + codes_of(std::string(256, 'a'))}, kTooManyCodes),
          refused("256 codes of -R", {"-F'a'", "-R" + codes_of(std::string(256, 'a'))},
                  kTooManyCodes),
          refused("256 bytes with the quotes", {"-F'" + std::string(254, 'a') + "'"},
                  kQuotedTooLong),
          refused("-R of 256 bytes with the quotes", {"-F'a'", "-R'" + std::string(254, 'a') + "'"},
                  kQuotedTooLong),
          refused("-Q before a bad value silences it", {"-Q", "-F6A"}, ""),
          refused("-Q after a bad value does not", {"-F6A", "-Q"}, kUsage + not_decimal("6A")),
          refused("-Q before a range fault", {"-Q", "-F256"}, ""),
          refused("-Q after a range fault", {"-F256", "-Q"}, kFindRange),
          refused("-Q before a missing quote", {"-Q", "-R'a"}, ""),
          refused("-Q before too many codes", {"-Q", "-F" + codes_of(std::string(256, 'a'))}, ""),
          refused("-Q after too many codes", {"-F" + codes_of(std::string(256, 'a')), "-Q"},
                  kTooManyCodes),
          refused("the find check: any -Q silences it", {"-R'a'", "-Q"}, ""),
          {.name = "the find check in pipe mode is quiet",
           .args = {"-P"},
           .in = "a\n",
           .status = 1},

          // The walk with Swapsy's statuses.
          {.name = "no arguments", .args = {}, .status = 1, .out = kUsage},
          refused("unknown letter", {"-X"}, kUsage),
          {.name = "third name", .args = {"a", "b", "c", "-F'a'"}, .status = 1, .out = kUsage},
          {.name = "third name after -Q", .args = {"-Q", "a", "b", "c"}, .status = 1},
          {.name = "buffer size below range",
           .args = {"in.txt", "-F'a'", "-B999"},
           .status = 255,
           .out = "Buffer size must be 1000 - 25000\n"},
          {.name = "buffer size 70000",
           .args = {"-B70000", "in.txt", "-F'a'"},
           .status = 255,
           .out = "Buffer size must be 1000 - 25000\n"},

          // The run frame.
          {.name = "the derived name ends in .swz",
           .args = {"-Q", "notes.txt", "-F'a'"},
           .files = {{"notes.txt", "a\n"}},
           .expect = {{"notes.swz", "\n"}}},
          {.name = "missing input",
           .args = {"nofile", "-F'a'"},
           .status = 2,
           .out = echo("nofile", "nofile.swz", finds("a") + replaces_codes("") + kCaseSensitive) +
                  "Cannot open input file: nofile\n",
           .expect = {{"nofile.swz", std::nullopt}}},

          // A failed write ends the run with status 1 and no summary.
          {.name = "output on /dev/full",
           .args = {"in.txt", "/dev/full", "-F'a'"},
           .files = {{"in.txt", "banana\n"}},
           .status = 1,
           .out = echo("in.txt", "/dev/full", finds("a") + replaces_codes("") + kCaseSensitive),
           .err = "fputc: No space left on device\n",
           .platform = Platform::kLinux},

          // Faults: lines far beyond the buffer, nothing to read, a reader that
          // goes away, a read that fails.
          swap("a line of 1 MiB is searched whole", {"-F'xx'", "-R'y'"},
               finds("xx") + replaces("y") + kCaseSensitive, kMiB + "\nxx\n",
               std::string(kMiB.size() / 2, 'y') + "\ny\n", static_cast<long>(kMiB.size() / 2) + 1),
          {.name = "a line of 1 MiB from standard input",
           .args = {"-P", "-F'xy'", "-R'z'"},
           .in = kMiB + "y\r\n",
           .out = kMiB.substr(1) + "z\n"},
          {.name = "a read that fails: message, status 2, summary",
           .args = {"/proc/self/mem", "out.txt", "-F'a'"},
           .status = 2,
           .out =
               echo("/proc/self/mem", "out.txt", finds("a") + replaces_codes("") + kCaseSensitive) +
               summary(0),
           .err = "Error reading /proc/self/mem: Input/output error\n",
           .expect = {{"out.txt", ""}},
           .platform = Platform::kLinux},
      },
      {.banner = kBanner,
       .usage = kUsage,
       .extension = ".swz",
       .input_fails = 2,
       .switches = {"-F'zz'"},
       .bad_letter = 1,
       .console_into_dev_stdout =
           echo("in.txt", "/dev/stdout", finds("zz") + replaces_codes("") + kCaseSensitive) +
           summary(0),
       .slash_paths = {"/Bx", "/Fname", "/F'a", "/F1.5", "/Ix", "/Px", "/Qx", "/R'b"}});
  return rows;
}
