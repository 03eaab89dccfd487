/*
 * Turns a track into headings and cells by reusing the routing CSV's names and fields. Both
 * functions pass their options through EveryColumn, which keeps the headings lined up with the
 * cells.
 */
#include "dialogs/RoutingResultRows.h"

#include "core/TextConversions.h"
#include "routing/RoutingCsv.h"

namespace {

RoutingCsvOptions EveryColumn(const RoutingCsvOptions& options)
{
    // Works on a copy, so the caller's own choice of CSV columns is untouched.
    RoutingCsvOptions all = options;
    all.chosen.fill(true);
    return all;
}

std::wstring Cell(const std::string& field)
{
    // A field of blanks alone becomes empty text; "  12.5" becomes "12.5".
    const std::size_t first = field.find_first_not_of(' ');
    return Windows1252ToWide(first == std::string::npos ? std::string() : field.substr(first));
}

} // namespace

std::vector<std::wstring> RoutingResultColumns(const RoutingCsvOptions& options)
{
    std::vector<std::wstring> names;
    for (const std::string& name : RoutingCsvColumnNames(EveryColumn(options)))
        names.push_back(Utf8ToWide(name));
    return names;
}

void FillRoutingResults(const std::vector<RoutingPoint>& track, const RoutingCsvOptions& options,
                        const std::function<void(int row, const std::wstring& first)>& insertRow,
                        const std::function<void(int row, int column, const std::wstring& text)>& setCell)
{
    const RoutingCsvOptions all = EveryColumn(options);
    for (std::size_t i = 0; i < track.size(); ++i) {
        const std::vector<std::string> fields = RoutingCsvFields(track[i], all);
        const int row = int(i);
        // The first field creates the row, so it must come before setCell fills columns 1 onwards.
        insertRow(row, Cell(fields[0]));
        for (std::size_t c = 1; c < fields.size(); ++c)
            setCell(row, int(c), Cell(fields[c]));
    }
}
