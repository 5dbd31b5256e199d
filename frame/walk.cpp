#include "frame/walk.h"

#include <cstdlib>
#include <cstring>

#include "frame/fail.h"
#include "frame/output_name.h"
#include "frame/platform.h"

namespace {

// An argument that begins with '-' or '/' is a switch, except an absolute
// path: one that begins with '/' and holds a further '/'.
bool is_switch(const char* argument) {
  if (argument[0] == '-') return true;
  return argument[0] == '/' && std::strchr(argument + 1, '/') == nullptr;
}

char fold_letter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const Switch* find_switch(std::span<const Switch> switches, char letter) {
  if (letter == '\0') return nullptr;
  for (const Switch& entry : switches)
    if (entry.letter == letter) return &entry;
  return nullptr;
}

void take_switch(const Switch& entry, const char* value, const Program& program,
                 const Settings& settings) {
  switch (entry.kind) {
    case SwitchKind::kFlag:
      *static_cast<bool*>(entry.target) = true;
      return;
    case SwitchKind::kNumber: {
      const NumberRule& rule = *entry.rule;
      std::int32_t number = read_switch_number(value, rule.overflow);
      if (rule.message != nullptr && (number < rule.low || number > rule.high))
        fail_say(settings.quiet, program.status.out_of_range, rule.message, rule.low, rule.high);
      *static_cast<std::int16_t*>(entry.target) = static_cast<std::int16_t>(number);
      return;
    }
    case SwitchKind::kText: {
      std::size_t length = std::strlen(value);
      if (length >= entry.capacity)
        fail_say(settings.quiet, program.status.out_of_range, entry.too_long,
                 static_cast<int>(entry.capacity - 1));
      std::memcpy(entry.target, value, length + 1);
      return;
    }
    case SwitchKind::kHandler:
      entry.handler(program, value, settings.quiet, entry.target);
      return;
  }
}

char* copy_name(const char* argument, bool quiet) {
  std::size_t size = std::strlen(argument) + 1;
  char* name = static_cast<char*>(std::malloc(size));
  if (name == nullptr) fail_say(quiet, kNameMemory, "error mallocing space for %s\n", argument);
  std::memcpy(name, argument, size);
  return name;
}

}  // namespace

void parse_arguments(int argc, char** argv, const Program& program,
                     std::span<const Switch> switches, Settings& settings) {
  prepare_standard_streams();
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (is_switch(argument)) {
      char letter = fold_letter(argument[1]);
      const Switch* entry = find_switch(switches, letter);
      if (entry == nullptr) fail_usage(program, settings.quiet, program.status.bad_letter);
      take_switch(*entry, argument + 2, program, settings);
    } else if (settings.input == nullptr) {
      settings.input = copy_name(argument, settings.quiet);
    } else if (settings.output == nullptr) {
      settings.output = copy_name(argument, settings.quiet);
    } else {
      fail_usage(program, settings.quiet, program.status.third_name);
    }
  }

  if (settings.input == nullptr && !settings.pipe)
    fail_usage(program, settings.quiet, program.status.no_input_name);
  if (settings.output == nullptr) {
    if (settings.pipe) {
      settings.quiet = true;
    } else {
      settings.output = derive_output_name(settings.input, program.extension);
      if (settings.output == nullptr)
        fail_say(settings.quiet, program.status.no_output_name_memory,
                 "error mallocing space for output file name.\n");
    }
  }
  for (const Switch& entry : switches) {
    if (entry.kind != SwitchKind::kNumber) continue;
    auto* number = static_cast<std::int16_t*>(entry.target);
    if (*number == kUnset) *number = entry.rule->fallback;
  }
}
