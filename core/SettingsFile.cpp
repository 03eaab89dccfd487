/*
 * Moves settings between the INI files and the program's globals, driven by the rows of
 * SettingsTable. ReadRows fetches a value in the row's read form, decodes it or replaces it with
 * the default where a flag asks for that, and stores it through the row's target pointer. Writing
 * goes the other way: rows are turned into text and gathered by SettingsWriter in documents, which
 * replace their files at the end. ReadSettings has to run before the boat functions, because
 * Routing/Number, which picks the boat file, is one of its rows.
 */
#include "core/SettingsFile.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/ProgramLog.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "platform/Ini.h"

#include <cmath>
#include <optional>
#include <type_traits>

// Each hook is tested before it is called, so settings can be read and written with none of them
// set.
std::function<void()> PlaceTouchScreenSwitchHook;
std::function<void()> ReopenOptionsHook;
std::function<void()> AfterImportHook;
std::function<void(ini::Document&)> WriteRepeaterGridHook;

namespace {

constexpr size_t kMaxSettingText = 512;

// Whether a number truncates to a value an int holds (NaN does not); the
// whole int range, INT_MIN and INT_MAX included.
bool TruncatesToInt(double number) { return number > -2147483649.0 && number < 2147483648.0; }

// A value as read, before it goes into its global.
struct ReadValue {
    // Carries all four number forms: a double holds each int and float value exactly, so nothing
    // is lost before the store.
    double number = 0.0;
    std::wstring text;
};

ReadValue ReadRow(const Setting& s, const IniReader& file)
{
    ReadValue v;
    switch (s.readForm) {
    case SettingForm::Int:
        v.number = file.ReadInt(s.section, s.key, static_cast<int>(s.number));
        break;
    case SettingForm::Bool:
        v.number = file.ReadBool(s.section, s.key, s.number != 0.0) ? 1.0 : 0.0;
        break;
    case SettingForm::Float:
        v.number = file.ReadFloat(s.section, s.key, static_cast<float>(s.number));
        break;
    case SettingForm::Double:
        v.number = file.ReadDouble(s.section, s.key, s.number);
        break;
    case SettingForm::Text:
        v.text = file.ReadString(s.section, s.key, s.text, kMaxSettingText);
        break;
    }
    return v;
}


// The row's value as its file holds it.
std::string StoredText(const Setting& s)
{
    double number = 0.0;
    std::string text;
    // The target's type decides how the value is fetched and the row's write form how it is
    // spelled, and the two may differ: a true bool with write form Int becomes 1.0 here and goes
    // through IntText as 1.
    std::visit(
        [&](auto* p) {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, std::string>)
                text = *p;
            else if constexpr (std::is_same_v<T, std::wstring>)
                text = WideToUtf8(*p);
            else
                number = static_cast<double>(*p);
        },
        s.target);
    switch (s.writeForm) {
    case SettingForm::Int:
        // The range test comes before the cast because converting an out-of-range double to int is
        // undefined. Such a value is written as 0, while 35.7 is cut to 35.
        return IniFile::IntText(TruncatesToInt(number) ? static_cast<int>(number) : 0);
    case SettingForm::Bool:
        return IniFile::BoolText(number != 0.0);
    case SettingForm::Float:
        return IniFile::FloatText(static_cast<float>(number));
    case SettingForm::Double:
        return IniFile::DoubleText(number);
    case SettingForm::Text:
        return text;
    }
    return text;
}

