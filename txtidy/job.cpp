// Every FILE's output goes through one sink. In filter mode it writes it to
// standard output. In place and with --check it first holds it against the
// original, read again at the same offset: as long as the two agree nothing
// is written, so that a file that would not change is never touched and
// --check writes nothing at all. At the first difference --check stops the
// input, and in place the temporary file is made, the agreeing part copied
// into it from the original and the rest written on.
//
// The transformations and the frame's streams cannot fail a write: the sink
// records the first failure of the FILE, ends its input there, and the loop
// reports it after the transformation has returned, with every resource of
// the FILE released, and goes on with the next FILE.
#include "txtidy/job.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/platform.h"
#include "txtidy/files.h"
#include "txtidy/options.h"

namespace {

struct Job {
  const TidySettings* settings = nullptr;
  const char* name = nullptr;  // as given
  Run* run = nullptr;
  bool compare = false;                         // in place or --check
  int original = -1;                            // read again for the comparison
  const std::string* original_bytes = nullptr;  // or, for standard input, these
  std::uint64_t offset = 0;                     // of the next output byte
  bool differs = false;
  int out = -1;                  // standard output, or the temporary file once there is one
  const char* target = nullptr;  // the file rewritten, its links followed
  FileFacts facts;
  TempFile temp;
  int error = 0;               // the first failure: the system's code,
  const char* step = nullptr;  // and what failed, when it was no read or write
  bool output_failed = false;  // a write to standard output failed
  std::int64_t pairs = 0;      // CR bytes written, for brkmul's count
};

FileFacts standard_output_facts;
bool standard_output_known = false;

// The progress line: on standard error, when it is a terminal or --progress
// asks for it, once the run has taken a second; redrawn at most ten times a
// second, cleared at the end.
struct ProgressLine {
  bool wanted = false;
  std::chrono::steady_clock::time_point start, drawn;
  int files = 0, files_done = 0;
  std::uint64_t bytes = 0, bytes_done = 0;  // of the named files, and of those done
  std::size_t shown = 0;                    // the width of the line on the screen
};
ProgressLine progress;
constexpr std::chrono::milliseconds kProgressDelay{1000}, kProgressInterval{100};

void print_size(char* to, std::size_t room, std::uint64_t bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  while (value >= 1024 && unit < 4) value /= 1024, ++unit;
  std::snprintf(to, room, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
}

void draw_progress(int fd) {
  if (!progress.wanted) return;
  auto now = std::chrono::steady_clock::now();
  if (now - progress.start < kProgressDelay || now - progress.drawn < kProgressInterval) return;
  progress.drawn = now;
  char done[32], total[32], line[128];
  print_size(done, sizeof done, progress.bytes_done + (fd >= 0 ? read_position(fd) : 0));
  print_size(total, sizeof total, progress.bytes);
  int n = std::snprintf(line, sizeof line, "%d/%d files, %s of %s", progress.files_done,
                        progress.files, done, total);
  std::size_t width = static_cast<std::size_t>(n);
  std::fprintf(stderr, "\r%s%*s", line,
               static_cast<int>(progress.shown > width ? progress.shown - width : 0), "");
  std::fflush(stderr);
  progress.shown = std::max(progress.shown, width);
}

// Reading and writing beside the transformation: a block at a time.
char spare[kBlockSize];

void stop_input(Job& job) {
  job.run->in.at_end = true;
}

void record(Job& job, int error, const char* step) {
  if (job.error != 0) return;
  job.error = error;
  job.step = step;
  stop_input(job);
}

bool write_all(Job& job, int fd, const char* bytes, std::size_t n) {
  while (n > 0) {
    int error = 0;
    long put = write_bytes(fd, bytes, n, error);
    if (put < 0) {
      if (fd == kStandardOutput) {
        if (is_broken_pipe(error)) pass_broken_pipe();
        job.output_failed = true;
      }
      record(job, error, nullptr);
      return false;
    }
    bytes += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

// How many of the n bytes agree with the original from job.offset on.
std::size_t agreeing(Job& job, const char* bytes, std::size_t n) {
  if (job.original_bytes != nullptr) {
    const std::string& original = *job.original_bytes;
    std::size_t have = job.offset < original.size() ? original.size() - job.offset : 0;
    std::size_t k = std::min(n, have);
    auto same = std::mismatch(bytes, bytes + k, original.data() + job.offset).first;
    return static_cast<std::size_t>(same - bytes);
  }
  std::size_t done = 0;
  while (done < n) {
    int error = 0;
    long got = read_at(job.original, spare, n - done, job.offset + done, error);
    if (got < 0) {
      record(job, error, nullptr);
      return done;
    }
    if (got == 0) return done;
    auto want = static_cast<std::size_t>(got);
    if (std::memcmp(spare, bytes + done, want) != 0)
      return done + static_cast<std::size_t>(
                        std::mismatch(spare, spare + want, bytes + done).first - spare);
    done += want;
  }
  return done;
}

// The output parts from the original at job.offset: --check has its answer;
// in place the temporary file takes what agreed so far.
void begin_difference(Job& job) {
  job.differs = true;
  if (job.settings->mode == Mode::kCheck) {
    stop_input(job);
    return;
  }
  int error = 0;
  const char* step = nullptr;
  if (!create_temp(job.target, job.facts, job.temp, error, step)) {
    record(job, error, step);
    return;
  }
  job.out = job.temp.fd;
  for (std::uint64_t at = 0; at < job.offset;) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, job.offset - at));
    long got = read_at(job.original, spare, want, at, error);
    if (got <= 0) {
      record(job, got < 0 ? error : EIO, nullptr);
      return;
    }
    if (!write_all(job, job.out, spare, static_cast<std::size_t>(got))) return;
    at += static_cast<std::uint64_t>(got);
  }
}

void take_output(void* owner, const char* bytes, std::size_t n) {
  Job& job = *static_cast<Job*>(owner);
  draw_progress(job.original);
  if (job.error != 0) return;
  if (job.settings->command->counts_pairs_written && job.settings->verbose)
    job.pairs += std::count(bytes, bytes + n, '\r');
  if (job.compare && !job.differs) {
    std::size_t same = agreeing(job, bytes, n);
    if (job.error != 0) return;
    if (same == n) {
      job.offset += n;
      return;
    }
    begin_difference(job);
    if (job.error != 0 || job.settings->mode == Mode::kCheck) return;
  }
  if (write_all(job, job.out, bytes, n)) job.offset += n;
}

// An output that agreed to its end may still be shorter than the original.
void check_end(Job& job) {
  if (!job.compare || job.differs || job.error != 0) return;
  int error = 0;
  char byte;
  long got = job.original_bytes != nullptr ? job.offset < job.original_bytes->size()
                                           : read_at(job.original, &byte, 1, job.offset, error);
  if (got < 0) record(job, error, nullptr);
  if (got > 0) begin_difference(job);
}

void clear_progress_for_text() {
  if (progress.shown == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(progress.shown), "");
  progress.shown = 0;
  progress.drawn = {};
}

void print_count(const Job& job, std::int64_t count) {
  clear_progress_for_text();
  const Command& command = *job.settings->command;
  if (command.counts_pairs_written) count = job.pairs;
  std::fprintf(stderr, "%s: %" PRId64 " %s\n", job.name, count,
               count == 1 ? command.count_one : command.count_many);
}

void report(const Job& job) {
  const char* text = error_text(job.error);
  clear_progress_for_text();
  if (job.output_failed)
    say(*job.settings, "write error: %s", text);
  else if (job.step != nullptr)
    say(*job.settings, "%s: %s: %s", job.name, job.step, text);
  else
    say(*job.settings, "%s: %s", job.name, text);
}

// Reads all of standard input, which --check compares with the output.
bool read_standard_input(Job& job, std::string& bytes) {
  for (;;) {
    int error = 0;
    long got = read_bytes(kStandardInput, spare, sizeof spare, error);
    if (got < 0) {
      job.error = error;
      return false;
    }
    if (got == 0) return true;
    bytes.append(spare, static_cast<std::size_t>(got));
  }
}

void reset_input(InStream& in, int fd) {
  in.fd = fd;
  in.memory = nullptr;
  in.memory_left = 0;
  in.text_mode = false;
  in.at_end = false;
  in.error = 0;
  in.pos = in.end = 0;
}

// Opens the FILE and tells whether it may be rewritten or checked; false with
// the FILE reported.
bool open_file(Job& job, bool standard_input) {
  const TidySettings& settings = *job.settings;
  int error = 0;
  if (standard_input) {
    job.original = kStandardInput;
  } else {
    job.original = open_original(job.name, settings.mode != Mode::kFilter, error);
    if (job.original < 0) {
      clear_progress_for_text();
      say(settings, "%s: %s", job.name, error_text(error));
      return false;
    }
  }
  if (!read_facts(job.original, job.facts, error)) {
    clear_progress_for_text();
    say(settings, "%s: %s", job.name, error_text(error));
    return false;
  }
  if (settings.mode == Mode::kFilter) {
    if (standard_output_known && job.facts.regular && standard_output_facts.regular &&
        job.facts.device == standard_output_facts.device &&
        job.facts.node == standard_output_facts.node) {
      clear_progress_for_text();
      say(settings, "%s: input file is output", job.name);
      return false;
    }
    return true;
  }
  if (settings.mode == Mode::kCheck && standard_input) return true;
  if (standard_input || !job.facts.regular) {
    clear_progress_for_text();
    say(settings, "%s: not a regular file", job.name);
    return false;
  }
  if (settings.mode == Mode::kInPlace && job.facts.links > 1 && !settings.break_links) {
    clear_progress_for_text();
    say(settings, "%s: has %" PRIu64 " hard links; left alone (--break-links rewrites it)",
        job.name, job.facts.links);
    return false;
  }
  return true;
}

void close_file(Job& job, bool standard_input) {
  if (!standard_input && job.original >= 0) close_original(job.original);
  job.original = -1;
}

// The rewritten file in the original's place, with its backup.
bool put_in_place(Job& job) {
  const TidySettings& settings = *job.settings;
  int error = 0;
  const char* step = nullptr;
  std::string backup;
  if (settings.backup_suffix != nullptr) backup = std::string(job.target) + settings.backup_suffix;
  if (finish_temp(job.temp, job.facts, settings.keep_date, settings.sync, error, step) &&
      replace_original(job.temp, job.target, backup.empty() ? nullptr : backup.c_str(), error,
                       step))
    return true;
  record(job, error, step);
  return false;
}

FileResult tidy_one(const TidySettings& settings, const char* name) {
  static Run run;  // its stream blocks are too large for the stack
  Job job;
  job.settings = &settings;
  job.name = name;
  job.run = &run;
  job.compare = settings.mode != Mode::kFilter;
  job.out = kStandardOutput;
  const bool standard_input = std::strcmp(name, "-") == 0;
  if (!open_file(job, standard_input)) {
    close_file(job, standard_input);
    return FileResult::kFailed;
  }

  std::string held;  // standard input under --check
  char* target = nullptr;
  int error = 0;
  if (job.compare && standard_input) {
    if (!read_standard_input(job, held)) {
      report(job);
      return FileResult::kFailed;
    }
    job.original_bytes = &held;
  } else if (settings.mode == Mode::kInPlace) {
    target = resolve_links(name, error);
    if (target == nullptr) {
      clear_progress_for_text();
      say(settings, "%s: %s", name, error_text(error));
      close_file(job, standard_input);
      return FileResult::kFailed;
    }
    job.target = target;
  }

  reset_input(run.in, job.original);
  if (job.original_bytes != nullptr) attach_memory_input(run.in, held.data(), held.size(), false);
  attach_sink_output(run.out, {take_output, &job});
  std::int64_t count = settings.command->transform(run, settings);
  flush(run.out);
  if (job.error == 0 && run.in.error != 0) record(job, run.in.error, nullptr);
  check_end(job);
  // Closed first: Windows renames no file over one that is open.
  close_file(job, standard_input);
  if (job.error == 0 && settings.mode == Mode::kInPlace && job.differs) put_in_place(job);
  discard_temp(job.temp);
  std::free(target);
  if (job.error != 0) {
    report(job);
    return job.output_failed ? FileResult::kStop : FileResult::kFailed;
  }
  if (settings.verbose) print_count(job, count);
  if (settings.mode == Mode::kCheck && job.differs) {
    clear_progress_for_text();
    if (!settings.quiet) std::printf("%s\n", name);
    return FileResult::kWouldChange;
  }
  return FileResult::kDone;
}

}  // namespace

void start_files(const TidySettings& settings, char** names, int count) {
  int error = 0;
  standard_output_known = read_facts(kStandardOutput, standard_output_facts, error);
  progress.wanted =
      !settings.quiet && (settings.progress == Progress::kOn ||
                          (settings.progress == Progress::kAuto && is_terminal(kStandardError)));
  if (!progress.wanted) return;
  progress.start = std::chrono::steady_clock::now();
  progress.files = count;
  for (int i = 0; i < count; ++i)
    if (std::strcmp(names[i], "-") != 0) progress.bytes += file_size(names[i]);
}

void end_files() {
  if (progress.shown == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(progress.shown), "");
  std::fflush(stderr);
}

FileResult tidy_file(const TidySettings& settings, const char* name) {
  FileResult result = tidy_one(settings, name);
  ++progress.files_done;
  if (std::strcmp(name, "-") != 0) progress.bytes_done += file_size(name);
  draw_progress(-1);
  return result;
}
