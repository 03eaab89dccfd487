// The settings loader: a file read as Config.ini, as every boat file, for
// the S-57 section and as a polar set. Once written back, the settings
// read from it must write and read again to the same values.
#include "fuzz/FuzzSupport.h"
#include "core/Configuration.h"
#include "core/PolarSetFile.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsTable.h"
#include "core/TextConversions.h"

#include <cmath>
#include <variant>
#include <vector>

namespace {

// Every global of the table as text.
std::vector<std::string> Snapshot()
{
    std::vector<std::string> held;
    for (const Setting& s : SettingsTable())
        held.push_back(std::visit(
            [](auto* p) -> std::string {
                using T = std::remove_pointer_t<decltype(p)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return *p;
                else if constexpr (std::is_same_v<T, std::wstring>)
                    return WideToUtf8(*p);
                else if constexpr (std::is_floating_point_v<T>)
                    return std::isnan(*p) ? "nan" : std::to_string(*p);
                else
                    return std::to_string(*p);
            },
            s.target));
    return held;
}

void ReadAll(const std::filesystem::path& file)
{
    ConfigIni.Open(file);
    for (IniFile& boat : BoatIni) boat.Open(file);
    ReadSettings(ConfigIni, true, false);
    ReadBoatSettings();
    ReadS57Settings();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool once = [] {
        DataFolder = fuzz::ScratchFolder();
        ParamFolder = fuzz::ScratchFolder() / "Param";
        for (auto& p : PanelPlacements) p.Built = true;
        PolarLoaded = SailSetLoaded = true;
        return true;
    }();
    (void)once;

    const std::filesystem::path path = fuzz::WriteScratch("Config.ini", data, size);
    ReadAll(path);
    LoadPolarSetIni(path);

    const std::filesystem::path copy = fuzz::ScratchFolder() / "Copy.ini";
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    ConfigIni.Open(copy);
    if (!WriteSettings(ConfigIni, true)) return 0;
    ReadAll(copy);
    const std::vector<std::string> first = Snapshot();
    std::filesystem::remove(copy, ec);
    if (!WriteSettings(ConfigIni, true)) return 0;
    ReadAll(copy);
    FUZZ_CHECK(Snapshot() == first);
    return 0;
}