// The first test gives false when a path does not exist. Comparing the cleaned paths then still
// recognises a Config.ini that has not been created yet.
bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Each file is read once for all its rows: the file's values, and those of
// ConfigIni when a row comes from it.
void ReadRows(SettingGroup group, const IniFile& file, bool readWindowKeys, std::wstring_view onlyKey = {})
{
    const IniValues values(file);
    std::optional<IniValues> configValues;
    const IniValues* config = nullptr;  // at the first row from ConfigIni
    // configValues is filled at most once, so the pointer stays valid for the whole loop.
    auto configSource = [&]() -> const IniValues& {
        if (!config)
            config = SamePath(file.Path(), ConfigIni.Path()) ? &values : &configValues.emplace(ConfigIni);
        return *config;
    };
    // Table order counts here: GreatCircle/CipherFallback has to be in its global before the first
    // secret is decrypted, as the key text may be made from it.
    for (const Setting& s : SettingsTable()) {
        if (s.group != group || (s.flags & NotRead))
            continue;
        if (!onlyKey.empty() && !ini::NamesEqual(WideToUtf8(s.key), WideToUtf8(onlyKey)))
            continue;
        if ((s.flags & WindowKey) && !readWindowKeys)
            continue;
        ReadValue v = ReadRow(s, (s.flags & FromConfig) ? configSource() : values);
        // An empty stored text or a missing decrypt function leaves the global empty; the
        // undecoded text is not passed on as the secret.
        if (s.flags & Secret) {
            const std::string stored = WideToUtf8(v.text);
            v.text = stored.empty() || !SecretCodec.decrypt ? std::wstring()
                                                            : Utf8ToWide(SecretCodec.decrypt(stored));
        }
        if ((s.flags & BareName) && !v.text.empty() && !IsBareFileName(v.text)) {
            ProgramLog::Line("Setting " + WideToUtf8(s.section) + "/" + WideToUtf8(s.key) +
                             " is not a file name: default used");
            v.text = s.text;
        }
        // A key holding 0 is treated like a missing one: a stored AisListCol2 of 0 becomes 42.
        if ((s.flags & ZeroIsDefault) && v.number == 0.0)
            v.number = s.number;
        StoreSettingValue(s, v.number, v.text);
        if (s.panel < 0 && group == SettingGroup::Main && std::wstring_view(s.section) == L"TouchScreen" &&
            std::wstring_view(s.key) == L"Y" && PlaceTouchScreenSwitchHook)
            PlaceTouchScreenSwitchHook();
    }
}

// Every row of the groups into one document per file, each file replaced
// once. secretsAllowed: the target is Config.ini itself.
class SettingsWriter {
public:
    explicit SettingsWriter(const std::filesystem::path& target) : target_(target)
    {
        // Loading first keeps the keys that no row covers, since Save replaces the whole file with
        // this document.
        targetRead_ = Load(target_, targetDoc_);
    }

    void Set(const Setting& s, bool toConfig)
    {
        std::string text = StoredText(s);
        if (s.flags & Secret) {
            if (!toConfig && !writingConfig())
                return;
            if (!text.empty()) {
                if (!SecretCodec.encrypt)
                    return;  // never in the clear
                text = SecretCodec.encrypt(text);
                // An empty result means nothing usable came back, so the key keeps what the
                // document holds. An empty secret skips this block and does blank the key.
                if (text.empty())
                    return;
            }
        }
        // When the target is Config.ini itself, all rows share one document. With two documents
        // for the same file, the second save would undo the first.
        ini::Document& doc = toConfig && !writingConfig() ? ConfigDoc() : targetDoc_;
        doc.Set(WideToUtf8(s.section), WideToUtf8(s.key), text);
    }

    bool Save()
    {
        bool ok = SaveOne(target_, targetDoc_, targetRead_);
        // SaveOne stands left of the && so that ConfigIni is saved even when the target failed.
        if (configDoc_)
            ok = SaveOne(ConfigIni.Path(), *configDoc_, configRead_) && ok;
        return ok;
    }

    bool writingConfig() const { return SamePath(target_, ConfigIni.Path()); }
    ini::Document& Target() { return targetDoc_; }

private:
    // False when the file exists but cannot be read: it is then not
    // replaced, which would lose every key but ours.
    static bool Load(const std::filesystem::path& path, ini::Document& doc)
    {
        if (doc.Load(path) != ini::Document::LoadStatus::ReadFailed)
            return true;
        ProgramLog::Line("Settings file cannot be read: " + PathToText(path));
        return false;
    }
    ini::Document& ConfigDoc()
    {
        // Loaded when the first row needs it, so a save without such rows leaves ConfigIni
        // unopened by this writer.
        if (!configDoc_) {
            configDoc_.emplace();
            configRead_ = Load(ConfigIni.Path(), *configDoc_);
        }
        return *configDoc_;
    }
    static bool SaveOne(const std::filesystem::path& path, const ini::Document& doc, bool read)
    {
        if (!read) {
            ProgramLog::Line("Settings not written: " + PathToText(path) + ": " +
                             ini::WriteStatusText(ini::WriteStatus::ReadFailed));
            return false;
        }
        std::error_code ec;
        // An unchanged document needs no write, unless its file does not exist yet and has to be
        // created.
        if (!doc.Modified() && std::filesystem::exists(path, ec))
            return true;
        const ini::WriteStatus status = doc.Save(path);
        if (status == ini::WriteStatus::Ok)
            return true;
        ProgramLog::Line("Settings not written: " + PathToText(path) + ": " + ini::WriteStatusText(status));
        return false;
    }

    std::filesystem::path target_;
    ini::Document targetDoc_;
    std::optional<ini::Document> configDoc_;
    bool targetRead_ = true;
    bool configRead_ = true;
};

