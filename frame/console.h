// Where console text goes: the banner, the echo lines, summaries, counts and
// messages. Standard output, unless standard output carries the output data;
// then standard error, so that standard output holds the data alone.
#pragma once

#include <cstdio>

std::FILE* console();
void send_console_to_standard_error();
