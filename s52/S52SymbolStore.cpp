/*
 * Files look-up tables by kind, keeps the colours of each colour table, and cuts symbol images out
 * of a raster sheet. Asking for a colour adds a missing token, so a query can grow a table. One
 * sheet is held at a time: its file name comes from a colour table, so the tables have to be
 * filled before LoadRasterSheet is called. DeleteColourTables leaves the sheet and its table index
 * as they are, so picking up a new sheet under the same index needs ResetTableSelection or a
 * forced load.
 */
#include "s52/S52SymbolStore.h"

#include "core/ProgramLog.h"
#include "core/TextConversions.h"
#include "platform/gfx/ImageDecoder.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <system_error>

void S52LibraryTables::CreateTables()
{
    // try_emplace leaves a table that already has entries untouched, so calling this again loses
    // nothing.
    for (int32_t kind : {'L', 'R', 'S', 'N', 'O'})
        lupTables.try_emplace(kind);
}

const std::vector<LUPrec*>* S52LibraryTables::GetLUPArray(int32_t kind) const
{
    const auto it = lupTables.find(kind);
    return it == lupTables.end() ? nullptr : &it->second.entries;
}

LUPTable* S52LibraryTables::TableOf(int32_t kind)
{
    // The readers' codes are always one of the five; anything else files
    // into 'R' rather than a table nobody reads.
    auto it = lupTables.find(kind);
    if (it == lupTables.end())
        it = lupTables.try_emplace('R').first;
    return &it->second;
}

// References from GetRgbColour point into these tables, and built texts keep such addresses, so
// none may be used after this.
void S52SymbolStore::DeleteColourTables()
{
    rects_.clear();
    tables_.clear();
}

// An unknown name gives 0, which is also the index of the first table; callers cannot tell the two
// apart.
int S52SymbolStore::FindColourTable(const std::wstring& name) const
{
    for (std::size_t i = 0; i < tables_.size(); ++i)
        if (tables_[i]->name == name)
            return int(i);
    return 0;
}

S52RgbColour& S52SymbolStore::GetRgbColour(std::string_view token, int table)
{
    static S52RgbColour none;
    if (table < 0 || std::size_t(table) >= tables_.size()) {
        // Callers get a writable reference, so the shared fallback is cleared each time in case an
        // earlier caller wrote to it.
        none = {};
        return none;
    }
    const std::wstring key = Utf8ToWide(token.substr(0, std::min<std::size_t>(token.size(), 5)));
    auto [it, added] = tables_[std::size_t(table)]->rgb.try_emplace(key);
    if (added) {
        const std::string narrow(token.substr(0, std::min<std::size_t>(token.size(), 5)));
        std::memcpy(it->second.token.data(), narrow.data(), narrow.size());
    }
    return it->second;
}

S52Colour S52SymbolStore::GetColour(const std::wstring& token, int table)
{
    if (table < 0 || std::size_t(table) >= tables_.size())
        return {};
    return tables_[std::size_t(table)]->colours.try_emplace(token).first->second;
}

void S52SymbolStore::SetTableColour(const std::wstring& token, int table, S52Colour colour)
{
    if (table < 0 || std::size_t(table) >= tables_.size())
        return;
    S52ColourTable& t = *tables_[std::size_t(table)];
    colour.valid = true;
    t.colours[token] = colour;
    // GetColour reads one map and GetRgbColour the other, so a colour has to be written to both.
    S52RgbColour& rgb = t.rgb[token];
    const std::string narrow = WideToUtf8(token.substr(0, 5));
    // Five characters take at most 20 bytes in UTF-8, four for each.
    std::memcpy(rgb.token.data(), narrow.data(), std::min<std::size_t>(narrow.size(), 20));
    rgb.r = colour.r, rgb.g = colour.g, rgb.b = colour.b;
}

namespace {

bool SameNoCase(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(wint_t(x)) == std::towlower(wint_t(y));
           });
}

// The sheet "resource" of that name: a PNG of the folder whose title
// matches without regard to case.
std::filesystem::path FindSheet(const std::filesystem::path& folder, const std::wstring& name)
{
    if (name.empty())
        return {};
    std::error_code ec;
    // The error_code forms do not throw: a missing or unreadable folder ends the search with an
    // empty path.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (SameNoCase(it->path().stem().wstring(), name) && SameNoCase(it->path().extension().wstring(), L".png"))
            return it->path();
    return {};
}

} // namespace

bool S52SymbolStore::LoadRasterSheet(int table, bool force)
{
    if (table == sheetTable_ && !force && sheet_)
        return true;
    if (table < 0 || std::size_t(table) >= tables_.size())
        return false;
    const std::wstring& file = tables_[std::size_t(table)]->graphicsFile;
    // A file name without a dot gives an empty name, which finds no sheet and is not logged.
    const std::size_t dot = file.rfind(L'.');
    const std::wstring name = dot == std::wstring::npos ? std::wstring() : file.substr(0, dot);
    const std::filesystem::path path = FindSheet(folder_, name);
    // Decoded into a local bitmap first, so a failure leaves the previous sheet and its table
    // index in use.
    gfx::Bitmap decoded;
    if (path.empty() || gfx::DecodeImageFile(path, decoded) != gfx::Status::Ok || !decoded) {
        if (!name.empty())
            ProgramLog::Line("S-52 library: no raster symbol sheet " + WideToUtf8(name));
        return false;
    }
    sheet_ = std::move(decoded);
    sheetTable_ = table;
    ++sheetLoads_;
    return true;
}

gfx::Bitmap S52SymbolStore::GetSymbolImage(const char* name)
{
    // An unknown name is added here with an empty rectangle, which the size test below turns into
    // an empty bitmap.
    const S52SymbolRect rect = rects_[SymbolKeyFromName(name)];
    if (!sheet_) {
        gfx::Bitmap one = gfx::Bitmap::Create({1, 1});
        return one;
    }
    // Clipped to the sheet: a rectangle read from the XML may reach past it.
    const gfx::SizeU size = sheet_.PixelSize();
    // On a sheet 100 wide, a rectangle at x 90 of width 20 is cut to 90..100. The sums are made in
    // 64 bits so that large values read from the XML cannot overflow.
    const int64_t x0 = std::clamp<int64_t>(rect.x, 0, size.width), y0 = std::clamp<int64_t>(rect.y, 0, size.height);
    const int64_t x1 = std::clamp<int64_t>(int64_t(rect.x) + std::max(rect.width, 0), 0, size.width);
    const int64_t y1 = std::clamp<int64_t>(int64_t(rect.y) + std::max(rect.height, 0), 0, size.height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    gfx::Bitmap image = gfx::Bitmap::Create({uint32_t(x1 - x0), uint32_t(y1 - y0)});
    if (image)
        image.CopyFromBitmap({0, 0}, sheet_, gfx::RectU{uint32_t(x0), uint32_t(y0), uint32_t(x1), uint32_t(y1)});
    return image;
}

gfx::Bitmap S52SymbolStore::GetSymbolBitmap(const char* name)
{
    if (!sheet_)
        return {};
    return GetSymbolImage(name);
}
