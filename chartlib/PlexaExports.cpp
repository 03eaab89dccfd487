// Exports of the chart library: flat C functions over the chart object. Each
// one runs the library's first-call initialisation, catches whatever its work
// throws, and shows the messages queued during the call before returning.
#include "chartlib/LibrarySeams.h"
#include "chartlib/MessageTable.h"
#include "chartlib/Paths.h"
#include "chartlib/PlexaChart.h"
#include "charts/PlexaRecords.h"
#include "chartlib/PostponedMessages.h"
#include "chartlib/SettingsStore.h"
#include "chartlib/TempNames.h"
#include "chartlib/ZipRef.h"
#include "chartlib/windows/HostMessageBox.h"
#include "chartlib/windows/MessageBoxWindow.h"

#include <cstdio>
#include <cstdlib>

// C linkage keeps the names unmangled, and the attribute exports them even from a library built
// with hidden visibility.
#define PLEXA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool FirstCallDone = false;
int ProductNumber = 4;
std::int64_t NextSweep = 0;

// Replaces the default seams with the library's own services. The install folder is the InstDir
// setting, or the folder that is current at this moment when the setting is absent.
void LibraryInit(int product)
{
    ProductNumber = product >= 0 && product <= 5 ? product : 4;
    std::optional<std::string> instDir = ReadMachineParam("InstDir");
    SetInstallFolder(instDir ? *instDir : CurrentFolder());
    LibrarySeams& seams = Seams();
    seams.readParam = [](const std::string& key) { return ReadParam(key); };
    seams.installFolder = InstallFolder;
    seams.tempName = MakeTempFileName;
    SetPostponedMessageBox(ShowLibraryMessageBox);
    seams.showArchiveError = [](const std::string& text) { ShowNamedMessage("POSTPONED", text, 1, 1); };
    // The delay is in milliseconds and the clock in seconds: 30000 would mean 30 seconds from now.
    NextSweep = seams.now() + ZipRefFirstTimerDelay() / 1000;
}

// Idle archives are closed here when no timer of the host runs the sweep.
void SweepWhenDue()
{
    const std::int64_t now = Seams().now();
    // ZipRefTimerProc does the sweep and returns the wait until the next one, again in
    // milliseconds.
    if (now >= NextSweep)
        NextSweep = now + ZipRefTimerProc() / 1000;
}

// Runs an export's work in a fixed order: first-call initialisation, sweep, work, flush. No
// exception may cross the C boundary, so one thrown in the first three steps turns into the
// failure value.
template <class Result, class Work>
Result Frame(Result failure, Work&& work)
{
    Result result = failure;
    try {
        if (!FirstCallDone) {
            // Set before LibraryInit runs, so an initialisation that throws is not started again
            // by the next call.
            FirstCallDone = true;
            LibraryInit(4);
        }
        SweepWhenDue();
        result = work();
    } catch (...) {
        result = failure;
    }
    // A block of its own: messages are shown even after the work failed, and an error while
    // showing them does not change the result.
    try {
        FlushPostponedMessages();
    } catch (...) {
    }
    return result;
}

PlexaChart* Chart(PlexaChartHandle handle)
{
    // An unchecked cast: the handle must come from PlxaCV_A and must not have been given to
    // PlxaCV_B yet. Null stays null for the callers to handle.
    return static_cast<PlexaChart*>(handle);
}

const char* TextOrNull(const std::unique_ptr<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

// bitmapInfo and pixels are the tile's own pointers, not copies, and are null while no image is
// loaded.
void FillTileInfo(const Plexa_Tile& tile, PlexaTileInfo* info)
{
    const TileTransform& t = tile.transform;
    info->t0 = t.m11;
    info->t1 = t.m12;
    info->t2 = t.m21;
    info->t3 = t.m22;
    info->t4 = t.dx;
    // The y offset changes sign, as y does in the other exports, and moves by the scaled height:
    // height 256, m22 1 and dy 100 give -256 - 100 = -356.
    info->t5 = (-static_cast<double>(tile.height)) * t.m22 - t.dy;
    info->width = tile.width;
    info->height = tile.height;
    info->bitmapInfo = tile.header;
    info->pixels = tile.pixels;
}

} // namespace

