#pragma once
#include <string>

// Appends printf-formatted text (at most 511 bytes of it) to `out`.
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
