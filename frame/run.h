// The run frame: from a completed settings record to the exit status.
#pragma once

#include <cstddef>

#include "frame/platform.h"
#include "frame/program.h"
#include "frame/settings.h"
#include "frame/stream.h"

struct Run {
  const Program* program = nullptr;
  Settings* settings = nullptr;
  InStream in;
  OutStream out;

  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
};

// The banner unless quiet, then check_names.
void start_run(const Program& program, const Settings& settings);

// Refuses an output that would overwrite the input: the same name, another
// name of the same regular file or FIFO, or standard output on that file. The
// message shows unless -Q was given.
void check_names(const Settings& settings);

// The files that the input and the output are: the named ones, or the
// standard streams that stand in for them in pipe mode.
FileId input_file_id(const Settings& settings);
FileId output_file_id(const Settings& settings);

// The two echo lines of the names, in the program's wording.
void print_echo(const Program& program, const Settings& settings);

// Opens the input and the output and checks that the line buffers the
// program's buffer size asks for can be had.
void open_run(const Program& program, Settings& settings, Run& run);

// Closes both streams and frees the names. Returns the exit status: 0, or
// the program's status for a failed read or a write failure it went on
// after. Any other failed write ends the run here.
int finish_run(Run& run);
