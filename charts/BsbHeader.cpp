// The object and its text header: keywords, palette, coverage, reference
// points, polynomials, datum and depth units.
#include "charts/Bsb.h"

#include "core/Datums.h"
#include "core/FileNames.h"
#include "core/TextConversions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kMaxLine = 1024;
constexpr int kUnreadableScale = 100000000;

bool StartsWith(const char* line, const char* keyword)
{
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

// The text after the keyword up to the next "," or the end of the line.
std::string FieldText(const char* at, const char* keyword)
{
    // The keyword must stand at this very place: its length is skipped without a test.
    const char* from = at + std::strlen(keyword);
    const char* comma = std::strchr(from, ',');
    return comma ? std::string(from, comma) : std::string(from);
}

std::string Upper(std::string text)
{
    // The cast matters because toupper is undefined for negative values, which accented bytes give
    // where char is signed.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The rest of a polynomial line after "WPX/" and the like: the order, then
// up to 11 coefficients. No field or more than 12 changes nothing.
void ReadPolynomial(const char* at, BsbPolynomial& p)
{
    const char* text = std::strlen(at) >= 4 ? at + 4 : "";
    std::vector<std::string> fields;
    std::string field;
    for (const char* c = text;; ++c) {
        if (*c == ',' || *c == '\0') {
            // Empty fields are passed over, so "2,,5" gives the two fields 2 and 5.
            if (!field.empty()) fields.push_back(field);
            field.clear();
            if (*c == '\0') break;
        } else {
            field += *c;
        }
    }
    // Twelve fields are the order and 11 coefficients, which fit the 12 places that the evaluation
    // reads.
    if (fields.empty() || fields.size() > 12) return;
    p.order = std::atoi(fields[0].c_str());
    p.count = 0;
    for (std::size_t i = 1; i < fields.size(); ++i) p.c[p.count++] = std::atof(fields[i].c_str());
}

int Channel(int value) { return std::clamp(value, 0, 255); }

// A version of "VER/" times ten, truncated, kept inside int.
int VersionTimesTen(float version)
{
    const float v = version * 10.0f;
    // Written as a negated range so that NaN, which fails both comparisons, gives 0 as well.
    if (!(v > -1e9f && v < 1e9f)) return 0;
    return int(v);
}

}  // namespace

Bsb::Bsb()
{
    chartType = ChartTypeKap;
    chartFamily = ChartFamilyRaster;
    storedView.viewScalePpm = 1.0;
}

Bsb::~Bsb() = default;

// The smallest scale allowed, as a share of the canvas factor over the raster scale. With a factor
// of 4000 and 0.1 pixels per metre that quotient is 40000, so the limit is 20000, or 1250 with
// overzoom; the largest is 160000. It divides by the raster scale, which is set once the header
// has been read in full.
double Bsb::GetMinUsableScale(double canvasScaleFactor, bool allowOverZoom)
{
    return canvasScaleFactor / rasterPixelsPerMetre * (allowOverZoom ? 1.0 / 32.0 : 1.0 / 2.0);
}

double Bsb::GetMaxUsableScale(double canvasScaleFactor, int)
{
    return canvasScaleFactor / rasterPixelsPerMetre * 4.0;
}

// Hands out what ComputeExtent stored. The eastern longitude can exceed 180 on a chart across 180.
bool Bsb::GetChartExtent(ChartExtent& extent)
{
    extent.southLat = extentSouth;
    extent.westLon = extentWest;
    extent.northLat = extentNorth;
    extent.eastLon = extentEast;
    return true;
}

// The path is stored first because ParseHeader opens the file by it. After a failure headerCode
// keeps the reason, which BsbHeaderText puts into words.
bool Bsb::Open(const std::string& file)
{
    path = file;
    title = FileTitle(file);
    fullPath = Utf8ToWide(file);
    description = fullPath;
    name = Utf8ToWide(title);
    headerCode = ParseHeader();
    valid = headerCode == BsbHeaderOk;
    return valid;
}

const char* BsbHeaderText(int code)
{
    switch (code) {
    case BsbHeaderOk: return "read";
    case BsbNo1CannotOpen:
    case BsbCannotOpen: return "the file cannot be opened";
    case BsbEmptyHeader: return "no header";
    case BsbNoMemory: return "no memory for the header";
    case BsbHeaderUnreadable: return "the header cannot be read";
    case BsbBadRasterLine: return "an unreadable RA= line";
    case BsbBadProjectionParameter: return "a PP= line without a number";
    case BsbBadDx: return "a DX= line without a number";
    case BsbBadDy: return "a DY= line without a number";
    case BsbNoRasterSize: return "no raster size";
    case BsbTooFewPlyPoints: return "fewer than 3 coverage points";
    case BsbNoExtent: return "no extent";
    case BsbCannotSeekEnd:
    case BsbCannotReadEnd: return "the end of the file cannot be read";
    case BsbBadReferencePoints: return "reference points that place nothing";
    case BsbBadBitsPerPixel: return "bits per pixel outside 1 to 7";
    case BsbRasterOutsideFile: return "a raster larger than the file";
    default: return "an unknown fault";
    }
}

// The bytes before the first byte 26 (all of them when there is none), and
// the offset of that byte.
int Bsb::ReadHeaderText(std::vector<char>& header)
{
    const std::string ext = GetExtension(FileNameOf(path));
    // The extension counts in either case, but only with a dot in the name, so a file called just
    // "NO1" is read unshifted.
    shift_ = Upper(ext) == "NO1" && FileNameOf(path).find('.') != std::string::npos ? 9 : 0;
    if (!raster_.Open(ToPath(path), shift_)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(errno));
        return shift_ ? BsbNo1CannotOpen : BsbCannotOpen;
    }
    try {
        std::int64_t at = 0;
        char chunk[4096];
        for (;;) {
            const std::size_t got = raster_.ReadSome(at, chunk, sizeof chunk);
            // Nothing read before the end of the file is a read fault; at the end it means that
            // there was no byte 26, and the whole file is taken as header.
            if (got == 0) {
                if (at < raster_.Size()) return BsbHeaderUnreadable;
                break;
            }
            // The search works on decoded bytes, since ReadSome has already taken the shift off.
            const char* end = static_cast<const char*>(std::memchr(chunk, 26, got));
            header.insert(header.end(), static_cast<const char*>(chunk), end ? end : chunk + got);
            if (end) break;
            // Moves on by what was read, not by the chunk size, so a short read leaves no gap.
            at += std::int64_t(got);
        }
    } catch (const std::bad_alloc&) {
        return BsbNoMemory;
    }
    if (header.empty()) return BsbEmptyHeader;
    // Lets ParseHeader walk the text as a C string; it takes this byte off again when it works out
    // the header's length.
    header.push_back('\0');
    return BsbHeaderOk;
}

