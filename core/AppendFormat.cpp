/*
 * Formats into a fixed local buffer, then appends that text to the string.
 */
#include "core/AppendFormat.h"

#include <cstdarg>
#include <cstdio>

void AppendFormat(std::string& out, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    out += text;
}
