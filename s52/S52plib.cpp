/*
 * Keeps the display state of the chart symbol library and loads or clears its tables. The
 * constructor loads symbols from either a DAI file or the chart symbols in the same folder, sets
 * the default styles and flags, and then computes the state hash. Setters change plain fields, the
 * global mariner parameters or the no-show list. The hash folds these into one number, so a change
 * counts only once UpdateStateHash has run; some setters call it themselves, others leave it to
 * the caller.
 */
#include "s52/S52plib.h"

#include "core/ProgramLog.h"
#include "s52/ConditionalSymbology.h"
#include "s52/PixelBuffer.h"
#include "s52/RazdsParser.h"
#include "s52/RenderFromHPGL.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

// Global rather than per library. All sixteen values, slot 0 included, go into the state hash.
double MarinerParams[16] = {0, 1, 0, 3, 3, 8, 10, 1, 0, 0, 0, 1, 0, 0, 68, 0};

std::unique_ptr<S52plib> TheS52plib;

int SetMarinerParam(int index, double value)
{
    // Slot 0 can be read but not set, so valid indices here are 1 to 15; 0 is returned when
    // nothing was stored.
    if (index < 1 || index > 15)
        return 0;
    MarinerParams[index] = value;
    return 1;
}

double GetMarinerParam(int index) { return index >= 0 && index < 16 ? MarinerParams[index] : 0.0; }

const std::vector<std::string>& S57SettingClasses()
{
    static const std::vector<std::string> classes = {
        "DEPARE", "LNDARE", "COALNE", "DEPCNT", "_texto", "LAKARE", "LAKSHR", "UWTROC", "RIVERS", "$LINES",
        "$AREAS", "WRECKS", "COSARE", "EXEZNE", "NATARE", "SEAARE", "FSHGRD", "RESARE", "FSHZNE", "TESARE",
        "CONZNE", "TSEZNE", "PRCARE", "DWRTPT", "TSSLPT", "TWRTPT", "RCTLPT", "TSSCRS", "OFSPRD", "CTNARE",
        "SBDARE", "MIPARE", "BUAARE", "BRIDGE", "CBLSUB", "PIPSOL", "RCRTCL", "RIVBNK", "SLCONS", "STSLNE",
        "TSELNE", "TSSBND", "ZEMCNT", "OBSTRN", "PRDINS", "BUISGL", "TOWERS", "BCNSPP", "BOYCAR", "BOYINB",
        "BOYSAW", "BOYSPP", "CTRPNT", "FOGSIG", "LIGHTS", "LITFLT", "LITVES", "OFSPLF", "PILPNT", "PILBOP",
        "RADRFL", "RADSTA", "RTPBCN", "RDOSTA", "TOPMAR", "$COMPS", "_extgn", "SOUNDG", "LITHOU", "NAMFLO",
        "NAMFIX", "DRGARE", "CANALS", "CBLARE", "FAIRWY", "ACHARE", "GATCON", "CANBNK", "NAVLNE", "RECTRC",
        "CHIMNY", "HRBFAC", "PYLONS", "WATTUR", "BCNCAR", "BCNISD", "BCNLAT", "BCNSAW", "BOYLAT", "LITMOI",
        "MSTCON", "RDOCAL", "SISTAT", "SISTAW", "$CSYMB", "AIRARE", "BUIREL", "CGUSTA", "MONUMT", "HRBARE",
        "DMPGRD", "VEGARE", "SNDWAV", "TIDEWY", "DIFFUS", "MORFAC", "CRANES", "FLASTK", "FORSTC", "MARCUL",
        "SMCFAC", "TNKCON", "WNDMIL", "WIMCON", "ACHBRT", "BOYISD", "DRYDOC", "SILBUI", "DAMCON", "ROADPT",
        "CBLOHD", "RAILWY", "SLOTOP", "DISMAR", "LOKBSN", "TELPHC", "FLODOC", "RSCSTA", "LNDRGN", "FSHFAC",
        "CAUSWY", "RADRNG", "LNDELV", "LOCMAG", "SLIPWY", "RMPARE", "FERYRT", "GRIDRN", "PIPARE", "WEDKLP",
        "M_SREL", "FLGSTF", "HULKES", "DSHAER", "LNDMRK", "SILTNK", "M_NPUB", "M_NSYS", "M_QUAL", "MAGVAR",
        "CURENT", "DYKCON", "ADMARE", "DAYMAR", "ROADWY", "UNSARE", "DOCARE", "TS_PAD", "SLOGRD", "OSPARE",
        "ISTZNE", "PRDARE", "TUNNEL", "M_SDAT", "PONTON", "BERTHS", "TS_FEB", "M_VDAT", "CTSARE", "M_CSCL",
        "RUNWAY", "RADDOM", "RETRFL", "PIPOHD", "VEGATN", "SPLARE"};
    return classes;
}