// Tests one header line against the keywords in their order.
void Bsb::ParseLine(const char* line, int& code, bool& stop)
{
    // Keys with "=" are looked for anywhere in the line, so one line can set several values, while
    // records such as "REF/" must begin it. A fault that makes the chart unusable sets both code
    // and stop.
    const char* at;
    // "KNQ/" lines hold codes under the same keys (SC= the sounding datum,
    // GD= a datum code): read as the chart's own values they would make its
    // scale unreadable and its datum unknown.
    if (StartsWith(line, "KNQ/")) return;
    if (std::strstr(line, "SHOM")) shom = true;
    if ((at = std::strstr(line, "NA="))) description = Utf8ToWide(FieldText(at, "NA="));
    if ((at = std::strstr(line, "RA="))) {
        int a, b, c, d;
        // In the four-number form the last two are width and height: "RA=0,0,5000,4000" is the
        // same size as "RA=5000,4000". The longer form is tried first because the shorter would
        // match it too and take the zeros.
        if (std::sscanf(at, "RA=%d,%d,%d,%d", &a, &b, &c, &d) == 4) {
            rasterWidth = c;
            rasterHeight = d;
        } else if (std::sscanf(at, "RA=%d,%d", &a, &b) == 2) {
            rasterWidth = a;
            rasterHeight = b;
        } else {
            code = BsbBadRasterLine;
            stop = true;
            return;
        }
    }
    // sscanf leaves the variable untouched when there is no number, so the fallback has to be
    // stored here.
    if ((at = std::strstr(line, "SC=")) && std::sscanf(at, "SC=%d", &nativeScale) != 1) nativeScale = kUnreadableScale;
    if ((at = std::strstr(line, "GD="))) {
        datumName = FieldText(at, "GD=");
        while (!datumName.empty() && datumName.back() == ' ') datumName.pop_back();
    }
    if ((at = std::strstr(line, "ED="))) {
        int month, day, year;
        if (std::sscanf(at, "ED=%d/%d/%d", &month, &day, &year) == 3) {
            if (year < 100) year += 1900;
            chartEditionDate.Set(day, month, year, 0, 0, 0, 0);
        }
    }
    if ((at = std::strstr(line, "PR="))) {
        const std::string rest = Upper(at);
        if (rest.find("MERCATOR") != std::string::npos)
            projection = ProjectionMercator;
        else if (rest.find("TRANSVERSE") != std::string::npos)
            projection = ProjectionTransverseMercator;
        else if (rest.find("POLYCONIC") != std::string::npos)
            projection = ProjectionPolyconic;
        else
            otherProjection = true;
    }
    if ((at = std::strstr(line, "PP=")) && std::sscanf(at, "PP=%lf", &projectionParameter) != 1) {
        std::printf("failed to read projection parameter\n");
        code = BsbBadProjectionParameter;
        stop = true;
        return;
    }
    // A skew without a number counts as none and reading goes on, unlike PP=, DX= and DY=, which
    // end it.
    if ((at = std::strstr(line, "SK=")) && std::sscanf(at, "SK=%lf", &skew) != 1) skew = 0.0;
    if ((at = std::strstr(line, "UN="))) unitsText = FieldText(at, "UN=");
    if ((at = std::strstr(line, "SD="))) soundingDatumText = FieldText(at, "SD=");
    if ((at = std::strstr(line, "DX=")) && std::sscanf(at, "DX=%lf", &dx) != 1) {
        code = BsbBadDx;
        stop = true;
        return;
    }
    if ((at = std::strstr(line, "DY="))) {
        if (std::sscanf(at, "DY=%lf", &dy) != 1) {
            code = BsbBadDy;
            stop = true;
        }
        // A line with "DY=" is done here, whether or not its number was read; the records below
        // are not looked for in it.
        return;
    }
    if (StartsWith(line, "IFM/")) return;
    if (StartsWith(line, "VER/")) {
        float version;
        if (std::sscanf(line, "VER/%f", &version) == 1) versionTimesTen = VersionTimesTen(version);
    }
    // "CPH" and "DTM" carry their numbers from the fifth character on.
    const bool long4 = std::strlen(line) >= 4;
    // The length test keeps line + 4 inside the string; a line of just four characters leaves an
    // empty text, from which nothing is read.
    if (StartsWith(line, "CPH") && long4) {
        float value;
        if (std::sscanf(line + 4, "%f", &value) == 1) cph = value;
    }
    if (StartsWith(line, "DTM") && long4) {
        float lat = 0.0f, lon = 0.0f;
        // Latitude comes first. A single number sets only that and leaves the longitude shift as
        // it was.
        const int n = std::sscanf(line + 4, "%f,%f", &lat, &lon);
        if (n >= 1) dtmLat = lat;
        if (n >= 2) dtmLon = lon;
    }
    if (StartsWith(line, "RGB/")) {
        int index, r, g, b;
        // Entry 0 cannot be set by a line. Entries above 127 are stored here, but the packed
        // palette built in ParseHeader takes only the first 128.
        if (std::sscanf(line, "RGB/%d,%d,%d,%d", &index, &r, &g, &b) == 4 && index >= 1 && index <= 255) {
            paletteRed[index] = Channel(r);
            paletteGreen[index] = Channel(g);
            paletteBlue[index] = Channel(b);
            // Counts lines, not different entries: an index given twice keeps its last colour and
            // is counted twice.
            ++rgbCount;
        }
    }
    if (StartsWith(line, "REF/")) {
        int number, x, y;
        float lat, lon;
        // Pixel first, then latitude and longitude; a line without all five numbers is passed
        // over. Points keep the order of the file, not of their numbers, and CheckGeoreference
        // centres its view on the first.
        if (std::sscanf(line, "REF/%d,%d,%d,%f,%f", &number, &x, &y, &lat, &lon) == 5) {
            BsbRefPoint p;
            p.x = float(x);
            p.y = float(y);
            p.lat = lat;
            p.lon = lon;
            refPoints.push_back(p);
        }
    }
    if (StartsWith(line, "PLY/")) {
        int number;
        float lat, lon;
        // The corners make the coverage polygon in the order of their lines; the number in the
        // line does not sort them.
        if (std::sscanf(line, "PLY/%d,%f,%f", &number, &lat, &lon) == 3) plyPoints.push_back({lat, lon});
    }
    if ((at = std::strstr(line, "WPX")))
        ReadPolynomial(at, wpx);
    else if ((at = std::strstr(line, "WPY")))
        ReadPolynomial(at, wpy);
    else if ((at = std::strstr(line, "PWX")))
        ReadPolynomial(at, pwx);
    else if ((at = std::strstr(line, "PWY")))
        ReadPolynomial(at, pwy);
}

