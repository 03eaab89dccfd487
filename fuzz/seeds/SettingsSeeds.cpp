// INI and settings seeds: the INI texts of the platform and core tests,
// and the files the settings writers make from the defaults.
#include "fuzz/seeds/Seeds.h"

#include "core/Configuration.h"
#include "core/PolarSetFile.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"

namespace seeds {
namespace {

bool LooksLikeIni(const std::string& text) { return text.find('[') != std::string::npos && text.find('=') != std::string::npos; }

// The ini target's input: the lengths of a section, a key and a value,
// those three, then the file.
std::string IniInput(const std::string& section, const std::string& key, const std::string& value, const std::string& text)
{
    return std::string{char(section.size()), char(key.size()), char(value.size())} + section + key + value + text;
}

}  // namespace

void AddSettingsSeeds(Corpus& corpus)
{
    int n = 0;
    for (const std::string folder : {"platform", "core"})
        for (const std::string& text : TestFolderLiterals(folder)) {
            if (!LooksLikeIni(text)) continue;
            const std::string name = "test_" + std::to_string(n++);
            corpus.Add("ini", name, IniInput("Routing", "Number", " 2 ", text));
            corpus.Add("settings", name, text);
        }
    corpus.Add("ini", "bom_crlf", IniInput("a", "k", "\"v\"", "\xEF\xBB\xBF[A]\r\nk = 1\r\n; note\r\n[b]\nK2='x'\n"));

    const std::filesystem::path dir = corpus.Scratch("settings");
    DataFolder = dir;
    for (auto& p : PanelPlacements) p.Built = true;
    PolarLoaded = SailSetLoaded = true;
    ConfigIni.Open(dir / "Config.ini");
    ReadSettings(ConfigIni, true, false);  // the defaults of an empty file
    if (WriteSettings(ConfigIni, true)) {
        const std::string text = FileBytes(dir / "Config.ini");
        corpus.Add("settings", "written_defaults", text);
        corpus.Add("ini", "written_defaults", IniInput("Windows", "TimeZoneDifference", "-3.5", text));
    }
    if (SavePolarSetIni(dir / "Polars.ini")) corpus.Add("settings", "written_polar_set", FileBytes(dir / "Polars.ini"));
    ConfigIni = IniFile();
    DataFolder.clear();
}

}  // namespace seeds
