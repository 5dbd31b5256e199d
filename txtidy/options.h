// The command line of txtidy: COMMAND, then options and FILEs in any order,
// parsed with getopt_long from the command's option table and the common one.
#pragma once

#include "txtidy/tidy.h"

// Fills the settings from argv, ends the process with status 2 and a message
// on a usage error, and answers --help and --version on standard output.
// Returns the index in argv of the first FILE; the FILEs run to argc.
int parse_command_line(int argc, char** argv, TidySettings& settings);

// The steps of parsing, for the fuzz target: a command and its defaults, an
// option with its value (a bad value ends the process as a usage error), and
// what the options of a command must give together, which reads the start
// files, given the FILEs, none meaning standard input.
void start_command(TidySettings& settings, const Command& command);
void take_option(TidySettings& settings, const Option& option, const char* value);
void finish_command_settings(TidySettings& settings, std::span<char* const> files);

// "txtidy COMMAND", or "txtidy" before a command is known: the start of
// every message.
const char* message_prefix(const TidySettings& settings);

// A message on standard error: the prefix, ": ", the text and a line end.
__attribute__((format(printf, 2, 3))) void say(const TidySettings& settings, const char* format,
                                               ...);