bool WriteGroup(SettingGroup group, const IniFile& file, bool writeWindowKeys)
{
    if (file.Path().empty())
        return false;
    SettingsWriter writer(file.Path());
    for (const Setting& s : SettingsTable()) {
        if (s.group != group || (s.flags & NotWritten))
            continue;
        if ((s.flags & WindowKey) && !writeWindowKeys)
            continue;
        // Skipped rows are not erased: their keys stay in the loaded document as the file had
        // them. The same holds for the polar and sail set names below.
        if (s.panel >= 0 && !PanelPlacements[s.panel].Built)
            continue;
        if (((s.flags & NeedsPolar) && !PolarLoaded) || ((s.flags & NeedsSailSet) && !SailSetLoaded))
            continue;
        writer.Set(s, (s.flags & ToConfig) != 0);
        // The repeater grid follows the Repeaters keys, in the same file.
        if (group == SettingGroup::Main && WriteRepeaterGridHook && std::wstring_view(s.section) == L"Repeaters" &&
            std::wstring_view(s.key) == L"GraphDurationMin")
            WriteRepeaterGridHook(writer.Target());
    }
    return writer.Save();
}

// Points into BoatIni, so the caller does not own it. Null for a Number outside 0 to 3, which each
// caller has to handle.
const IniFile* CurrentBoatFile()
{
    const int n = Settings.Routing.Number;
    return n >= 0 && n < 4 ? &BoatIni[n] : nullptr;
}

} // namespace

int RoundToMultipleOf500(int value)
{
    // For example 3249 leaves 249 and becomes 3000, while 3250 leaves 250 and becomes 3500.
    const int r = value % 500;  // takes the sign of value
    return value - r + (r >= 250 ? 500 : 0);
}

namespace {

// A view the map cannot show (not a number, beyond the zoom limit, offsets
// farther than the refresh folds back) starts at the default view instead:
// it would leave the window blank. A zoom step factor that would not zoom
// in takes its default too.
void KeepViewShowable(Viewport& v)
{
    auto reset = [](const wchar_t* key, double& value) {
        ProgramLog::Line("Setting Map/" + WideToUtf8(key) + " is out of range: default used");
        if (const Setting* row = FindSetting(L"Map", key))
            value = row->number;
    };
    constexpr double kMaxZoom = 300000;
    // The tests negate an in-range condition because comparisons with NaN are false, so NaN is
    // reset too. Zoom goes first, as the limits of the offsets are multiples of it: at 1000,
    // TransX may reach 360000 either way and TransY runs from -139000 to 180000.
    if (!(v.Zoom > 0 && v.Zoom <= kMaxZoom))
        reset(L"Zoom", v.Zoom);
    if (!(std::fabs(v.TransX) <= 360 * v.Zoom))
        reset(L"TransX", v.TransX);
    if (!(v.TransY >= -139 * v.Zoom && v.TransY <= 180 * v.Zoom))
        reset(L"TransY", v.TransY);
    if (!(std::isfinite(v.ZoomFactor) && v.ZoomFactor > 1))
        reset(L"ZoomFactor", v.ZoomFactor);
}

} // namespace

void ReadSettingGroup(SettingGroup group, const IniFile& file, std::wstring_view onlyKey)
{
    // Window placement rows are left out, and the values that ReadSettings derives are not
    // updated.
    ReadRows(group, file, false, onlyKey);
}

void ReadSettings(const IniFile& file, bool readWindowKeys, bool reopenOptions)
{
    ReadRows(SettingGroup::Main, file, readWindowKeys);

    Viewport& v = MainViewport;
    RoutingConfig& r = CurrentRoutingConfig;
    KeepViewShowable(v);
    // The difference is an int, so dividing by 24.0 keeps the fraction: 6 gives 0.25 instead of 0.
    TimeZoneOffset = Settings.Windows.TimeZoneDifference / 24.0;
    TimeZoneOffsetAnalysis = Settings.Trace.TimeZoneDifferenceAnalysis / 24.0;

    // The weather field layers start without values, the five others with.
    v.ShowGradientValues = false;
    v.ShowCloudValues = v.ShowCapeValues = v.ShowPrecipitationValues = v.ShowHumidityValues =
        v.ShowTemperatureValues = true;
    v.ShowPressure = false;

    // This can write ConfigIni even while another file is being read.
    MatchMeteogramCurves();

    r.CAPEMax = RoundToMultipleOf500(r.CAPEMax);
    if (r.UniqueWind)
        v.Winds.ShowGrid = false;
    // The table fills only year to minute. The remaining fields are cleared before the day count
    // is updated from the date.
    for (DateTime* date : {&r.WindDate0, &r.WindDate1, &r.WindDate2}) {
        date->second = 0;
        date->utcOffset = 0;
        date->UpdateDayCount();
    }
    r.WindIntensityReference = 100;
    r.WindLagReference = 0;
    r.CurrentIntensityReference = 100;
    r.CurrentLagReference = 0;

    const std::filesystem::path races = DataFolder / "Races";
    // DccFile holds the name without its extension: fleet gives Races/fleet.dcc in the data
    // folder.
    RaceDccPath = PathToText(races / (Settings.Race.DccFile + ".dcc"));
    RaceIdsPath = PathToText(races / (Settings.Race.IdsFile + ".txt"));

    if (reopenOptions && ReopenOptionsHook)
        ReopenOptionsHook();
}

