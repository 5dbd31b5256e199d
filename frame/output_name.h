#pragma once

// The input name with everything from the first dot of its last path
// component replaced by the extension, or with the extension appended when
// that component has no dot. A new heap string, or nullptr without memory.
char* derive_output_name(const char* input, const char* extension);