namespace {

// Compares at most six characters, with the end of `b` counting as a zero. "LIGHTSX" therefore
// equals "LIGHTS", while "LIG" differs from it at the fourth character.
bool SameSix(const char* a, std::string_view b)
{
    for (std::size_t i = 0; i < 6; ++i) {
        const char x = a[i], y = i < b.size() ? b[i] : '\0';
        if (x != y)
            return false;
        // Both names ended early; whatever follows the zero in `a` must not be compared.
        if (x == '\0')
            return true;
    }
    return true;
}

} // namespace

S52plib::S52plib(const std::filesystem::path& path, bool useDai) : libraryPath(path)
{
    store.ResetTableSelection();
    loaded = LoadSymbolLibrary(path, useDai);
    ShowS57Text = ShowS57ImportantTextOnly = DeClutterText = nationalNames = false;
    SymbolStyle = 'R';
    BoundaryStyle = 'N';
    DisplayCategory = 'O';
    depthUnits = 1;
    SetMarinerParam(13, 0);
    SetMarinerParam(12, BoundaryStyle == 'O' ? 1 : 0);
    UpdateStateHash();
    versionMajor = 3, versionMinor = 2;
    PixelsPerMillimetre = 3.0f;
    ShowAtonText = ShowLightDescription = ShowSoundg = true;
    fixedFlag = 1;
    AddToNoShowList("M_QUAL");
    // The flags and the M_QUAL entry set since the previous call are part of the hash input, so it
    // is computed again.
    UpdateStateHash();
    hpglRenderer = std::make_unique<RenderFromHPGL>(*this);
}

S52plib::~S52plib() { ClearSymbolLibrary(); }

// Fails only when the symbols themselves cannot be loaded. The result of reading the class list is
// ignored, so a library without it still counts as loaded.
bool S52plib::LoadSymbolLibrary(const std::filesystem::path& path, bool useDai)
{
    CreateTables();
    RegisterConditionalProcedures(ConditionalSymbology);
    KeyColour = {255, 0, 0, 255, true};
    const std::filesystem::path folder = path.parent_path();
    store.SetFolder(folder);
    daiLoaded = useDai;
    if (useDai) {
        RazdsParser parser(store.ColourTables());
        if (!parser.LoadFile(*this, path))
            return false;
    } else if (!store.LoadChartSymbols(*this)) {
        return false;
    }
    LoadObjectClassList(folder / "s57objectclasses.csv");
    return true;
}

// Returns false when nothing is loaded, which makes a second call, such as the destructor's after
// an explicit one, do nothing.
bool S52plib::ClearSymbolLibrary()
{
    if (!loaded)
        return false;
    lupTables.clear();
    lineStyles.clear();
    patterns.clear();
    symbols.clear();
    allocations = {};
    store.DeleteColourTables();
    loaded = false;
    return true;
}

void S52plib::ClearPlacedTexts()
{
    TextObjList.clear();
    lightMemory.Reset();
}

void S52plib::SetDisplayCategory(int32_t category)
{
    // A real change of category empties the whole list, including M_QUAL from the constructor and
    // LIGHTS hidden by ToggleLightsShown. Classes that must stay hidden have to be added again
    // afterwards.
    if (category != DisplayCategory)
        noShowList.clear();
    DisplayCategory = category;
    UpdateStateHash();
}

// Does not touch the state hash; the caller updates it once its changes are complete.
void S52plib::AddToNoShowList(std::string_view acronym)
{
    // Keeping duplicates out lets RemoveFromNoShowList erase just the first match.
    if (IsInNoShowList(acronym))
        return;
    noshow_element e;
    // At most six bytes are copied, so the seventh keeps its initial zero and ends the name.
    std::memcpy(e.acronym.data(), acronym.data(), std::min<std::size_t>(acronym.size(), 6));
    noShowList.push_back(e);
}

void S52plib::RemoveFromNoShowList(std::string_view acronym)
{
    const auto it = std::find_if(noShowList.begin(), noShowList.end(),
                                 [&](const noshow_element& e) { return SameSix(e.acronym.data(), acronym); });
    if (it != noShowList.end())
        noShowList.erase(it);
}

bool S52plib::IsInNoShowList(std::string_view acronym) const
{
    return std::any_of(noShowList.begin(), noShowList.end(),
                       [&](const noshow_element& e) { return SameSix(e.acronym.data(), acronym); });
}

