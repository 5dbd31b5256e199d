// What the libFuzzer targets share. A program adds two small files: NAME_walk.cpp
// calls fuzz_walk with its settings and switch table, and NAME_transform.cpp
// draws its settings, calls run_in_memory with its transformation and checks
// properties of the output, and the output itself against a reference that
// follows the program's rule the plain way. A failed check aborts, and
// libFuzzer keeps the input that caused it.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/fail.h"
#include "frame/program.h"
#include "frame/run.h"
#include "frame/separate.h"
#include "frame/settings.h"
#include "frame/stream.h"
#include "frame/switches.h"
#include "frame/walk.h"

// The fuzz targets' fail() (fuzz.cpp), which stands in for the frame's: it
// calls this hook, which must not return (it jumps back into the target),
// and aborts when none is set.
extern void (*fail_hook)(int status);

// fuzz.cpp also stands in for the frame's console, which it keeps on the
// null device whatever the walk finds.

// Prints what went wrong on standard error and aborts.
[[noreturn]] void fuzz_fault(const char* what);

inline void require(bool holds, const char* what) {
  if (!holds) fuzz_fault(what);
}

// ---- The argument walk -------------------------------------------------------

// An argument list made from fuzz bytes: a program name, then the pieces
// between zero bytes. Every argument sits in a heap block of exactly its
// length plus one and the list in a block of argc + 1 pointers, so that
// AddressSanitizer catches a read past either.
class Arguments {
 public:
  Arguments(const std::uint8_t* data, std::size_t size);
  ~Arguments();
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  int argc() const { return static_cast<int>(original_.size()); }
  char** argv() const { return argv_; }
  // The walk reads its arguments and never writes them.
  bool unchanged() const;

 private:
  std::vector<std::string> original_;
  char** argv_;
};

// After a walk that returned: the record is complete. There is an input name or
// pipe mode, an output name or quiet pipe mode, every ranged number lies in
// its range and every text value fits its field.
void require_complete(const Settings& settings, std::span<const Switch> switches);

// The statuses with which the walk of `program` may end the process.
bool is_walk_status(const Program& program, int status, std::initializer_list<int> own_statuses);

namespace fuzz_detail {
inline std::jmp_buf walk_end;
inline volatile int walk_status = 0;
[[noreturn]] inline void end_walk(int status) {
  walk_status = status;
  std::longjmp(walk_end, 1);
}
}  // namespace fuzz_detail

// What a walk target runs after the walk, for a program that completes or
// checks its record there; the default does nothing.
struct NothingAfterWalk {
  template <class ProgramSettings>
  void operator()(ProgramSettings&) const {}
};

// Walks the argument list in `data` with the program's switch table, then
// runs `after` on the record as main does next. Both either return with a
// complete record or end the process through fail(), which here jumps back
// with the status. The jump skips the frames in between, so nothing on the
// way from the walk to fail() may own memory or have a destructor: a
// program's switch handler neither. `own_statuses` are further statuses that
// the program's own handlers and checks end the walk with.
template <class ProgramSettings, class Table, class After = NothingAfterWalk>
void fuzz_walk(const std::uint8_t* data, std::size_t size, const Program& program, Table table,
               std::initializer_list<int> own_statuses = {}, After after = {}) {
  Arguments arguments(data, size);
  // On the heap: the walk changes the record, and after the jump only memory,
  // not an automatic variable, is sure to hold what it wrote.
  auto settings = std::make_unique<ProgramSettings>();
  const auto switches = table(*settings);

  fail_hook = fuzz_detail::end_walk;
  if (setjmp(fuzz_detail::walk_end) == 0) {
    parse_arguments(arguments.argc(), arguments.argv(), program, switches, settings->frame);
    after(*settings);
    fail_hook = nullptr;
    require_complete(settings->frame, switches);
  } else {
    fail_hook = nullptr;
    require(is_walk_status(program, fuzz_detail::walk_status, own_statuses),
            "the walk ended with a status that is not in the program's table");
  }
  require(arguments.unchanged(), "the walk wrote into its arguments");
  std::free(settings->frame.input);
  std::free(settings->frame.output);
}

