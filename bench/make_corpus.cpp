// make_corpus: writes the benchmark's texts. The same kind, size and seed give
// the same bytes on every machine: the generator draws from its own small
// random source and never from the standard library's distributions.
//
//   make_corpus prose BYTES SEED FILE         prose with LF line ends
//   make_corpus prose-crlf BYTES SEED FILE    the same prose with CR LF line ends
//   make_corpus long-lines BYTES SEED FILE    paragraphs as single lines of 50 kB to 2 MB
//   make_corpus swapsy-worst BYTES SEED FILE  runs of 253 'a' and a 'b', see below
//   make_corpus short-lines BYTES SEED FILE   lines of one to five words, CR LF ends
//   make_corpus utf8 BYTES SEED FILE          prose in Russian, some in German, UTF-8
//   make_corpus cjk BYTES SEED FILE           prose in Chinese, three bytes a character
//   make_corpus tsv BYTES SEED FILE           tab-separated values, 10 fields a line
//   make_corpus white BYTES SEED FILE         blank lines, lines of blanks and tabs, few words
//   make_corpus random BYTES SEED FILE        random bytes, any of the 256
//   make_corpus cues FILE                     cuegap's ten start strings
//   make_corpus common-cues FILE              a hundred lowercase start strings
//
// A file ends with a whole line and is at most BYTES long; random bytes are
// exactly BYTES long and have no lines to end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The start strings of cuegap's configuration; prose headings begin with them.
constexpr std::string_view kCues[] = {"Chapter", "Section",  "Part",    "Note:",   "Figure",
                                      "Table",   "Appendix", "Example", "Summary", "Warning:"};

// A hundred common lowercase words and phrases, as start strings: many lines
// of the prose and of the short lines begin with one.
constexpr std::string_view kCommonCues[] = {
    "the",   "of the", "and",   "to",    "a",     "in",    "is",    "it",     "that",   "was",
    "for",   "on",     "with",  "as",    "he",    "be",    "at",    "by",     "this",   "had",
    "not",   "are",    "but",   "from",  "or",    "have",  "an",    "they",   "which",  "one",
    "you",   "were",   "her",   "all",   "she",   "there", "would", "their",  "we",     "him",
    "been",  "has",    "when",  "who",   "will",  "more",  "no",    "if",     "out",    "so",
    "said",  "what",   "up",    "its",   "about", "into",  "than",  "them",   "can",    "only",
    "other", "new",    "some",  "could", "time",  "these", "two",   "may",    "then",   "do",
    "first", "any",    "my",    "now",   "such",  "like",  "our",   "over",   "man",    "me",
    "even",  "most",   "made",  "after", "also",  "did",   "many",  "before", "must",   "through",
    "back",  "years",  "where", "much",  "your",  "way",   "well",  "down",   "should", "because",
};

constexpr std::string_view kWords[] = {
    "a",        "about",      "after",   "again",     "against", "all",       "also",    "an",
    "and",      "another",    "any",     "are",       "around",  "as",        "at",      "back",
    "be",       "because",    "been",    "before",    "being",   "between",   "both",    "but",
    "by",       "came",       "can",     "case",      "change",  "child",     "city",    "come",
    "company",  "could",      "country", "day",       "did",     "different", "do",      "does",
    "down",     "during",     "each",    "early",     "end",     "even",      "every",   "eye",
    "fact",     "family",     "few",     "find",      "first",   "for",       "from",    "give",
    "good",     "government", "great",   "group",     "had",     "hand",      "has",     "have",
    "he",       "her",        "here",    "high",      "him",     "his",       "home",    "house",
    "how",      "however",    "if",      "important", "in",      "into",      "is",      "it",
    "its",      "just",       "know",    "large",     "last",    "later",     "life",    "little",
    "long",     "look",       "made",    "make",      "man",     "many",      "may",     "me",
    "might",    "more",       "most",    "much",      "must",    "my",        "never",   "new",
    "next",     "no",         "not",     "now",       "number",  "of",        "off",     "old",
    "on",       "one",        "only",    "or",        "other",   "our",       "out",     "over",
    "own",      "part",       "people",  "place",     "point",   "problem",   "public",  "right",
    "said",     "same",       "say",     "see",       "seem",    "she",       "should",  "show",
    "since",    "small",      "so",      "some",      "still",   "such",      "system",  "take",
    "than",     "that",       "their",   "them",      "then",    "there",     "these",   "they",
    "thing",    "think",      "this",    "those",     "three",   "through",   "time",    "to",
    "together", "two",        "under",   "up",        "us",      "use",       "very",    "want",
    "was",      "way",        "we",      "week",      "well",    "were",      "what",    "when",
    "where",    "which",      "while",   "who",       "will",    "with",      "without", "woman",
    "work",     "world",      "would",   "year",      "yet",     "you",       "young",   "your",
};