void S52plib::SetAnchorInfoShown(bool shown)
{
    for (const char* acronym : {"ACHBRT", "ACHARE", "CBLSUB", "PIPARE", "PIPSOL", "TUNNEL", "SBDARE"}) {
        // The classes are hidden only in categories 'O' and 'M'; in any other category they come
        // off the list even when `shown` is false.
        if ((DisplayCategory != 'O' && DisplayCategory != 'M') || shown)
            RemoveFromNoShowList(acronym);
        else
            AddToNoShowList(acronym);
    }
}

// The two style fields are not hashed themselves, only through these parameters. After assigning a
// style directly, call this before UpdateStateHash.
void S52plib::SyncStyleParams()
{
    MarinerParams[13] = SymbolStyle == 'L' ? 1.0 : 0.0;
    MarinerParams[12] = BoundaryStyle == 'O' ? 1.0 : 0.0;
}

// Time and parameters take 4 + 16 * 8 = 132 bytes, leaving 380 for six-byte class names and eight
// flag bytes. With 62 names all flags still fit (504 + 8 = 512); a 63rd leaves room for only two.
std::vector<uint8_t> S52plib::StateHashInput(uint32_t seconds) const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(512);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(seconds >> (8 * i)));
    for (double p : MarinerParams) {
        uint64_t bits;
        std::memcpy(&bits, &p, sizeof bits);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(uint8_t(bits >> (8 * i)));
    }
    for (const noshow_element& e : noShowList) {
        if (bytes.size() + 6 > 512)
            break;
        bytes.insert(bytes.end(), e.acronym.begin(), e.acronym.begin() + 6);
    }
    for (bool flag : {ShowSoundg, ShowS57Text, ShowS57ImportantTextOnly, DeClutterText, nationalNames, ShowAtonText,
                      ShowLightDescription, fixedFlag != 0}) {
        if (bytes.size() >= 512)
            break;
        bytes.push_back(flag ? 1 : 0);
    }
    return bytes;
}

// The seconds are hashed too, so a call in a later second normally gives a new value even when no
// setting changed.
void S52plib::UpdateStateHash()
{
    const std::vector<uint8_t> bytes = StateHashInput(uint32_t(uint64_t(clock())));
    StateHash = uint32_t(crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size())));
}

void S52plib::SetColourScheme(const std::wstring& name)
{
    ColourTableIndex = 0;
    std::wstring table = name;
    // Only the look-up uses the longer table name; ColourSchemeName keeps the name as given.
    if (versionMajor == 3 && versionMinor == 2 && table == L"DAY")
        table = L"DAY_BRIGHT";
    ColourTableIndex = store.FindColourTable(table);
    if (!daiLoaded) {
        store.LoadRasterSheet(ColourTableIndex, false);
        store.SetCurrentTable(ColourTableIndex);
    }
    ColourSchemeName = name;
}

// May append to ObjectClassList, which can invalidate references into it, so hold the index
// instead. Names longer than six characters share the entry of their first six.
int S52plib::GetObjectClassIndex(std::string_view acronym)
{
    for (std::size_t i = 0; i < ObjectClassList.size(); ++i)
        if (SameSix(ObjectClassList[i].acronym.data(), acronym.substr(0, std::min<std::size_t>(acronym.size(), 6))))
            return int(i);
    ObjectClassEntry entry;
    std::memcpy(entry.acronym.data(), acronym.data(), std::min<std::size_t>(acronym.size(), 6));
    entry.visibility = 1;
    ObjectClassList.push_back(entry);
    return int(ObjectClassList.size() - 1);
}

// A class missing from the list counts as not shown, and asking does not add it.
bool LightsShown(const S52plib& lib)
{
    for (const ObjectClassEntry& c : lib.ObjectClassList)
        if (SameSix(c.acronym.data(), "LIGHTS"))
            return c.visibility != 0 && !lib.IsInNoShowList("LIGHTS");
    return false;
}

void ToggleLightsShown(S52plib& lib)
{
    if (LightsShown(lib)) {
        lib.AddToNoShowList("LIGHTS");
    } else {
        // Either condition alone hides the lights, so both are lifted. The look-up adds the class
        // if it is absent, so LightsShown is true afterwards.
        lib.ObjectClassList[std::size_t(lib.GetObjectClassIndex("LIGHTS"))].visibility = 1;
        lib.RemoveFromNoShowList("LIGHTS");
    }
    lib.UpdateStateHash();
}

S52Colour LookupS52Colour(const std::wstring& token)
{
    if (TheS52plib) {
        const S52Colour c = TheS52plib->GetColour(token);
        if (c.valid)
            return c;
    }
    // Marked valid, so callers can draw with it without a check of their own.
    return {128, 128, 128, 255, true};
}

void SetS52TableColour(const std::wstring& token, int table, S52Colour colour)
{
    // Without a library the colour is dropped, not kept for a later one.
    if (TheS52plib)
        TheS52plib->store.SetTableColour(token, table, colour);
}
