/*
 * Checks a typed corridor gap and stores it in both the setting and the configuration file.
 */
#include "dialogs/LateralGap.h"

#include "core/IniFile.h"
#include "dialogs/DecimalText.h"

std::optional<double> ParseLateralGap(const std::wstring& text)
{
    const std::optional<double> gap = ParseDecimalText(text);
    if (!gap || *gap < 0.0)
        return std::nullopt;
    // Negative zero passes the test above, because -0.0 < 0.0 is false; it is replaced by plain
    // zero here.
    return *gap == 0.0 ? 0.0 : *gap;  // no "-0"
}

bool ApplyLateralGap(const std::wstring& text, double& setting, const IniFile& config)
{
    const std::optional<double> gap = ParseLateralGap(text);
    if (!gap)
        return false;
    setting = *gap;
    config.WriteDouble(L"Route", L"LateralGap", setting);
    return true;
}