// Russian and German words in UTF-8, all in lower case but the German nouns.
constexpr std::string_view kRussianWords[] = {
    "а",      "без",   "бы",      "был",     "была",    "было",    "быть",    "в",      "вот",
    "время",  "всё",   "всегда",  "где",     "говорил", "год",     "город",   "да",     "даже",
    "день",   "для",   "до",      "дом",     "другой",  "его",     "если",    "есть",   "ещё",
    "жизнь",  "за",    "здесь",   "знать",   "и",       "из",      "или",     "их",     "к",
    "как",    "когда", "который", "кто",     "лицо",    "люди",    "мы",      "на",     "над",
    "надо",   "не",    "него",    "нет",     "ни",      "но",      "ну",      "о",      "один",
    "он",     "она",   "они",     "от",      "очень",   "по",      "под",     "после",  "потом",
    "потому", "при",   "раз",     "ребёнок", "рука",    "с",       "сам",     "свой",   "сказал",
    "слово",  "со",    "сразу",   "так",     "там",     "теперь",  "то",      "только", "тот",
    "у",      "уже",   "хорошо",  "хотя",    "час",     "человек", "через",   "что",    "чтобы",
    "шёл",    "это",   "я",       "ясно",    "вопрос",  "работа",  "сторона", "глаза",  "дорога",
    "земля",  "мысль", "окно",    "письмо",  "голова",  "утро",
};
constexpr std::string_view kGermanWords[] = {
    "aber",    "alle",   "als",  "auch",    "auf",  "aus",   "bei",   "bis",   "das",    "dass",
    "dem",     "den",    "der",  "die",     "doch", "durch", "ein",   "eine",  "für",    "gegen",
    "hat",     "ich",    "im",   "immer",   "ist",  "Jahr",  "jetzt", "Kind",  "können", "Leben",
    "mit",     "müssen", "nach", "nicht",   "noch", "nur",   "oder",  "schön", "sehr",   "sich",
    "sie",     "Straße", "über", "um",      "und",  "uns",   "viel",  "vom",   "vor",    "während",
    "war",     "Welt",   "wenn", "wie",     "wir",  "würde", "zu",    "zum",   "zurück", "Zeit",
    "Mädchen", "Tür",    "Öl",   "äußerst",
};

// Chinese words of one to four characters, each three bytes in UTF-8.
constexpr std::string_view kChineseWords[] = {
    "我们",   "他们",   "的",       "是",       "在",   "有",   "这个", "那个", "中国", "时间",
    "工作",   "问题",   "学生",     "老师",     "朋友", "城市", "国家", "今天", "明天", "已经",
    "可以",   "没有",   "因为",     "所以",     "但是", "如果", "自己", "什么", "知道", "看见",
    "说话",   "生活",   "世界",     "发展",     "经济", "社会", "文化", "历史", "山",   "水",
    "天",     "人",     "大",       "小",       "来",   "去",   "上",   "下",   "一起", "一定",
    "非常",   "地方",   "事情",     "孩子",     "家庭", "学校", "北京", "上海", "电话", "东西",
    "图书馆", "火车站", "一般来说", "不知不觉",
};

