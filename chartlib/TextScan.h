#pragma once
// Locale-free scanning of the numbers in chart headers and datum files:
// each reader skips leading white space like scanf and advances past the
// number it read.
#include <cstdarg>
#include <cstdint>
#include <string>

bool ScanInt(const char*& p, int& value);
bool ScanDouble(const char*& p, double& value);
bool ScanHex32(const char*& p, std::uint32_t& value);
// Reads up to `count` integers; returns how many converted (scanf's count).
int ScanInts(const char* p, int* values, int count);
void SkipBlanks(const char*& p);
// printf-style formatting into a string; false when the format fails.
bool FormatText(std::string& out, const char* format, va_list args);
