// Trimming of white bytes (blank.h) in place. Each returns its argument.
#pragma once

// Removes the white bytes at the end of the string.
char* trim_trailing(char* s);

// Removes the white bytes at its start, moving the rest down.
char* strip_leading(char* s);

// trim_trailing, then strip_leading.
char* trim_both(char* s);
