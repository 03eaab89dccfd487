/*
 * Reads a chart's index entry into fields, a georeference model and tile records, and decodes
 * images later, on request. Open takes an archive reference; ParseHeader walks the index and hands
 * tile and icon sections to ParseTileSection and GREF values to ParseGref. The reference is kept
 * after success because LoadTileImage and LoadIconImage read from the same archive, and Clear
 * gives it back. Decoded images stay with their tile until FreeImage. A missing or wrong first
 * line makes ParseHeader fail, while a later line that does not scan is passed over.
 */
#include "chartlib/PlexaChart.h"

#include "chartlib/GenericStream.h"
#include "chartlib/NumericLocaleGuard.h"
#include "chartlib/PngDecoder.h"
#include "chartlib/TextScan.h"
#include "chartlib/ZipRef.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLineSize = 1024;

bool StartsWith(const char* line, const char* prefix)
{
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// Unknown names give 10. The code is just kept in the tile: LoadImage uses PngDecoder whatever it
// says.
int TypeCode(const std::string& value)
{
    if (value == "GIF")
        return 0;
    if (value == "TIFF")
        return 11;
    if (value == "JPEG")
        return 14;
    if (value == "PNG")
        return 15;
    return 10;
}

bool ParseTransform(const char* value, TileTransform& t)
{
    // Each word is the bit pattern of a 32-bit float, so 0x3F800000 means 1.0. All six must scan
    // before t is written, so a failure leaves it unchanged.
    std::uint32_t words[6];
    const char* p = value;
    for (std::uint32_t& w : words)
        if (!ScanHex32(p, w))
            return false;
    double v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = std::bit_cast<float>(words[i]);
    t = {v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

std::unique_ptr<std::string> TrimmedValue(const char* line, const char* prefix)
{
    // The caller has already matched prefix, so skipping its length stays inside the line.
    return std::make_unique<std::string>(TrimLineEnd(line + std::strlen(prefix)));
}

} // namespace

std::string TrimLineEnd(const std::string& text)
{
    std::string s = text;
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

void Plexa_Tile::FreeImage()
{
    // The tile owns both buffers once they are taken from the decoder. The null pointers set
    // afterwards make a second call do nothing and let LoadImage decode again.
    std::free(header);
    std::free(pixels);
    header = nullptr;
    pixels = nullptr;
}

// Decodes once, then hands out the same buffers. The caller borrows them: they last until
// FreeImage or the tile's destruction. When decoding fails, both outputs are null and the result
// is 0.
int Plexa_Tile::LoadImage(zip_t* archive, BitmapInfo** outHeader, unsigned char** outPixels)
{
    if (header && pixels) {
        *outHeader = header;
        *outPixels = pixels;
        return 1;
    }
    // A tile holding just one of the two buffers is emptied first, or the new image would
    // overwrite the pointer and leak it.
    FreeImage();
    *outHeader = nullptr;
    *outPixels = nullptr;
    if (entryName.empty() || !archive)
        return 0;
    PngDecoder decoder(false);
    const int r = decoder.DecodeEntry(archive, entryName);
    if (r) {
        header = decoder.TakeHeader();
        pixels = decoder.TakePixels();
    }
    *outHeader = header;
    *outPixels = pixels;
    return r;
}

void Plexa_Tile::UpdateSizeFromImage()
{
    if (!header)
        return;
    // biHeight is negative for bitmaps stored top row first, so its absolute value is the height.
    const int w = header->header.biWidth, h = std::abs(header->header.biHeight);
    if (w != width || h != height) {
        width = w;
        height = h;
    }
}

void PlexaChart::Clear()
{
    georef.reset();
    path.clear();
    MAPNAME.reset();
    COMMENT.reset();
    SCANDT.reset();
    REVDT.reset();
    icon.reset();
    tiles.clear();
    outline.clear();
    // The chart holds one reference; the null pointer keeps the destructor from releasing it again
    // after an explicit Clear.
    if (archiveRef)
        archiveRef->Release();
    archiveRef = nullptr;
}

int PlexaChart::Open(const std::string& chartPath)
{
    Clear();
    path = chartPath;
    // From here the reference is either kept by an accepted chart or released at the end of this
    // method.
    archiveRef = ZipRefAcquire(chartPath);
    zip_t* archive = archiveRef->GetArchive(false);
    int accepted = 0;
    if (archive) {
        GenericStream stream;
        if (stream.Open(archive, "index", false))
            accepted = ParseHeader(stream, 0);
        stream.Close();
    }
    if (accepted)
        return 1;
    archiveRef->Release();
    archiveRef = nullptr;
    return 0;
}

// Reads five integers, two pixel positions and a unit, then four numbers, two geographic
// positions. target is touched only after everything scanned and the trial fit worked.
int PlexaChart::ParseGref(const char* value, GeoRef& target)
{
    int ints[5];
    double geo[4];
    const char* p = value;
    for (int& v : ints)
        if (!ScanInt(p, v))
            return 0;
    for (double& v : geo)
        if (!ScanDouble(p, v))
            return 0;
    const int unit = ints[4];
    if (unit == 0) // would make every position non-finite
        return 0;
    // The geographic values are minutes times unit: with unit 1000, 150000 becomes 150000 / 60000
    // = 2.5 degrees.
    const double toDegrees = 1.0 / (unit * 60.0);
    GeoRefPoint p1{geo[0] * toDegrees, geo[1] * toDegrees, double(ints[0]), double(ints[1])};
    GeoRefPoint p2{geo[2] * toDegrees, geo[3] * toDegrees, double(ints[2]), double(ints[3])};
    // Points sharing x or y fit no model: the line is refused, the model kept.
    std::unique_ptr<GeoRef> trial(target.Clone());
    // The trial gets copies, so the real fit starts from the values as parsed even if fitting
    // alters its arguments.
    GeoRefPoint t1 = p1, t2 = p2;
    if (!trial->FitTwoPoints(t1, t2))
        return 0;
    target.FitTwoPoints(p1, p2);
    return 1;
}

// Consumes lines up to ">>" or the end of the stream, also when skip is set, so that a section's
// lines do not reach ParseHeader. Returns 1 for a stored tile or icon, otherwise skip.
int PlexaChart::ParseTileSection(GenericStream& stream, bool isIcon, int skip)
{
    char line[kLineSize];
    std::string name;
    int type = isIcon ? 1 : 0;
    TileTransform transform;
    int width = 0, height = 0;
    bool named = false;
    while (stream.ReadLine(line, kLineSize) > 0) {
        if (line[0] == '>' && line[1] == '>')
            break;
        if (skip)
            continue;
        const std::string text = TrimLineEnd(line);
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = text.substr(0, eq);
        const std::string value = text.substr(eq + 1);
        if (key == "FICHIER") {
            // An empty value counts as a name too: the tile is listed, but LoadImage returns 0 for
            // it.
            name = value;
            named = true;
        } else if (key == "TYPE")
            type = TypeCode(value);
        else if (key == "TAILLE") {
            const char* p = value.c_str();
            int v;
            // A width alone is accepted; the height then keeps its earlier value.
            if (ScanInt(p, v)) {
                width = v;
                if (ScanInt(p, v))
                    height = v;
            }
        } else if (key == "TRANSF") {
            TileTransform t;
            if (ParseTransform(value.c_str(), t))
                transform = t;
        }
    }
    if (skip || !named)
        return skip;
    auto tile = std::make_unique<Plexa_Tile>(name, type, transform, width, height);
    // A later icon section replaces the earlier icon, while tiles collect in file order, which
    // gives the index GetTile takes.
    if (isIcon)
        icon = std::move(tile);
    else
        tiles.push_back(std::move(tile));
    return 1;
}

int PlexaChart::ParseHeader(GenericStream& stream, int skip)
{
    // Lives for the whole parse, so its destructor can notice a decimal point changed in the
    // meantime.
    const NumericLocaleGuard localeGuard;
    char line[kLineSize];
    if (stream.ReadLine(line, kLineSize) <= 0 || std::strncmp(line, "DRVL", 4) != 0)
        return 0;
    readable = 1;
    georefValid = 0;
    // Remembered because DATUM may come before or after the line that creates the model; the model
    // gets it either way.
    Datum* datum = nullptr;
    std::vector<GeoRefPoint> points;
    std::vector<PlexaOutlinePoint> navPoints;
    while (stream.ReadLine(line, kLineSize) > 0) {
        if (StartsWith(line, "<<MAP"))
            ParseTileSection(stream, false, skip);
        else if (StartsWith(line, "<<ICO"))
            ParseTileSection(stream, true, skip);
        else if (StartsWith(line, "PROJ=")) {
            // A missing or unknown letter gives the Mercator model. The prefix has five
            // characters, so line[5] is at worst the terminating null.
            const char kind = line[5];
            if (kind == 'B' || kind == 'b')
                georef = std::make_unique<BasicGeoRef>(nullptr);
            else
                georef = std::make_unique<MercatorGeoRef>(nullptr);
            if (datum)
                georef->SetDatum(datum);
        } else if (StartsWith(line, "DATUM=")) {
            double a, invf, offsets[2] = {0, 0};
            int shifts[3];
            const char* p = line + 6;
            if (!ScanDouble(p, a) || !ScanDouble(p, invf) || !ScanInt(p, shifts[0]) || !ScanInt(p, shifts[1]) ||
                !ScanInt(p, shifts[2]))
                continue;
            // The two offsets are optional and default to 0; the second is tried only after the
            // first was read.
            if (ScanDouble(p, offsets[0]))
                ScanDouble(p, offsets[1]);
            // Written as !(a > 0) so that NaN is refused, which a <= 0 would let through.
            if (!(a > 0) || !(invf > 0) || !std::isfinite(a) || !std::isfinite(invf))
                continue; // no ellipsoid
            datum = DatumFromParams(a, invf, shifts[0], shifts[1], shifts[2], offsets[0], offsets[1]);
            if (georef)
                georef->SetDatum(datum);
        } else if (StartsWith(line, "GREF=")) {
            // A GREF line with no PROJ line before it gets the basic model.
            if (!georef)
                georef = std::make_unique<BasicGeoRef>(nullptr);
            if (datum)
                georef->SetDatum(datum);
            if (ParseGref(line + 5, *georef))
                georefValid = 1;
        } else if (StartsWith(line, "SND=")) {
            const char* p = line + 4;
            int v;
            if (ScanInt(p, v))
                SND = v;
        } else if (StartsWith(line, "HAUT=")) {
            const char* p = line + 5;
            int v;
            if (ScanInt(p, v))
                HAUT = v;
        } else if (StartsWith(line, "SCANRES=")) {
            const char* p = line + 8;
            double v1, v2 = 0;
            if (ScanDouble(p, v1)) {
                if (!ScanDouble(p, v2))
                    v2 = 0;
                SCANRES[0] = static_cast<float>(v1);
                SCANRES[1] = static_cast<float>(v2);
            }
        } else if (StartsWith(line, "ORIGSCALE=")) {
            const char* p = line + 10;
            int v;
            if (ScanInt(p, v))
                ORIGSCALE = v;
        } else if (StartsWith(line, "SCANDT="))
            SCANDT = TrimmedValue(line, "SCANDT=");
        else if (StartsWith(line, "REVDT="))
            REVDT = TrimmedValue(line, "REVDT=");
        else if (StartsWith(line, "MAPNAME="))
            MAPNAME = TrimmedValue(line, "MAPNAME=");
        else if (StartsWith(line, "COMMENT<<")) {
            std::string text;
            // The closing ">>" line is consumed here and not added to the text.
            while (stream.ReadLine(line, kLineSize) > 0 && !(line[0] == '>' && line[1] == '>'))
                text += line;
            COMMENT = std::make_unique<std::string>(TrimLineEnd(text));
        } else if (StartsWith(line, "Point")) {
            const char* p = line + 5;
            int number;
            double v[4];
            // The number must be present but is not used: points keep their file order.
            if (!ScanInt(p, number) || *p++ != '=')
                continue;
            bool ok = true;
            for (double& x : v)
                ok = ok && ScanDouble(p, x);
            if (!ok)
                continue;
            // The line gives the pixel pair first and the record takes it last: 10, -20, 2.5, 48
            // is stored as {2.5, 48, 10, -20}.
            points.push_back({v[2], v[3], v[0], v[1]});
            if (points.size() >= 2)
                georefValid = 1;
        } else if (StartsWith(line, "NavPt")) {
            const char* p = line + 5;
            int x, y;
            if (*p++ == '=' && ScanInt(p, x) && ScanInt(p, y))
                navPoints.push_back({x, y});
        }
    }
    // Done after the loop, so Point lines may stand before or after the line that creates the
    // model.
    if (georef)
        georef->SetRefPoints(points.empty() ? nullptr : &points, 1024, 1024);
    SetOutline(navPoints);
    return 1;
}

void PlexaChart::SetOutline(const std::vector<PlexaOutlinePoint>& points)
{
    // Fewer than three points enclose no area, so the outline stays as it was, which is empty
    // after Clear.
    if (points.size() >= 3)
        outline = points;
}

int PlexaChart::CopyOutline(PlexaOutlinePoint* buffer, int n) const
{
    // The full count is returned even when n is smaller, so a caller can tell that its buffer was
    // too short.
    const int count = static_cast<int>(outline.size());
    for (int i = 0; i < n && i < count; ++i)
        buffer[i] = outline[i];
    return count;
}

Plexa_Tile* PlexaChart::GetTile(int index) const
{
    if (index < 0 || index >= TileCount())
        return nullptr;
    return tiles[index].get();
}

int PlexaChart::LoadTileImage(int index, BitmapInfo** header, unsigned char** pixels)
{
    Plexa_Tile* tile = GetTile(index);
    if (!readable || !tile || !archiveRef)
        return 0;
    // The archive is asked for at each load instead of being kept, because the sweep in the
    // exports closes idle ones.
    return tile->LoadImage(archiveRef->GetArchive(false), header, pixels);
}

int PlexaChart::LoadIconImage(BitmapInfo** header, unsigned char** pixels)
{
    if (!icon || icon->entryName.empty() || !archiveRef)
        return 0;
    return icon->LoadImage(archiveRef->GetArchive(false), header, pixels);
}

int PlexaChart::PixelToGeo(double x, double y, double& lon, double& lat) const
{
    // Two Point lines set georefValid even when no PROJ or GREF line made a model, so both are
    // tested.
    if (!georefValid || !georef)
        return 0;
    return georef->PixelToGeo(x, y, lon, lat, true) ? 1 : 0;
}

int PlexaChart::GeoToPixel(double lon, double lat, double& x, double& y) const
{
    if (!georefValid || !georef)
        return 0;
    return georef->GeoToPixel(lon, lat, x, y, true) ? 1 : 0;
}
