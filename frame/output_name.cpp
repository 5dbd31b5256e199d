/*
 * Joins the input's stem and the extension in one block, sized for a name without a dot.
 */
#include "frame/output_name.h"

#include <cstdlib>
#include <cstring>

#include "frame/platform.h"

char* derive_output_name(const char* input, const char* extension) {
  std::size_t length = std::strlen(input);
  std::size_t extension_length = std::strlen(extension);
  char* name = static_cast<char*>(std::malloc(length + extension_length + 1));
  if (name == nullptr) return nullptr;

  // Dots in directory names do not count: "a.b/c.d.txt" with ".cgp" gives "a.b/c.cgp".
  const char* dot = std::strchr(last_path_component(input), '.');
  std::size_t stem = dot != nullptr ? static_cast<std::size_t>(dot - input) : length;

  std::memcpy(name, input, stem);
  std::memcpy(name + stem, extension, extension_length + 1);
  return name;
}