// ---- A transformation over memory streams ------------------------------------

// Input bytes for a transformation and what the line reader gets from them.
struct Text {
  std::string bytes;       // as stored
  bool text_mode = false;  // read as standard input is
  std::string delivered;   // in text mode: cut at the first byte 26, every byte 13 dropped
};

// Draws text mode and, now and then, a long run of one byte put into the
// text, so that lines outgrow every buffer size and cross the streams' blocks,
// often ending right at a block's end; the rest of the data is the text.
// Draw the program's own settings first.
Text draw_text(FuzzedDataProvider& draw);

// A newly made Run in storage kept for the whole process: its stream blocks
// are large, and allocating them for every input costs more than the run.
Run* fresh_run();

// Runs `transform(run)` with `text` on a memory input and returns what it
// wrote, flushed, with buffer_size in the settings. A transformation cannot
// fail: ending the run, or a read error, is a fault.
template <class Transform>
std::string run_in_memory(const Program& program, const Text& text, int buffer_size,
                          Transform transform) {
  Settings settings;
  settings.quiet = true;
  settings.buffer_size = static_cast<std::int16_t>(buffer_size);

  Run* run = fresh_run();
  run->program = &program;
  run->settings = &settings;
  std::string out;
  attach_memory_input(run->in, text.bytes.data(), text.bytes.size(), text.text_mode);
  attach_memory_output(run->out, out);

  fail_hook = [](int) { fuzz_fault("the transformation ended the run"); };
  transform(*run);
  flush(run->out);
  fail_hook = nullptr;
  require(run->in.error == 0, "a memory input reported a read error");
  require(!run->out.failed, "a memory output reported a failed write");
  return out;
}

// True when `out` is `in` with exactly `pairs` CR LF pairs put in somewhere:
// taking the right `pairs` pairs out of `out` gives `in` back byte for byte.
bool is_input_with_pairs(std::string_view in, std::string_view out, std::int64_t pairs);

// For a separator whose `out` holds `pairs` pairs put into `in`: true when
// one of them can only be read as standing after the last line. A pair that
// is put in goes before a line that is not blank, so neither at the end nor
// before a line that is just CR LF, and then no reading of `out` ends with it.
bool has_pair_after_last_line(std::string_view in, std::string_view out, std::int64_t pairs);

// ---- References, taken line by line as the programs' rules are worded ---------

// The pieces of `text` under the line limit `limit`:
// each up to and including a line feed, at most limit - 1 bytes.
std::vector<std::string_view> line_pieces(std::string_view text, std::size_t limit);

// The lines of `text`, each whole, up to and including its line feed.
std::vector<std::string_view> whole_lines(std::string_view text);

// What a program judges of a line: its bytes before the first zero byte.
std::string_view judged_text(std::string_view piece);

// Every byte white: a blank line, the empty one included.
bool is_all_white(std::string_view text);

// A text with its white bytes removed from both ends, or from its end alone.
std::string_view trimmed(std::string_view text);
std::string_view trimmed_at_end(std::string_view text);

struct Separated {
  std::string out;
  std::int64_t inserted = 0;
};

// The separation rule as the frame ships it, separate_lines_plainly, over
// `text` as delivered, with `ends_block(judged text)` as the program's test.
template <class EndsBlock>
Separated separate_plainly(std::string_view text, EndsBlock ends_block) {
  // Stream blocks are too large to make for every input.
  static InStream in;
  static OutStream out;
  Separated result;
  attach_memory_input(in, text.data(), text.size(), false);
  attach_memory_output(out, result.out);
  result.inserted = separate_lines_plainly(in, out, [&](const char* judged, std::size_t length) {
    return ends_block(std::string_view(judged, length));
  });
  flush(out);
  return result;
}

// Checks a separator's output against the reference and the pair property:
// `out` is `text` with exactly `inserted` pairs put in, none after the last line.
void require_separated(const Text& text, const std::string& out, std::int64_t inserted,
                       const Separated& expected);
