#pragma once
#include <optional>
#include <string>

class IniFile;

// The lateral gap window (614): [Route] LateralGap, the half-width of the
// route's corridor in nautical miles.

// A finite number, not negative; none otherwise.
std::optional<double> ParseLateralGap(const std::wstring& text);
// The typed gap into the setting and Config.ini; false (nothing changed)
// when the text is no gap.
bool ApplyLateralGap(const std::wstring& text, double& setting, const IniFile& config);
