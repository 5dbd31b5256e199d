#include "fuzz/fuzz.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "frame/blank.h"
#include "frame/console.h"

// The walk prints usage screens and range messages on standard output by the
// million; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  return 0;
}

void (*fail_hook)(int status) = nullptr;

void fail(int status) {
  if (fail_hook != nullptr) fail_hook(status);
  fuzz_fault("the process ended outside a walk or a run");
}

// The console stays on standard output, the null device: a walk in pipe mode
// would send it to standard error, where libFuzzer reports.
std::FILE* console() {
  return stdout;
}

void send_console_to_standard_error() {}

void fuzz_fault(const char* what) {
  std::fflush(stdout);
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

Arguments::Arguments(const std::uint8_t* data, std::size_t size) {
  original_.emplace_back("fuzz");
  const char* bytes = reinterpret_cast<const char*>(data);
  const char* end = bytes + size;
  while (bytes < end) {
    const char* zero = static_cast<const char*>(std::memchr(bytes, '\0', end - bytes));
    original_.emplace_back(bytes, zero != nullptr ? zero : end);
    if (zero == nullptr) break;
    bytes = zero + 1;
  }
  argv_ = new char*[original_.size() + 1];
  for (std::size_t i = 0; i < original_.size(); ++i) {
    argv_[i] = static_cast<char*>(std::malloc(original_[i].size() + 1));
    std::memcpy(argv_[i], original_[i].c_str(), original_[i].size() + 1);
  }
  argv_[original_.size()] = nullptr;
}

Arguments::~Arguments() {
  for (std::size_t i = 0; i < original_.size(); ++i) std::free(argv_[i]);
  delete[] argv_;
}

bool Arguments::unchanged() const {
  for (std::size_t i = 0; i < original_.size(); ++i)
    if (std::memcmp(argv_[i], original_[i].c_str(), original_[i].size() + 1) != 0) return false;
  return argv_[original_.size()] == nullptr;
}

void require_complete(const Settings& settings, std::span<const Switch> switches) {
  require(settings.input != nullptr || settings.pipe, "no input name outside pipe mode");
  require(settings.output != nullptr || (settings.pipe && settings.quiet),
          "no output name, and not quiet pipe mode");
  for (const Switch& entry : switches) {
    const auto* number = std::get_if<NumberSwitch>(&entry.kind);
    if (number != nullptr && number->rule->message != nullptr) {
      int value = *number->number;
      require(value >= number->rule->low && value <= number->rule->high,
              "a switch number outside its range after the walk");
    }
    if (const auto* text = std::get_if<TextSwitch>(&entry.kind))
      require(strnlen(text->field.data(), text->field.size()) < text->field.size(),
              "a text value without its terminator in its field");
  }
}

bool is_walk_status(const Program& program, int status, std::initializer_list<int> own_statuses) {
  const Statuses& s = program.status;
  for (int allowed : {int{kOk}, int{s.out_of_range}, int{s.bad_letter}, int{s.third_name},
                      int{s.no_input_name}, int{s.no_output_name_memory}, int{kNameMemory}})
    if (status == allowed) return true;
  return std::find(own_statuses.begin(), own_statuses.end(), status) != own_statuses.end();
}

Run* fresh_run() {
  alignas(Run) static unsigned char storage[sizeof(Run)];
  return new (storage) Run;
}

Text draw_text(FuzzedDataProvider& draw) {
  Text text;
  text.text_mode = draw.ConsumeBool();
  const auto kind = draw.ConsumeIntegral<std::uint8_t>();
  bool stretch = kind >= 224;
  // Half the stretches end within three bytes of the end of the first or the
  // second input block, where a line end or an occurrence is cut in two.
  bool at_block_end = kind >= 240;
  std::size_t length = 0, at = 0;
  char byte = 0;
  if (stretch) {
    length = draw.ConsumeIntegralInRange<std::size_t>(1, 2 * kBlockSize + 4096);
    byte = draw.ConsumeIntegral<char>();
    at = draw.ConsumeIntegral<std::uint16_t>();
  }
  text.bytes = draw.ConsumeRemainingBytesAsString();
  if (stretch) {
    at %= text.bytes.size() + 1;
    std::size_t end = (length % 2 + 1) * kBlockSize + length / 2 % 7 - 3;
    if (at_block_end && end > at) length = end - at;
    text.bytes.insert(at, length, byte);
  }

  text.delivered = text.bytes;
  if (text.text_mode) {
    std::size_t eof_mark = text.delivered.find('\x1a');
    if (eof_mark != std::string::npos) text.delivered.resize(eof_mark);
    std::erase(text.delivered, '\r');
  }
  return text;
}

namespace {

// The first CR LF pair in `out` at or after `from`, or out.size().
std::size_t next_pair(std::string_view out, std::size_t from) {
  std::size_t cr = out.find('\r', from);
  while (cr != std::string_view::npos && cr + 1 < out.size() && out[cr + 1] != '\n')
    cr = out.find('\r', cr + 1);
  return cr == std::string_view::npos || cr + 1 >= out.size() ? out.size() : cr;
}

bool matches_at(std::string_view in, std::size_t j, std::string_view bytes) {
  return j <= in.size() && in.substr(j, bytes.size()) == bytes;
}

void add_state(std::vector<std::int64_t>& states, std::int64_t taken) {
  if (states.empty() || states.back() != taken) states.push_back(taken);
}

}  // namespace

bool is_input_with_pairs(std::string_view in, std::string_view out, std::int64_t pairs) {
  if (pairs < 0 || out.size() != in.size() + 2 * static_cast<std::size_t>(pairs)) return false;
  // Reading `out` from the left, the states at position i are the numbers of
  // pairs taken out so far, in ascending order; the state d stands before
  // in[i - 2d]. The CR LF pairs of `out` never overlap, so `out` is a row of
  // stretches without a pair, which every state must match byte for byte, and
  // pairs, which a state either matches or takes out. The states split only
  // where the input has a pair too, and stay few.
  std::vector<std::int64_t> states{0}, next;
  std::size_t i = 0;
  while (i < out.size()) {
    std::size_t pair = next_pair(out, i);
    if (pair > i) {
      std::string_view stretch = out.substr(i, pair - i);
      std::erase_if(states, [&](std::int64_t taken) {
        return !matches_at(in, i - 2 * static_cast<std::size_t>(taken), stretch);
      });
      i = pair;
    } else {
      next.clear();
      for (std::int64_t taken : states) {
        if (matches_at(in, i - 2 * static_cast<std::size_t>(taken), "\r\n")) add_state(next, taken);
        if (taken < pairs) add_state(next, taken + 1);
      }
      states.swap(next);
      i += 2;
    }
    if (states.empty()) return false;
  }
  return std::find(states.begin(), states.end(), pairs) != states.end();
}

bool has_pair_after_last_line(std::string_view in, std::string_view out, std::int64_t pairs) {
  return pairs > 0 && out.ends_with("\r\n") &&
         is_input_with_pairs(in, out.substr(0, out.size() - 2), pairs - 1);
}

std::vector<std::string_view> line_pieces(std::string_view text, std::size_t limit) {
  std::vector<std::string_view> pieces;
  const std::size_t most = limit - 1;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t lf = text.find('\n', at);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    if (end - at > most) end = at + most;
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

std::vector<std::string_view> whole_lines(std::string_view text) {
  return line_pieces(text, std::numeric_limits<std::size_t>::max());
}

std::string_view judged_text(std::string_view piece) {
  return piece.substr(0, piece.find('\0'));
}

bool is_all_white(std::string_view text) {
  return std::all_of(text.begin(), text.end(), is_white);
}

std::string_view trimmed_at_end(std::string_view text) {
  while (!text.empty() && is_white(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trimmed(std::string_view text) {
  text = trimmed_at_end(text);
  while (!text.empty() && is_white(text.front())) text.remove_prefix(1);
  return text;
}

void require_separated(const Text& text, const std::string& out, std::int64_t inserted,
                       const Separated& expected) {
  require(is_input_with_pairs(text.delivered, out, inserted),
          "the output is not the input with the reported pairs put in");
  require(!has_pair_after_last_line(text.delivered, out, inserted),
          "a pair was put in after the last line");
  require(inserted == expected.inserted, "the count differs from the line-by-line rule");
  require(out == expected.out, "the output differs from the line-by-line rule");
}
