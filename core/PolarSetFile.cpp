/*
 * Saves and loads the four polar slots of CurrentRoutingConfig as ini keys. Both directions use
 * the same table of pointers, so slot n pairs with the keys ending in n. Loading writes straight
 * into the configuration.
 */
#include "core/PolarSetFile.h"

#include "core/FileNames.h"
#include "core/IniFile.h"
#include "core/ProgramLog.h"
#include "core/RoutingConfig.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "platform/Ini.h"

namespace {

// Owns nothing: a write through these pointers changes the configuration itself.
struct Slot {
    bool* use;
    std::string* name;
    double* irc;
};

void Slots(Slot (&slots)[4])
{
    RoutingConfig& r = CurrentRoutingConfig;
    slots[0] = {&r.Polar0, &r.PolarName0, &r.IRC0};
    slots[1] = {&r.Polar1, &r.PolarName1, &r.IRC1};
    slots[2] = {&r.Polar2, &r.PolarName2, &r.IRC2};
    slots[3] = {&r.Polar3, &r.PolarName3, &r.IRC3};
}

} // namespace

bool SavePolarSetIni(const std::filesystem::path& file)
{
    Slot slots[4];
    Slots(slots);
    ini::Document doc;
    // Stopping here leaves a file that could not be read as it is; any other load result goes on
    // to the save.
    if (doc.Load(file) == ini::Document::LoadStatus::ReadFailed) {
        ProgramLog::Line("Polar set not written: " + PathToText(file) + ": " +
                         ini::WriteStatusText(ini::WriteStatus::ReadFailed));
        return false;
    }
    // Slot 2, for example, sets Polar2, PolarName2 and IRC2.
    for (int n = 0; n < 4; ++n) {
        const std::string k = std::to_string(n);
        doc.Set("Routing", "Polar" + k, IniFile::IntText(*slots[n].use ? 1 : 0));
        doc.Set("Routing", "PolarName" + k, *slots[n].name);
        doc.Set("Routing", "IRC" + k, IniFile::DoubleText(*slots[n].irc));
    }
    const ini::WriteStatus status = doc.Save(file);
    if (status != ini::WriteStatus::Ok) {
        ProgramLog::Line("Polar set not written: " + PathToText(file) + ": " + ini::WriteStatusText(status));
        return false;
    }
    return true;
}

void LoadPolarSetIni(const std::filesystem::path& file)
{
    Slot slots[4];
    Slots(slots);
    const IniValues ini(file);
    for (int n = 0; n < 4; ++n) {
        const std::wstring k = std::to_wstring(n);
        *slots[n].use = ini.ReadBool(L"Routing", L"Polar" + k, n == 0);
        // The reader yields wide text while the configuration holds narrow strings, hence the
        // conversion below.
        const std::wstring name = ini.ReadString(L"Routing", L"PolarName" + k, L"", 512);
        *slots[n].name = IsBareFileName(name) ? WideToUtf8(name) : std::string();
        *slots[n].irc = ini.ReadDouble(L"Routing", L"IRC" + k, 1.0);
    }
}

std::string PolarNameFromPath(std::string_view path)
{
    // The folders go first, so a dot in a folder name is not taken for the extension:
    // "v1.2/Boat.pol" gives "Boat".
    return StripExtension(FileNameOf(path));
}
