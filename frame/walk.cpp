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
  if (const auto* flag = std::get_if<FlagSwitch>(&entry.kind)) {
    *flag->flag = true;
  } else if (const auto* number = std::get_if<NumberSwitch>(&entry.kind)) {
    const NumberRule& rule = *number->rule;
    std::int32_t read = read_switch_number(value, rule.overflow);
    if (rule.message != nullptr && (read < rule.low || read > rule.high))
      fail_say(settings.quiet, program.status.out_of_range, rule.message, rule.low, rule.high);
    *number->number = static_cast<std::int16_t>(read);
  } else if (const auto* text = std::get_if<TextSwitch>(&entry.kind)) {
    std::size_t length = std::strlen(value);
    if (length >= text->field.size())
      fail_say(settings.quiet, program.status.out_of_range, text->too_long,
               static_cast<int>(text->field.size() - 1));
    std::memcpy(text->field.data(), value, length + 1);
  } else {
    std::get<OwnSwitch>(entry.kind).read(program, value, settings.quiet);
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
  for (const Switch& entry : switches)
    if (const auto* number = std::get_if<NumberSwitch>(&entry.kind))
      if (*number->number == kUnset) *number->number = number->rule->fallback;
}
