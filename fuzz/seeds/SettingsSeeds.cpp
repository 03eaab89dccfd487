// INI and settings seeds: the INI texts of the platform and core tests
// (the settings tests' as settings files), files of every row of the
// settings table off its default and with values to mend, and the files
// the settings writers make.
#include "fuzz/seeds/Seeds.h"

#include "core/Configuration.h"
#include "core/PolarSetFile.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsTable.h"
#include "core/TextConversions.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace seeds {
namespace {

bool LooksLikeIni(const std::string& text) { return text.find('[') != std::string::npos && text.find('=') != std::string::npos; }

// Whether an INI text sets a row the settings target reads (the main
// rows, the boat's and the S-57 section's).
bool SetsASetting(const std::string& text)
{
    std::string section;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::wstring s = Utf8ToWide(section), key = Utf8ToWide(line.substr(0, equals));
        for (SettingGroup group : {SettingGroup::Main, SettingGroup::Boat, SettingGroup::S57})
            if (FindSetting(s, key, group)) return true;
    }
    return false;
}

// The ini target's input: the lengths of a section, a key and a value,
// those three, then the file.
std::string IniInput(const std::string& section, const std::string& key, const std::string& value, const std::string& text)
{
    return std::string{char(section.size()), char(key.size()), char(value.size())} + section + key + value + text;
}

// A settings file of every row of the table, in its section, valued by
// `value`.
template <class Value>
std::string EveryRow(Value value)
{
    std::vector<std::wstring> order;
    std::map<std::wstring, std::string> sections;
    int k = 0;
    for (const Setting& row : SettingsTable()) {
        if (row.flags & NotRead) continue;
        if (!sections.count(row.section)) order.push_back(row.section);
        sections[row.section] += WideToUtf8(row.key) + "=" + value(row, k++) + "\r\n";
    }
    std::string text;
    for (const std::wstring& section : order) text += "[" + WideToUtf8(section) + "]\r\n" + sections[section];
    return text;
}

std::string Number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

// Every row off its default, in its own form.
std::string OffDefault(const Setting& row, int)
{
    switch (row.readForm) {
    case SettingForm::Bool: return row.number != 0 ? "0" : "1";
    case SettingForm::Int: return Number(row.number + 1);
    case SettingForm::Float:
    case SettingForm::Double: return " " + Number(row.number * 1.5 + 0.25);
    case SettingForm::Text: break;
    }
    return "seed";
}

// Every row a value the reader has to mend: text for numbers, numbers out
// of range, 0 where 0 means the default, paths for bare names, texts past
// the reader's length.
std::string Odd(const Setting& row, int k)
{
    if (row.flags & ZeroIsDefault) return "0";
    if (row.flags & BareName) return k % 2 ? "../outside" : "/etc/passwd";
    switch (row.readForm) {
    case SettingForm::Bool: return k % 2 ? "Yes" : "no";
    case SettingForm::Int: return k % 3 == 0 ? "99999999999" : k % 3 == 1 ? "-x" : "12abc";
    case SettingForm::Float:
    case SettingForm::Double: return k % 3 == 0 ? "nan" : k % 3 == 1 ? "1e999" : "4,5";
    case SettingForm::Text: break;
    }
    return k < 40 ? std::string(600, char('a' + k % 26)) : "\xC3\xA9t\xC3\xA9 \"quoted\"";
}

}  // namespace

void AddSettingsSeeds(Corpus& corpus)
{
    // INI texts of the platform and core tests for the INI reader; those
    // of the settings tests are settings files too.
    int n = 0;
    for (const std::string folder : {"platform", "core"})
        for (const std::string& text : TestFolderLiterals(folder)) {
            if (!LooksLikeIni(text)) continue;
            corpus.Add("ini", "test_" + std::to_string(n++), IniInput("Routing", "Number", " 2 ", text));
        }
    n = 0;
    for (const char* test : {"SettingsTest.cpp", "ConfigurationTest.cpp", "PolarSetFileTest.cpp"})
        for (const std::string& text : TestLiterals(SourceDir() / "tests" / "core" / test))
            if (SetsASetting(text)) corpus.Add("settings", "test_" + std::to_string(n++), text);
    corpus.Add("settings", "every_row_off_default", EveryRow(OffDefault));
    corpus.Add("settings", "every_row_odd", EveryRow(Odd));
    corpus.Add("ini", "bom_crlf", IniInput("a", "k", "\"v\"", "\xEF\xBB\xBF[A]\r\nk = 1\r\n; note\r\n[b]\nK2='x'\n"));

    const std::filesystem::path dir = corpus.Scratch("settings");
    DataFolder = dir;
    for (auto& p : PanelPlacements) p.Built = true;
    PolarLoaded = SailSetLoaded = true;
    ConfigIni.Open(dir / "Config.ini");
    ReadSettings(ConfigIni, true, false);  // the defaults of an empty file
    if (WriteSettings(ConfigIni, true)) {
        const std::string text = FileBytes(dir / "Config.ini");
        corpus.Add("ini", "written_defaults", IniInput("Windows", "TimeZoneDifference", "-3.5", text));
    }
    if (SavePolarSetIni(dir / "Polars.ini")) corpus.Add("settings", "written_polar_set", FileBytes(dir / "Polars.ini"));
    ConfigIni = IniFile();
    DataFolder.clear();
}

}  // namespace seeds