struct Vocabulary {
  const std::string_view* words;
  std::size_t count;
  std::string_view frequent;  // one word in 14
  // Between words, and what ends a sentence and sets off a clause.
  std::string_view space = " ", stop = ".", comma = ",";
};

constexpr Vocabulary kEnglish{kWords, std::size(kWords), "the"};
constexpr Vocabulary kRussian{kRussianWords, std::size(kRussianWords), "и"};
constexpr Vocabulary kGerman{kGermanWords, std::size(kGermanWords), "die"};
constexpr Vocabulary kChinese{kChineseWords, std::size(kChineseWords), "的", "", "。", "，"};

// The number of characters of UTF-8 text: the bytes that do not continue one.
std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

// Puts the letter at `at` in upper case: ASCII, the Latin-1 letters of UTF-8
// (ä to Ü) and the Russian alphabet.
void capitalize(std::string& text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  auto set = [&](std::size_t i, unsigned value) { text[i] = static_cast<char>(value); };
  if (byte(at) >= 'a' && byte(at) <= 'z') {
    set(at, byte(at) - 'a' + 'A');
  } else if (at + 1 < text.size()) {
    unsigned lead = byte(at), next = byte(at + 1);
    if (lead == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7) set(at + 1, next - 0x20);
    if (lead == 0xD0 && next >= 0xB0 && next <= 0xBF) set(at + 1, next - 0x20);
    if (lead == 0xD1 && next >= 0x80 && next <= 0x8F) set(at, 0xD0), set(at + 1, next + 0x20);
    if (lead == 0xD1 && next == 0x91) set(at, 0xD0), set(at + 1, 0x81);  // ё
  }
}

struct Random {
  std::uint64_t state;
};

