// Rows for what the frame does alike in five programs: refused and failed
// opens, the same file under another name, failed reads and writes, and the
// edges of pipe mode. A table appends them with its program's texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/case.h"

struct FrameTexts {
  std::string banner;     // printed at the start of a run
  std::string usage;      // the usage screen
  std::string extension;  // of the derived output name
  int input_fails;        // the status for an input that cannot be opened or read
  bool usage_before_output_failure = true;
  std::vector<std::string> switches = {};  // that every run needs, such as a find string
  std::vector<FileBytes> files = {};       // that every run needs, such as a configuration
  int bad_letter = 255;                    // the status for an unknown switch letter
  // What a run makes of kDosText, a named in.txt; by default the same bytes.
  std::optional<std::string> dos_out = std::nullopt;
  // The console text of a run of in.txt into /dev/stdout, without -Q.
  std::string console_into_dev_stdout = {};
  // The message of an input that cannot be opened, when pipe mode forces quiet.
  std::string pipe_cannot_open_input = "Cannot open input file: nofile\n";
  // A line after which the program puts a pair, in a program that separates.
  std::string pending_line = {};
  // Arguments that begin with '/' but are none of the program's switches in
  // their form: on Linux, paths.
  std::vector<std::string> slash_paths = {};
};

// Lines with CR LF and a Ctrl-Z between them, which a named input keeps.
inline const std::string kDosText =
    "a\r\nb\x1a"
    "c\r\n";

std::vector<Case> frame_rows(const FrameTexts& texts);

// Rows for the standard streams, alike in all six programs: closed standard
// descriptors, standard output as the input or as the named output, a FIFO by
// two names, messages kept out of the data, a small stack, --help and
// --version; and the arguments that begin with '/' but are paths.
std::vector<Case> stream_rows(const FrameTexts& texts);

// A program's own rows followed by the frame's and the standard streams'.
std::vector<Case> with_frame_rows(std::vector<Case> rows, const FrameTexts& texts);

// A program's own rows followed by the standard streams' alone.
std::vector<Case> with_stream_rows(std::vector<Case> rows, const FrameTexts& texts);
