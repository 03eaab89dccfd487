#pragma once
// Builds a coastline cell file from a shapefile of coastline lines: reads
// the records, cuts them at the one-degree cell borders, joins the pieces
// that meet inside a cell, closes them into land rings along the cell
// borders, gives whole-cell squares to the cells inside land, and writes
// the file (charts/CoastlineFile.h).
//
// Land side: coastline lines (PolyLine shapefiles, GSHHG shore pieces,
// OpenStreetMap coastlines) have land on their left; polygon rings
// (Polygon shapefiles) run clockwise around land, land on their right. The
// cell closing encloses the right-hand side, so lines are reversed as they
// are read and rings kept as they are.

#include "core/LonLat.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <vector>

// One line of the shapefile: one part of a record.
struct ShapeRecord {
    std::vector<LonLat> points;
    double west = 0, east = 0, south = 0, north = 0;
};

using CoastPolyline = std::vector<LonLat>;
using CoastCellList = std::vector<CoastPolyline>;

// An end of an open piece, or a corner of the cell, on the walk round the
// cell border.
struct BorderEnd {
    enum Kind : std::int32_t { Start = 0, End = 1, Corner = 2 };
    float x = 0, y = 0;
    std::int32_t polyline = -1;
    std::int32_t kind = Corner;
    bool done = false;
};

std::int32_t SwapBytes32(std::int32_t value);

class CoastlineBuilder {
public:
    CoastlineBuilder();
    ~CoastlineBuilder();

    // Every step in order, each announcing itself and its count on the
    // console. False when the output could not be written (the old file,
    // if any, is left as it was).
    bool Build(const std::filesystem::path& shapefile, const std::filesystem::path& output, std::ostream& console);
    // The same with the lake rings of the cells built from a second
    // shapefile, of lake shores (lines with land on their left, as the
    // coastlines), cut, closed and filled the same way.
    bool Build(const std::filesystem::path& shapefile, const std::filesystem::path& lakeShapefile,
               const std::filesystem::path& output, std::ostream& console);

    // Appends the records of the shapefile (PolyLine or Polygon). False
    // when it cannot be opened or holds another shape type; a damaged
    // record ends the reading, keeping the records before it.
    bool ReadShp(const std::filesystem::path& shapefile, std::ostream& console);
    void SortShapeRecords(std::ostream& console);
    int DeleteAllCells(std::ostream& console);
    int SetCellsFromShapes(std::ostream& console);
    int PasteLines(std::ostream& console);
    void SetNegativeX(std::ostream& console);
    void CloseCells(std::ostream& console);
    void CloseCell(int i, int j);
    int RemoveEmptyContour(std::ostream& console);
    int FillVoidCells(std::ostream& console);
    bool FillVoidCell(int i, int j);
    // The cells' lists are the land rings; the lists of `lakes`, when
    // given, the lake rings.
    bool WriteGshhsFile(const std::filesystem::path& output, std::ostream& console,
                        const CoastlineBuilder* lakes = nullptr);

    // The point where the segment a-b leaves the cell of a, on the first
    // border it crosses (a meridian when it leaves through a corner).
    static LonLat CellBorderPoint(LonLat a, LonLat b);

    std::vector<ShapeRecord>& Records() { return records_; }
    // The list of cell (i 0..359, j -90..89), null when none.
    CoastCellList* Cell(int i, int j);
    CoastCellList& MakeCell(int i, int j);

private:
    // ReadShp through FillVoidCells; `lakeSide` keeps the lines' right side
    // (the water of a lake shore) as the inside of the rings.
    void MakeCells(const std::filesystem::path& shapefile, bool lakeSide, std::ostream& console);
    void AddPiece(int i, int j, CoastPolyline&& piece, int& created);

    std::vector<ShapeRecord> records_;
    bool readLines_ = false;  // the last shapefile read held PolyLines
    std::vector<std::unique_ptr<CoastCellList>> cells_;  // [i * 180 + j + 90]
};

// The import of the finest level: builds "poly-o-1.dat" in the user's
// coastline folder (Gshhs under the user's data folder, made when missing)
// from the shapefile. The path written, or empty when nothing could be.
std::filesystem::path ImportCoastlineShapefile(const std::filesystem::path& shapefile, std::ostream& console);