// splitmix64: small, fast, and the same sequence everywhere.
std::uint64_t next(Random& random) {
  std::uint64_t z = (random.state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// A number from 0 to n - 1.
std::size_t below(Random& random, std::size_t n) {
  return next(random) % n;
}

std::size_t between(Random& random, std::size_t low, std::size_t high) {
  return low + below(random, high - low + 1);
}

bool one_in(Random& random, std::size_t n) {
  return below(random, n) == 0;
}

// Lines go out in blocks of a few MiB; a line that would pass the size limit
// is not written, and the file is full.
struct Writer {
  std::FILE* file;
  std::string_view eol;
  std::uint64_t limit;
  std::uint64_t written = 0;
  bool full = false;
  std::string block{};
};

void flush_block(Writer& writer) {
  std::fwrite(writer.block.data(), 1, writer.block.size(), writer.file);
  writer.block.clear();
}

void put_line(Writer& writer, std::string_view line) {
  if (writer.full) return;
  if (writer.written + line.size() + writer.eol.size() > writer.limit) {
    writer.full = true;
    return;
  }
  writer.block.append(line);
  writer.block.append(writer.eol);
  writer.written += line.size() + writer.eol.size();
  if (writer.block.size() >= (std::size_t{4} << 20)) flush_block(writer);
}

// Sentences of words: capitals after a full stop, a comma now and then, so
// that "the" and "The" both occur often.
struct Prose {
  Random random;
  Vocabulary vocabulary = kEnglish;
  bool sentence_start = true;
  int sentence_words = 0;
};

void new_sentence(Prose& prose) {
  prose.sentence_start = true;
  prose.sentence_words = 0;
}

void end_sentence(Prose& prose, std::string& line) {
  const Vocabulary& words = prose.vocabulary;
  if (line.ends_with(words.comma)) line.resize(line.size() - words.comma.size());
  if (prose.sentence_words > 0) line += words.stop;
  new_sentence(prose);
}

void add_word(Prose& prose, std::string& line) {
  const Vocabulary& words = prose.vocabulary;
  if (!line.empty() && line.back() != ' ' && line.back() != '\t') line += words.space;
  std::string_view word =
      one_in(prose.random, 14) ? words.frequent : words.words[below(prose.random, words.count)];
  std::size_t at = line.size();
  line += word;
  if (prose.sentence_start) capitalize(line, at);
  prose.sentence_start = false;
  ++prose.sentence_words;
  if (prose.sentence_words >= 4 && one_in(prose.random, 9)) {
    end_sentence(prose, line);
  } else if (prose.sentence_words >= 3 && one_in(prose.random, 14)) {
    line += words.comma;
  }
}

// Adds words until the line is at least `width` characters long.
void fill_to(Prose& prose, std::string& line, std::size_t width) {
  std::size_t count = characters(line);
  while (count < width) {
    std::size_t before = line.size();
    add_word(prose, line);
    count += characters(std::string_view(line).substr(before));
  }
}

// Full lines are 66 characters or longer, more than gaplin's default 64 for
// a short line; the last line of a paragraph is at most 62.
void write_paragraph(Prose& prose, Writer& writer, std::string& line) {
  std::size_t lines = between(prose.random, 2, 9);
  for (std::size_t i = 0; i < lines; ++i) {
    line.clear();
    if (i == 0 && one_in(prose.random, 4)) line.append(between(prose.random, 2, 5), ' ');
    fill_to(prose, line, between(prose.random, 66, 78));
    put_line(writer, line);
  }
  line.clear();
  fill_to(prose, line, between(prose.random, 8, 50));
  end_sentence(prose, line);
  put_line(writer, line);
}

// A heading that begins with a start string, now and then indented by two
// spaces (cuegap compares trimmed lines).
void write_heading(Prose& prose, Writer& writer, std::string& line) {
  line.clear();
  if (one_in(prose.random, 5)) line += "  ";
  line += kCues[below(prose.random, std::size(kCues))];
  if (line.back() == ':') {
    fill_to(prose, line, characters(line) + between(prose.random, 20, 50));
    end_sentence(prose, line);
  } else {
    line += ' ';
    line += std::to_string(between(prose.random, 1, 40));
    if (one_in(prose.random, 2))
      fill_to(prose, line, characters(line) + between(prose.random, 8, 30));
  }
  new_sentence(prose);
  put_line(writer, line);
}

// Lines indented by 8 to 12 spaces, past margap's default column.
void write_indented(Prose& prose, Writer& writer, std::string& line) {
  std::size_t lines = between(prose.random, 1, 4);
  for (std::size_t i = 0; i < lines; ++i) {
    line.assign(between(prose.random, 8, 12), ' ');
    fill_to(prose, line, characters(line) + between(prose.random, 15, 50));
    put_line(writer, line);
  }
  new_sentence(prose);
}

// Lines indented by one or two tabs. Tabs stand at line starts only, where
// the tab stops of expand -t8 and a fixed width of eight spaces agree.
void write_tabbed(Prose& prose, Writer& writer, std::string& line) {
  std::size_t lines = between(prose.random, 1, 5);
  for (std::size_t i = 0; i < lines; ++i) {
    line.assign(between(prose.random, 1, 2), '\t');
    fill_to(prose, line, characters(line) + between(prose.random, 15, 60));
    put_line(writer, line);
  }
  new_sentence(prose);
}

enum class Language { kInEnglish, kInRussian, kInChinese };

// In Russian, the paragraphs are in Russian, one in five in German; the
// headings keep cuegap's start strings in every language.
void write_prose(Random random, Writer& writer, Language language = Language::kInEnglish) {
  Prose prose{random};
  if (language == Language::kInChinese) prose.vocabulary = kChinese;
  std::string line;
  while (!writer.full) {
    if (language == Language::kInRussian)
      prose.vocabulary = one_in(prose.random, 5) ? kGerman : kRussian;
    std::size_t kind = below(prose.random, 20);
    if (kind < 2) {
      write_heading(prose, writer, line);
    } else if (kind < 4) {
      write_indented(prose, writer, line);
    } else if (kind < 6) {
      write_tabbed(prose, writer, line);
    } else {
      write_paragraph(prose, writer, line);
    }
    // Half the blocks are followed by a blank line already, a few of them
    // holding spaces only.
    if (one_in(prose.random, 2)) put_line(writer, one_in(prose.random, 10) ? "   " : "");
  }
}

// Whole paragraphs on one line each, as word processors export them, far
// longer than the 25000-byte line buffer; some begin with spaces or a tab.
void write_long_lines(Random random, Writer& writer) {
  Prose prose{random};
  std::string line;
  while (!writer.full) {
    line.clear();
    std::size_t start = below(prose.random, 4);
    if (start == 0) line.append(8, ' ');
    if (start == 1) line += '\t';
    fill_to(prose, line, between(prose.random, 50'000, 2'000'000));
    end_sentence(prose, line);
    std::uint64_t room = writer.limit - writer.written;
    if (line.size() + writer.eol.size() > room && room > 1'000 + writer.eol.size()) {
      line.resize(room - writer.eol.size());  // the last line fills the file
    }
    put_line(writer, line);
    if (one_in(prose.random, 3)) put_line(writer, "");
  }
}

// The worst case of a 255-byte find string of 254 'a' and a 'b': every run of
// 'a' holds 253 of them before its 'b', so the string almost matches at every
// byte and a scan for its first or its last byte skips nothing. Every 64th run
// has 254 'a' and is a real occurrence. Lines hold 60 runs, about 15 kB.
void write_swapsy_worst(Writer& writer) {
  std::string line;
  std::uint64_t run = 0;
  while (!writer.full) {
    line.clear();
    for (int i = 0; i < 60; ++i, ++run) {
      line.append(run % 64 == 63 ? 254 : 253, 'a');
      line += 'b';
    }
    put_line(writer, line);
  }
}

// Short lines as in mail, lists and verse: stanzas of two to eight lines of
// one to five words, a blank line after each; one stanza in six indented by
// two to ten spaces, one in twenty headed by a start string.
void write_short_lines(Random random, Writer& writer) {
  Prose prose{random};
  std::string line;
  while (!writer.full) {
    std::size_t indent = one_in(prose.random, 6) ? between(prose.random, 2, 10) : 0;
    if (one_in(prose.random, 20)) {
      line = kCues[below(prose.random, std::size(kCues))];
      put_line(writer, line);
    }
    std::size_t lines = between(prose.random, 2, 8);
    for (std::size_t i = 0; i < lines; ++i) {
      line.assign(indent, ' ');
      new_sentence(prose);
      std::size_t words = between(prose.random, 1, 5);
      for (std::size_t k = 0; k < words; ++k) add_word(prose, line);
      if (line.ends_with(',')) line.pop_back();
      put_line(writer, line);
    }
    put_line(writer, "");
  }
}

// Tab-separated values as spreadsheets export them: ten fields a line of
// words, whole and decimal numbers, dates and now and then nothing.
void write_tsv(Random random, Writer& writer) {
  std::string line;
  while (!writer.full) {
    line.clear();
    for (int field = 0; field < 10; ++field) {
      if (field > 0) line += '\t';
      switch (below(random, 6)) {
        case 0:
        case 1:
          line += kWords[below(random, std::size(kWords))];
          break;
        case 2:
          line += std::to_string(below(random, 100000));
          break;
        case 3:
          line +=
              std::to_string(below(random, 10000)) + "." + std::to_string(below(random, 90) + 10);
          break;
        case 4:
          line += "20" + std::to_string(between(random, 10, 39)) + "-0" +
                  std::to_string(between(random, 1, 9)) + "-" +
                  std::to_string(between(random, 10, 28));
          break;
        default:
          if (!one_in(random, 3)) line += kWords[below(random, std::size(kWords))];
      }
    }
    put_line(writer, line);
  }
}

// White-heavy text: runs of blank lines and of lines that hold blanks and
// tabs alone, between short lines of a few words indented by tabs.
void write_white(Random random, Writer& writer) {
  Prose prose{random};
  std::string line;
  while (!writer.full) {
    for (std::size_t n = below(prose.random, 6); n > 0; --n) put_line(writer, "");
    for (std::size_t n = below(prose.random, 5); n > 0; --n) {
      line.clear();
      for (std::size_t k = between(prose.random, 1, 24); k > 0; --k)
        line += one_in(prose.random, 3) ? '\t' : ' ';
      put_line(writer, line);
    }
    for (std::size_t n = below(prose.random, 3); n > 0; --n) {
      line.assign(below(prose.random, 3), '\t');
      new_sentence(prose);
      for (std::size_t k = between(prose.random, 1, 6); k > 0; --k) add_word(prose, line);
      if (one_in(prose.random, 2)) line.append(below(prose.random, 4), ' ');
      put_line(writer, line);
    }
  }
}

// Random bytes, `limit` of them: no lines, every byte as likely.
void write_random(Random random, Writer& writer) {
  while (writer.written < writer.limit) {
    const std::uint64_t word = next(random);
    const std::uint64_t n = writer.limit - writer.written < 8 ? writer.limit - writer.written : 8;
    for (std::uint64_t k = 0; k < n; ++k) writer.block += static_cast<char>(word >> 8 * k);
    writer.written += n;
    if (writer.block.size() >= (std::size_t{4} << 20)) flush_block(writer);
  }
}

template <std::size_t kCount>
void write_cues(std::FILE* file, const char* comment, const std::string_view (&cues)[kCount]) {
  std::fputs(comment, file);
  for (std::string_view cue : cues) {
    std::fwrite(cue.data(), 1, cue.size(), file);
    std::fputc('\n', file);
  }
}

int usage() {
  std::fputs(
      "usage: make_corpus prose|prose-crlf|long-lines|swapsy-worst|short-lines|utf8|cjk|tsv|"
      "white|random BYTES SEED FILE\n"
      "       make_corpus cues|common-cues FILE\n",
      stderr);
  return 2;
}

std::FILE* open_output(const char* name) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) std::fprintf(stderr, "make_corpus: cannot create %s\n", name);
  return file;
}

int close_output(std::FILE* file, const char* name) {
  if (std::ferror(file) != 0 || std::fclose(file) != 0) {
    std::fprintf(stderr, "make_corpus: cannot write %s\n", name);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 &&
      (std::strcmp(argv[1], "cues") == 0 || std::strcmp(argv[1], "common-cues") == 0)) {
    std::FILE* file = open_output(argv[2]);
    if (file == nullptr) return 1;
    if (std::strcmp(argv[1], "cues") == 0)
      write_cues(file, "REM start strings of the benchmark's headings\n", kCues);
    else
      write_cues(file, "REM common words and phrases that begin many lines\n", kCommonCues);
    return close_output(file, argv[2]);
  }
  if (argc != 5) return usage();
  std::string_view kind = argv[1];
  char* end = nullptr;
  std::uint64_t bytes = std::strtoull(argv[2], &end, 10);
  if (*end != '\0' || bytes == 0) return usage();
  Random random{std::strtoull(argv[3], &end, 10)};
  if (*end != '\0') return usage();
  bool known = kind == "prose" || kind == "prose-crlf" || kind == "long-lines" ||
               kind == "swapsy-worst" || kind == "short-lines" || kind == "utf8" || kind == "cjk" ||
               kind == "tsv" || kind == "white" || kind == "random";
  if (!known) return usage();

  std::FILE* file = open_output(argv[4]);
  if (file == nullptr) return 1;
  bool crlf = kind == "prose-crlf" || kind == "short-lines";
  Writer writer{.file = file, .eol = crlf ? "\r\n" : "\n", .limit = bytes};
  if (kind == "prose" || kind == "prose-crlf") write_prose(random, writer);
  if (kind == "long-lines") write_long_lines(random, writer);
  if (kind == "swapsy-worst") write_swapsy_worst(writer);
  if (kind == "short-lines") write_short_lines(random, writer);
  if (kind == "utf8") write_prose(random, writer, Language::kInRussian);
  if (kind == "cjk") write_prose(random, writer, Language::kInChinese);
  if (kind == "tsv") write_tsv(random, writer);
  if (kind == "white") write_white(random, writer);
  if (kind == "random") write_random(random, writer);
  flush_block(writer);
  return close_output(file, argv[4]);
}