// Reads the text, then derives everything else from it in an order that matters: projection and
// coverage before the extent, and the datum before the reference points, whose check already uses
// the datum shift. After a failure the values read so far stay in the object.
int Bsb::ParseHeader()
{
    std::vector<char> header;
    int code = ReadHeaderText(header);
    if (code != BsbHeaderOk) {
        raster_.Close();
        return code;
    }
    // Without the closing zero this is also the file offset of the byte 26 that ended the text.
    const std::int64_t headerLength = std::int64_t(header.size()) - 1;
    // Lines append to these lists, so a second parse would otherwise add its points to the old
    // ones.
    refPoints.clear();
    plyPoints.clear();
    wpx = wpy = pwx = pwy = BsbPolynomial{};

    // Lines end at line feeds, carriage returns are dropped; a line longer
    // than 1024 characters ends the header.
    bool stop = false;
    std::string line;
    for (const char* c = header.data(); !stop; ++c) {
        if (*c == '\n' || *c == '\0') {
            // The last line counts even without a line feed. Only an empty rest at the very end is
            // left out.
            if (!line.empty() || *c == '\n') ParseLine(line.c_str(), code, stop);
            line.clear();
            if (*c == '\0') break;
        } else if (*c != '\r') {
            line += *c;
            if (line.size() > kMaxLine) break;
        }
    }
    if (code != BsbHeaderOk) {
        raster_.Close();
        return code;
    }

    auto fail = [&](int failure) {
        raster_.Close();
        return failure;
    };
    // A size of -1 is reported as no size; zero and other negative sizes are reported below as a
    // raster outside the file.
    if (rasterWidth == -1 || rasterHeight == -1) return fail(BsbNoRasterSize);
    // The rows need the row-offset table (4 bytes a row and the table's own
    // offset) and 2 bytes each at least.
    const std::int64_t fileSize = raster_.Size();
    // Three bytes lie between text and rows: the byte 26, one more, and the bits per pixel, read
    // as marks further down.
    dataStart_ = headerLength + 3;
    const std::int64_t after = fileSize - dataStart_;
    // A raster of 1000 rows needs 4004 bytes for the table and 2000 for the rows, 6004 in all. The
    // sum is done in 64 bits because a height near the top of int would overflow 32.
    if (rasterWidth <= 0 || rasterHeight <= 0 ||
        (std::int64_t(rasterHeight) + 1) * 4 + std::int64_t(rasterHeight) * 2 > after)
        return fail(BsbRasterOutsideFile);

    // Packed as red, green, blue from the high byte down: 255, 128, 0 becomes 0xFF8000.
    for (int i = 0; i < 128; ++i)
        palette[i] =
            std::uint32_t(paletteRed[i]) << 16 | std::uint32_t(paletteGreen[i]) << 8 | std::uint32_t(paletteBlue[i]);
    // DatumShift then leaves the DTM values out when it draws with a datum from the table.
    if (shom && versionTimesTen == 11) applyDtm = false;
    // Only provisional: AnalyzeReferencePoints clears the flag again when the polynomials miss the
    // reference points.
    if (pwx.count > 0 && pwy.count > 0) polynomial = true;
    projectionReference = projectionParameter;
    // Another projection (a Lambert conic, say) is placed by its header
    // polynomials, or by a Mercator fit of its reference points; its "PP="
    // value (a central meridian) is no Mercator latitude.
    if (otherProjection) projection = ProjectionMercator;
    // The same number is a latitude for Mercator and a longitude for the other projections, so
    // just one of the two references is set.
    if (projection == ProjectionMercator)
        referenceLat = otherProjection ? 0.0 : projectionReference;
    else
        referenceLon = projectionReference;
    if (plyPoints.size() < 3) return fail(BsbTooFewPlyPoints);

    coverage.assign(1, plyPoints);
    // Moves the corners by the DTM seconds, 3600 to a degree. The sign is the opposite of lonShift
    // and latShift, which lead from a view back to the chart.
    for (CoveragePoint& p : coverage[0]) {
        p.lat = float(p.lat + dtmLat / 3600.0);
        p.lon = float(p.lon + dtmLon / 3600.0);
    }
    // Copied before ComputeExtent, which may add 360 to longitudes in the polygon itself.
    coverageCopy = coverage[0];
    if (!ComputeExtent()) return fail(BsbNoExtent);

    // Zeros to start with, so a read that falls short leaves 0 bits per pixel and is turned down
    // below.
    std::uint8_t marks[3] = {};
    raster_.ReadSome(headerLength, marks, 3);
    bitsPerPixel = marks[2];
    if (bitsPerPixel < 1 || bitsPerPixel > 7) return fail(BsbBadBitsPerPixel);
    // The last four bytes of the file hold the offset of the row table.
    if (!raster_.ReadBigEndian32(fileSize - 4, tableOffset)) return fail(BsbCannotReadEnd);
    raster_.Close();  // opened again when the rows are needed

    datumIndex = FindDatumIndex(std::string_view(datumName).substr(0, 99));
    // Returns without fail because the file is closed already.
    if (AnalyzeReferencePoints() != 0) return BsbBadReferencePoints;
    // The check of the reference points left the shifts of its own view behind. Until a view is
    // prepared, the header's DTM values stand in.
    lonShift = -dtmLon / 3600.0;
    latShift = -dtmLat / 3600.0;

    // Whole names are tried before parts of names, so "FATHOMS AND FEET" counts as fathoms. A text
    // that matches nothing leaves the units unchanged.
    const std::string units = Upper(unitsText);
    if (units == "FEET")
        depthUnits = DepthFeet;
    else if (units == "METERS" || units == "METRES")
        depthUnits = DepthMetres;
    else if (units.find("FATHOMS") != std::string::npos)
        depthUnits = DepthFathoms;
    else if (units.find("METERS") != std::string::npos)
        depthUnits = DepthMetres;
    return BsbHeaderOk;
}
