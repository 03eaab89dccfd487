#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class IniFile;
struct AppSettings;

// The "Select parameters to export" list: one row per choice, a check box,
// the key (column 1) and a description (column 2). It serves the routing
// CSV columns (623) and the identifiers left out of an NMEA log (618).
struct CheckRow {
    std::wstring key, description;
    bool checked = false;
};

class CheckList {
public:
    explicit CheckList(std::vector<CheckRow> rows) : rows_(std::move(rows)) {}
    const std::vector<CheckRow>& Rows() const { return rows_; }
    void Set(std::size_t row, bool checked)
    {
        if (row < rows_.size())
            rows_[row].checked = checked;
    }
    // The first header: every row checked, the next time every row cleared,
    // and so on.
    void HeaderClicked()
    {
        for (CheckRow& r : rows_)
            r.checked = checkAllNext_;
        checkAllNext_ = !checkAllNext_;
    }
    // The keys of the checked rows, in order (UTF-8).
    std::vector<std::string> CheckedKeys() const;

private:
    std::vector<CheckRow> rows_;
    bool checkAllNext_ = true;
};

// [RoutingExport] in the CSV's column order.
std::array<bool, 26> RoutingExportChoices(const AppSettings& settings);
// The 26 optional CSV columns in file order, checked by [RoutingExport].
std::vector<CheckRow> RoutingExportRows(const AppSettings& settings);
// One toggle: the setting and its key of [RoutingExport] in Config.ini.
void WriteRoutingExportChoice(AppSettings& settings, const IniFile& config, std::size_t column, bool checked);

// The identifiers being received (serial, then network), each checked when
// it is left out of the log; no description.
std::vector<CheckRow> RecordExclusionRows(const std::vector<std::pair<std::string, bool>>& identifiers);
