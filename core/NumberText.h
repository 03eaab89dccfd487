#pragma once
#include <string>

// Numbers as text in fixed notation with a given number of decimals, as a
// standard stream writes them with std::fixed and that precision: rounded
// to the nearest, "." as the point whatever the locale, "-" for negatives
// (-0.001 with 2 decimals is "-0.00"), no padding. Negative decimals count
// as 0. For integers the decimals have no effect.
std::string IntToText(int value, int decimals = 0);
std::string FloatToText(float value, int decimals);
std::string DoubleToText(double value, int decimals);
// Formatted at double width, as on the platforms where long double is one.
std::string LongDoubleToText(long double value, int decimals);

std::wstring IntToWText(int value, int decimals = 0);
std::wstring LongToWText(long value, int decimals = 0);
std::wstring FloatToWText(float value, int decimals);
std::wstring DoubleToWText(double value, int decimals);
