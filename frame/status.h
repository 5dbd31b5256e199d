// Exit statuses of the suite. Each program maps its events onto these in its
// Statuses row; a few events have the same status in every program.
#pragma once

enum Status : int {
  kOk = 0,
  kFailed = 1,      // same name, no buffer, a failed write; some programs' argument errors
  kNoInput = 2,     // the input cannot be opened or read
  kNoOutput = 3,    // the output cannot be opened
  kNoConfig = 4,    // Cuegap: the configuration file cannot be opened or read
  kConfigFull = 5,  // Cuegap: the start strings cannot be stored
  kBadArguments = 255,
};

// The statuses that differ from program to program.
struct Statuses {
  Status out_of_range;  // a switch number outside its range, a text value too long
  Status bad_letter;    // an unrecognised switch letter
  Status third_name;
  Status no_input_name;  // outside pipe mode
  Status no_output_name_memory;
  Status input_fails;   // the input cannot be opened, or a read fails
  Status output_fails;  // the output cannot be opened
};

// The same in every program.
inline constexpr Status kNameMemory = kBadArguments;
inline constexpr Status kSameFile = kFailed;
inline constexpr Status kNoBuffer = kFailed;
inline constexpr Status kWriteFails = kFailed;
