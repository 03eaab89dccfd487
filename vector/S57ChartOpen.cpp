// Opening an S-57 chart: the header, the currency of its SENC file and the
// load of that file.
#include "vector/SencCacheFolder.h"
#include "vector/SencStream.h"
#include "vector/s57chart.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr int CurrentSencVersion = 123;
constexpr int HeaderLineMax = 256;

int OpenCounter = 0;  // opens running in this process

// Leading blanks skipped, digits up to the first non-digit.
long long LeadingInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::string TrimRight(std::string text)
{
    while (!text.empty() && std::strchr(" \t\r\n\f\v", text.back())) text.pop_back();
    return text;
}

// yyyymmdd of today, local time.
int Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // With the year highest, later days compare as larger numbers. tm_year counts from 1900 and
    // tm_mon from 0, hence the two additions.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// yyyymmdd of a "%Y%m%d" text, or 0 when it is no date.
int DayNumber(const std::string& text)
{
    DateTime d;
    if (!ReadS57Date(text, d)) return 0;
    return d.year * 10000 + d.month * 100 + d.day;
}

// Keeps 1 and 2 and turns any other build result into 0, on which Init goes on to load the file.
int MapBuildResult(int result) { return result == 1 || result == 2 ? result : 0; }

const wchar_t* SchemeName(int scheme)
{
    switch (scheme) {
    case 2: return L"DUSK";
    case 3: return L"NIGHT";
    default: return L"DAY";
    }
}

struct SencHeader {
    bool sawFeatures = false;  // an "OGRF" line came before the end
    long long version = 0, lastUpdate = 0, size = 0;
    int modifiedDay = 0;       // 0 when the file records none
    std::string edition;
};

// Reads key=value lines and stops at the first OGRF line, so what follows it is not parsed here. A
// file with no version line keeps version 0 and therefore fails EnsureSenc's check against
// CurrentSencVersion.
SencHeader ReadHeaderLines(const std::vector<std::uint8_t>& bytes)
{
    SencHeader h;
    SencStream in(bytes);
    char line[HeaderLineMax + 1];
    for (;;) {
        const int taken = ReadSencLine(line, HeaderLineMax, in);
        if (taken <= 0) break;
        const std::string text(line);
        if (text.compare(0, 4, "OGRF") == 0) {
            h.sawFeatures = true;
            break;
        }
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = text.substr(0, eq), value = text.substr(eq + 1);
        if (key == "UPDT") h.lastUpdate = LeadingInteger(value);
        else if (key == "SENC Version") h.version = LeadingInteger(value);
        else if (key == "FILESIZE000") h.size = LeadingInteger(value);
        else if (key == "EDTN000") h.edition = TrimRight(value);
        else if (key == "FILEMOD000") {
            h.modifiedDay = DayNumber(TrimRight(value));
            // A recorded date that cannot be read becomes today, because 0 would mean none was
            // recorded and would switch off the date test in EnsureSenc.
            if (h.modifiedDay == 0) h.modifiedDay = Today();
        }
    }
    return h;
}

}  // namespace