void ReadBoatSettings()
{
    // An IniFile without a path stands for a missing boat file, so the boat rows take their
    // defaults instead of keeping the previous boat's values.
    static const IniFile none;
    const IniFile* boat = CurrentBoatFile();
    ReadRows(SettingGroup::Boat, boat ? *boat : none, false);
}

void ReadS57Settings()
{
    ReadRows(SettingGroup::S57, ConfigIni, false);
}

std::vector<int> ReadS57ClassVisibility(const std::vector<std::string>& acronyms)
{
    const IniValues config(ConfigIni);
    std::vector<int> visible;
    visible.reserve(acronyms.size());
    for (const std::string& acronym : acronyms)
        visible.push_back(config.ReadInt(L"S57", Utf8ToWide(acronym), 1));
    return visible;
}

bool WriteSettings(const IniFile& file, bool writeWindowKeys)
{
    return WriteGroup(SettingGroup::Main, file, writeWindowKeys);
}

bool WriteBoatSettings()
{
    const IniFile* boat = CurrentBoatFile();
    if (!boat) {
        ProgramLog::Line("Boat settings not written: no boat file " + std::to_string(Settings.Routing.Number));
        return false;
    }
    return WriteGroup(SettingGroup::Boat, *boat, false);
}

bool WriteSetting(std::wstring_view section, std::wstring_view key)
{
    // The first group with a matching row wins. NotWritten and the panel state are not tested, so
    // a row that WriteSettings skips can still be saved here.
    for (SettingGroup group : {SettingGroup::Main, SettingGroup::Boat, SettingGroup::S57, SettingGroup::Version,
                               SettingGroup::Define}) {
        const Setting* s = FindSetting(section, key, group);
        if (!s)
            continue;
        const IniFile* file = group == SettingGroup::Boat     ? CurrentBoatFile()
                              : group == SettingGroup::Define ? &DefineIni
                                                              : &ConfigIni;
        if (!file || file->Path().empty())
            return false;
        SettingsWriter writer(file->Path());
        writer.Set(*s, false);
        return writer.Save();
    }
    return false;
}

void ImportSettingsIni()
{
    const std::filesystem::path path = ParamFolder / "Corvane.ini";
    std::error_code ec;
    // Without the file no setting changes and AfterImportHook does not run.
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    const IniFile file(path);
    ReadSettings(file, true, true);
    if (AfterImportHook)
        AfterImportHook();
}

void MatchMeteogramCurves()
{
    auto& m = MainViewport.Meteogram;
    bool* curves[7] = {&m.Wind, &m.CloudCover, &m.Convection, &m.Precipitation,
                       &m.Humidity, &m.Temperature, &m.Pressure};
    int on = 0;
    for (bool* c : curves)
        on += *c ? 1 : 0;
    if (on >= 1 && on <= 2)
        return;
    // The outcome has one or two curves on, so a second call returns early and writes nothing.
    m.Wind = true;
    m.Pressure = on > 0;
    m.CloudCover = m.Convection = m.Precipitation = m.Humidity = m.Temperature = false;
    WriteMeteogramCurves();
}

bool WriteMeteogramCurves()
{
    if (ConfigIni.Path().empty())
        return false;
    // One writer gathers the seven keys, so the file is replaced at most once. Other keys of the
    // section, such as Barbs, keep their stored text.
    SettingsWriter writer(ConfigIni.Path());
    for (const wchar_t* key : {L"Wind", L"CloudCover", L"Convection", L"Precipitation", L"Humidity",
                               L"Temperature", L"Pressure"})
        if (const Setting* s = FindSetting(L"Meteogram", key))
            writer.Set(*s, false);
    return writer.Save();
}