PLEXA_EXPORT PlexaChartHandle PlxaCV_A(const char* path)
{
    // The return type is spelled out because the lambda returns both nullptr and a chart pointer.
    return Frame<PlexaChartHandle>(nullptr, [&]() -> PlexaChartHandle {
        if (!path)
            return nullptr;
        // Owned here until release, so an Open that refuses or throws also deletes the chart.
        auto chart = std::make_unique<PlexaChart>();
        if (!chart->Open(path))
            return nullptr;
        return chart.release();
    });
}

PLEXA_EXPORT void PlxaCV_B(PlexaChartHandle handle)
{
    Frame<int>(0, [&] {
        // Deleting null does nothing. Texts, headers and pixels handed out for this chart become
        // invalid with it.
        delete Chart(handle);
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_C(PlexaChartHandle handle, PlexaChartInfo* info)
{
    return Frame<std::int32_t>(0, [&] {
        const PlexaChart* c = Chart(handle);
        if (!c || !info)
            return 0;
        // The texts are borrowed from the chart and must not be freed by the caller.
        info->path = c->path.c_str();
        info->mapName = TextOrNull(c->MAPNAME);
        info->comment = TextOrNull(c->COMMENT);
        info->scanDate = TextOrNull(c->SCANDT);
        info->revisionDate = TextOrNull(c->REVDT);
        info->scanRes[0] = c->SCANRES[0];
        info->scanRes[1] = c->SCANRES[1];
        info->origScale = c->ORIGSCALE;
        info->reserved = 0;
        info->readable = c->readable;
        info->georefValid = c->georefValid;
        info->snd = c->SND;
        info->haut = c->HAUT;
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_D(PlexaChartHandle handle, PlexaDatumInfo* info)
{
    return Frame<std::int32_t>(0, [&] {
        const PlexaChart* c = Chart(handle);
        if (!c || !c->georef || !info)
            return 0;
        Datum* datum = OrWgs84(c->georef->GetDatum());
        Ellipsoide* e = datum->GetEllipsoid();
        // A datum without an ellipsoid still yields values, taken from TempEllipsoide.
        if (!e)
            e = TempEllipsoide();
        info->semiMajorAxis = e->a;
        // The ellipsoid stores the flattening itself: 0.004 is returned as 250.
        info->inverseFlattening = 1.0 / e->f;
        info->dx = datum->dx;
        info->dy = datum->dy;
        info->dz = datum->dz;
        info->latOffset = datum->latOffset;
        info->lonOffset = datum->lonOffset;
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_E(PlexaChartHandle handle)
{
    // -1 stands for a null handle or an exception, so it cannot be mistaken for a chart with 0
    // tiles.
    return Frame<std::int32_t>(-1, [&] { return Chart(handle) ? Chart(handle)->TileCount() : -1; });
}

PLEXA_EXPORT std::int32_t PlxaCV_F(PlexaChartHandle handle, PlexaOutlinePoint* buffer, std::int32_t count)
{
    return Frame<std::int32_t>(-1, [&] {
        const PlexaChart* c = Chart(handle);
        if (!c)
            return -1;
        // Without a buffer the call just tells how many points there are.
        if (!buffer || count <= 0)
            return static_cast<std::int32_t>(c->outline.size());
        const int total = c->CopyOutline(buffer, count);
        // Negates the copied points and nothing behind them: with 5 points and a count of 3, three
        // are written and 5 is returned.
        for (int i = 0; i < count && i < total; ++i)
            buffer[i].y = -buffer[i].y;
        return total;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_G(PlexaChartHandle handle, std::int32_t index, PlexaTileInfo* info)
{
    return Frame<std::int32_t>(0, [&] {
        // Decodes nothing: the image pointers are null unless PlxaCV_H loaded the tile before.
        const Plexa_Tile* tile = Chart(handle) ? Chart(handle)->GetTile(index) : nullptr;
        if (!tile || !info)
            return 0;
        FillTileInfo(*tile, info);
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_H(PlexaChartHandle handle, std::int32_t index, PlexaTileInfo* info)
{
    return Frame<std::int32_t>(0, [&] {
        PlexaChart* c = Chart(handle);
        Plexa_Tile* tile = c ? c->GetTile(index) : nullptr;
        if (!tile || !info)
            return 0;
        BitmapInfo* header = nullptr;
        unsigned char* pixels = nullptr;
        if (!c->LoadTileImage(index, &header, &pixels))
            return 0;
        FillTileInfo(*tile, info);
        if (tile->header) {
            const BitmapInfoHeader& h = tile->header->header;
            // When the index gave a wrong size, the tile takes over the image's size and this call
            // returns 0. With 256 x 256 in the index and an image of 256 x 200, info now says 200
            // and a second call succeeds.
            if (h.biWidth != info->width || std::abs(h.biHeight) != info->height) {
                tile->UpdateSizeFromImage();
                // Must follow UpdateSizeFromImage, which reads the header freed here. The refill
                // after it removes the freed pointers from info and recomputes t5 from the new
                // height.
                tile->FreeImage();
                FillTileInfo(*tile, info);
                return 0;
            }
        }
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_I(PlexaChartHandle handle, PlexaTileInfo* info)
{
    return Frame<std::int32_t>(0, [&] {
        PlexaChart* c = Chart(handle);
        if (!c || !info)
            return 0;
        BitmapInfo* header = nullptr;
        unsigned char* pixels = nullptr;
        if (!c->LoadIconImage(&header, &pixels))
            return 0;
        // A successful LoadIconImage implies that icon is set. The size given is the tile record's
        // and is not compared with the image.
        FillTileInfo(*c->icon, info);
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_J(PlexaChartHandle handle, std::int32_t index)
{
    return Frame<std::int32_t>(0, [&] {
        Plexa_Tile* tile = Chart(handle) ? Chart(handle)->GetTile(index) : nullptr;
        if (!tile)
            return 0;
        // Pointers from an earlier PlxaCV_H become invalid, but the tile stays listed and can be
        // loaded again. The result is 1 even when no image was loaded.
        tile->FreeImage();
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_K(PlexaChartHandle handle)
{
    return Frame<std::int32_t>(0, [&] {
        PlexaChart* c = Chart(handle);
        if (!c || !c->icon)
            return 0;
        c->icon->FreeImage();
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_L(PlexaChartHandle handle, double x, double y, double* lon, double* lat)
{
    return Frame<std::int32_t>(0, [&] {
        const PlexaChart* c = Chart(handle);
        double lo = 0, la = 0;
        // The caller counts y downward and the chart upward, so row 100 goes in as -100. The
        // outputs are written only on success.
        if (!c || !lon || !lat || !c->PixelToGeo(x, -y, lo, la))
            return 0;
        *lon = lo;
        *lat = la;
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_M(PlexaChartHandle handle, double lon, double lat, double* x, double* y)
{
    return Frame<std::int32_t>(0, [&] {
        const PlexaChart* c = Chart(handle);
        double px = 0, py = 0;
        // The reverse of PlxaCV_L: a chart y of -100 is handed back as row 100, again only on
        // success.
        if (!c || !x || !y || !c->GeoToPixel(lon, lat, px, py))
            return 0;
        *x = px;
        *y = -py;
        return 1;
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_N(PlexaChartHandle handle, PlexaRefPoint* buffer, std::int32_t count)
{
    return Frame<std::int32_t>(-1, [&] {
        const PlexaChart* c = Chart(handle);
        if (!c || !c->georef)
            return -1;
        const std::vector<GeoRefPoint>& points = c->georef->Points();
        // Fills at most count entries and skips filling for a null buffer, yet the result is the
        // full number of points.
        for (int i = 0; buffer && i < count && i < static_cast<int>(points.size()); ++i)
            buffer[i] = {points[i].lon, points[i].lat, points[i].x, -points[i].y};
        return static_cast<std::int32_t>(points.size());
    });
}

PLEXA_EXPORT std::int32_t PlxaCV_Q()
{
    try {
        ShowLibraryMessageBox("Not Implemented", 0, 0);
    } catch (...) {
    }
    return 0;
}

PLEXA_EXPORT std::int32_t PlxaCV_R(const char* path)
{
    // The file's texts go into the shared table over existing ones. 0 covers a null path, a file
    // that cannot be opened and one without a usable line.
    return Frame<std::int32_t>(0, [&] { return path ? CTranslater::Instance().LoadFile(path) : 0; });
}
