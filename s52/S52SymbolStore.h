#pragma once
// The colour tables and raster symbol sheets of the S-52 library, and the
// reader of the chart-symbol XML that fills them with the look-up tables
// and symbol definitions.
#include "platform/gfx/Bitmap.h"
#include "s52/S52Records.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the readers file records into: the five look-up tables, the three
// name maps and the allocation list. S52plib is one.
struct S52LibraryTables {
    std::map<int32_t, LUPTable> lupTables;  // 'L', 'R', 'S', 'N', 'O'
    std::map<std::wstring, S52LineStyle*> lineStyles;
    std::map<std::wstring, S52Pattern*> patterns;
    std::map<std::wstring, S52Symbol*> symbols;
    S52AllocationList allocations;

    void CreateTables();
    // The sorted entries of a table kind; null for any other kind.
    const std::vector<LUPrec*>* GetLUPArray(int32_t kind) const;
    LUPTable* TableOf(int32_t kind);
};

class S52SymbolStore {
public:
    // Where chartsymbols.xml and the raster symbol sheets lie (Data/Enc).
    void SetFolder(const std::filesystem::path& folder) { folder_ = folder; }
    const std::filesystem::path& Folder() const { return folder_; }

    void ResetTableSelection() { sheetTable_ = -1; }
    void DeleteColourTables();

    // Reads the folder's chartsymbols.xml (UTF-8) into the tables. False
    // when the file is missing or not XML (where parsing failed is logged).
    bool LoadChartSymbols(S52LibraryTables& library);
    // The same from a text in memory; `where` names it in the log.
    bool LoadChartSymbolsText(S52LibraryTables& library, std::string_view xml, std::string_view where);

    // Colour tables.
    const std::vector<std::unique_ptr<S52ColourTable>>& ColourTables() const { return tables_; }
    std::vector<std::unique_ptr<S52ColourTable>>& ColourTables() { return tables_; }
    int FindColourTable(const std::wstring& name) const;
    // Keyed on the first five characters; an unknown token is added black.
    S52RgbColour& GetRgbColour(std::string_view token, int table);
    // An unknown token is added as an invalid colour.
    S52Colour GetColour(const std::wstring& token, int table);
    void SetTableColour(const std::wstring& token, int table, S52Colour colour);

    // Raster symbol sheets.
    bool LoadRasterSheet(int table, bool force);
    void SetCurrentTable(int table) { LoadRasterSheet(table, false); }
    int SheetTable() const { return sheetTable_; }
    const gfx::Bitmap& Sheet() const { return sheet_; }
    int SheetLoads() const { return sheetLoads_; }
    std::map<std::wstring, S52SymbolRect>& SymbolRects() { return rects_; }
    // The symbol's part of the sheet (clipped to it); 1 x 1 cleared without
    // a sheet, empty for a name never read.
    gfx::Bitmap GetSymbolImage(const char* name);
    // The same, empty without a sheet.
    gfx::Bitmap GetSymbolBitmap(const char* name);

private:
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<S52ColourTable>> tables_;
    gfx::Bitmap sheet_;
    int sheetTable_ = -1;
    int sheetLoads_ = 0;
    std::map<std::wstring, S52SymbolRect> rects_;
};
