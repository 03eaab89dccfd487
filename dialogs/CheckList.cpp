/*
 * Converts between stored settings and the rows of a check list. ExportMembers ties a CSV column
 * index to its settings flag, so the row number, the column number and the flag's position are the
 * same index in the readers and in the writer. The rows are copies: ticking one changes no setting
 * until WriteRoutingExportChoice is called for it.
 */
#include "dialogs/CheckList.h"

#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "routing/RoutingCsv.h"

#include <array>

namespace {

using ExportFlags = decltype(AppSettings::RoutingExport);

// In the order of RoutingCsvColumns.
constexpr std::array<bool ExportFlags::*, RoutingCsvColumnCount> ExportMembers = {
    &ExportFlags::BTW,  &ExportFlags::DTW,   &ExportFlags::CD,   &ExportFlags::CS,   &ExportFlags::TWD,
    &ExportFlags::TWS,  &ExportFlags::SWD,   &ExportFlags::SWS,  &ExportFlags::ENG,  &ExportFlags::TWA,
    &ExportFlags::AWA,  &ExportFlags::AWS,   &ExportFlags::HDG,  &ExportFlags::BSP,  &ExportFlags::COG,
    &ExportFlags::SOG,  &ExportFlags::Sails, &ExportFlags::PRES, &ExportFlags::APCP, &ExportFlags::HUMID,
    &ExportFlags::TCDC, &ExportFlags::CAPE,  &ExportFlags::TEMP, &ExportFlags::HTSGW, &ExportFlags::WVDIR,
    &ExportFlags::SWDIR,
};

} // namespace

std::vector<std::string> CheckList::CheckedKeys() const
{
    std::vector<std::string> keys;
    for (const CheckRow& r : rows_)
        if (r.checked)
            keys.push_back(WideToUtf8(r.key));
    return keys;
}

std::array<bool, 26> RoutingExportChoices(const AppSettings& settings)
{
    // The return type spells its size as a literal, so a change in the number of CSV columns must
    // stop the build here rather than leave the array and the column table out of step.
    static_assert(RoutingCsvColumnCount == 26);
    std::array<bool, 26> chosen{};
    for (std::size_t c = 0; c < RoutingCsvColumnCount; ++c)
        chosen[c] = settings.RoutingExport.*ExportMembers[c];
    return chosen;
}

std::vector<CheckRow> RoutingExportRows(const AppSettings& settings)
{
    std::vector<CheckRow> rows;
    for (std::size_t c = 0; c < RoutingCsvColumnCount; ++c)
        rows.push_back({Utf8ToWide(RoutingCsvColumns[c].key), Utf8ToWide(RoutingCsvColumns[c].description),
                        settings.RoutingExport.*ExportMembers[c]});
    return rows;
}

void WriteRoutingExportChoice(AppSettings& settings, const IniFile& config, std::size_t column, bool checked)
{
    // The index is checked before it reaches ExportMembers and the column table: 25 is the last
    // one taken, 26 is dropped without touching the setting or the file.
    if (column >= RoutingCsvColumnCount)
        return;
    settings.RoutingExport.*ExportMembers[column] = checked;
    config.WriteBool(L"RoutingExport", Utf8ToWide(RoutingCsvColumns[column].key), checked);
}

std::vector<CheckRow> RecordExclusionRows(const std::vector<std::pair<std::string, bool>>& identifiers)
{
    std::vector<CheckRow> rows;
    // The flag goes into the tick unchanged, so a ticked row means the identifier is left out, not
    // that it is recorded.
    for (const auto& [id, excluded] : identifiers)
        rows.push_back({Utf8ToWide(id), {}, excluded});
    return rows;
}