// Mode 1 reads just the header. The other modes load the SENC file, for a 000 cell after
// EnsureSenc has brought it up to date. Extensions are compared with case. A second open during a
// running one gets 3.
int s57chart::Init(const std::wstring& path, int mode)
{
    if (OpenCounter != 0) return 3;
    // The branches below set result instead of returning, so that the reset at the end is reached;
    // an early return would leave later opens refused with 3.
    OpenCounter = 1;
    fullPath = path;
    description = path;
    reference_lat = (extent.northLat + extent.southLat) / 2.0;
    reference_lon = (extent.eastLon + extent.westLon) / 2.0;
    const fs::path file(path);
    const std::string ext = file.has_extension() ? file.extension().string().substr(1) : std::string();

    int result = 0;
    open_failure.clear();
    if (mode == 1) {
        if (ext == "000") {
            if (!ReadBaseCellHeader(file)) {
                result = 2;
                open_failure = S57NoHeaderReason;
            } else if (!BuildHeaderFromCell()) {
                result = 2;
                open_failure = S57NoCoverageReason;
            }
        } else if (ext == "S57") {
            senc_file_name = file;
            result = ReadSENCHeader() ? 0 : 2;
        }
    } else if (ext == "S57") {
        senc_file_name = file;
        result = LoadSenc(mode, colourScheme);
    } else if (ext == "000") {
        // A cell whose header attributes are already known is not read again.
        if (!base_attr_known && !ReadBaseCellHeader(file)) result = 2;
        else {
            base_attr_known = 1;
            const int built = EnsureSenc(file);
            // A build result of 1 stays 1 and any other failure becomes 2; a SENC file that fails
            // to load also gives 1.
            result = built == 0 ? LoadSenc(mode, colourScheme) : built == 1 ? 1 : 2;
        }
    }
    // Fills in a general reason where the branches above set no closer one.
    if (result != 0 && open_failure.empty()) open_failure = mode == 1 ? S57NoHeaderReason : S57NoSencReason;
    // A refusal has its own text, which the driver reports through Refusal, so the two are not
    // given together.
    if (!reader_refusal.empty()) open_failure.clear();
    OpenCounter = 0;
    return result;
}

// Names the SENC file after the cell, so X.000 becomes X.S57 in SencFolder, and rebuilds it when
// its header no longer matches the cell.
int s57chart::EnsureSenc(const fs::path& cellPath)
{
    fs::path senc = cellPath.filename();
    senc.replace_extension("S57");
    senc_file_name = SencFolder / senc;
    // This comes before the look at the file, so without loaded lookups even a current SENC file
    // is not used.
    if (!lookups || !lookups->Loaded()) return 2;

    std::error_code ec;
    if (!fs::exists(senc_file_name, ec)) return MapBuildResult(WriteSENC(cellPath, senc_file_name));
    std::error_code timeError;
    const fs::file_time_type written = fs::last_write_time(senc_file_name, timeError);
    std::ifstream file(senc_file_name, std::ios::binary);
    if (!file) return 0;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    if (bytes.empty()) {
        WriteSENC(cellPath, senc_file_name);
        return 0;
    }

    const SencHeader h = ReadHeaderLines(bytes);
    bool stale = !h.sawFeatures || h.version != CurrentSencVersion;
    if (!stale) {
        const auto size = fs::file_size(cellPath, ec);
        // Sizes are compared by their low 32 bits: a cell of 4294967301 bytes counts as 5. A size
        // that cannot be read counts as 0.
        const long long lowSize = ec ? 0 : (long long)(uint32_t(uint64_t(size)));
        // Either test is enough. The update files are listed only when the SENC file's write time
        // is unknown or the first test fails.
        const bool updatesCurrent =
            (!timeError && UpdatesUnchangedSince(cellPath, int(h.lastUpdate), written)) ||
            h.lastUpdate == ListUpdateFiles(cellPath);
        // The date test fires only for a cell dated after the recorded day. Equal days pass, and
        // an unreadable cell date is 0 and passes too.
        stale = h.edition != edtn000 || !updatesCurrent ||
                (h.modifiedDay != 0 && DayNumber(CellFileDate(cellPath)) > h.modifiedDay) || h.size != lowSize;
    }
    return stale ? MapBuildResult(WriteSENC(cellPath, senc_file_name)) : 0;
}

int s57chart::LoadSenc(int, int scheme)
{
    // A failed ingest returns before the scheme is switched or readyToRender is set.
    if (IngestSENC(senc_file_name) != 0) return 1;
    colourScheme = scheme;
    if (lookups) {
        lookups->SetColourScheme(SchemeName(scheme));
        colourScheme = scheme;
        DropPreparedLabels();
    }
    BuildDepthContourArray();
    readyToRender = true;
    return 0;
}

void s57chart::ApplyColourScheme(int scheme, bool applyNow)
{
    // Without lookups colourScheme keeps its old value, so the driver will ask again at the next
    // draw.
    if (!lookups) return;
    lookups->SetColourScheme(SchemeName(scheme));
    colourScheme = scheme;
    // Cached pixels go only on request, while prepared labels are dropped either way.
    if (applyNow) DeletePixelCache();
    DropPreparedLabels();
}
