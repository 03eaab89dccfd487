#pragma once
// The files of the tidal-current atlases (Data/Currents of the program
// folder): the node files of the two mesh atlases, the binary grid-atlas
// file and the mesh lists. Each reader takes the file's bytes; what it
// keeps of damaged data is said with it.
//
// Mesh-atlas node file (text, lines ending CR LF or LF):
//   line 1      the reference port's name (at most 94 characters)
//   then a block of three lines a node:
//     position  "lat lon" in decimal degrees (Default atlas) or packed
//               DDMM.mm / DDDMM.mm (SHOM atlas); an empty line ends the nodes
//     spring    13 eastward components, one separator character, 13
//               northward components, integers in tenths of a knot
//     neap      the same
//
// Grid-atlas file (little-endian): i32 Nx, i32 Ny, f64 Dx, f64 Dy, f32 west,
// f32 south, u64 P, P x i32 port indices, then Nx x Ny node records row by
// row from the south: i32 port (-1 none), f32 lon, f32 lat and, with a port,
// 13 spring then 13 neap pairs of f32 (knots). The last node is the
// north-east corner.
//
// Mesh lists: "dListTri"/"sListTri", a line "a b c" per triangle (node
// indices); "dListVert"/"sListVert", a line per node listing the indices of
// the triangles that touch it.

#include "weather/CurrentAtlasPoint.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The whole of a file; false when it cannot be read or is unreasonably big.
bool ReadAtlasFile(const std::filesystem::path& file, std::string& bytes);

struct MeshAtlasFile {
    std::string PortName;  // upper case
    std::uint8_t HighWaterBased = 1;
    std::vector<CurrentAtlasPoint> Nodes;  // PortName and HighWaterBased set; no port index yet
};

// Reads a node file; shom selects the SHOM port line and packed positions.
// The nodes end at an empty position line, at the end of the text, or at
// the first block that does not hold its numbers (that block is dropped).
MeshAtlasFile ParseMeshAtlas(std::string_view text, bool shom);

// A SHOM port line: tabs removed, blanks trimmed; a "BM" after the name
// marks tables from low water and is removed with the character before it;
// "_" stands for a blank; upper case.
std::string CleanShomPortLine(std::string_view line, std::uint8_t& highWaterBased);
// A SHOM packed position: 4823.4 is 48 degrees 23.4 minutes, signs kept.
double ShomDegrees(double packed);

struct GridAtlasFile {
    std::int32_t Nx = 0, Ny = 0;
    double Dx = 0, Dy = 0;
    float West = 0, South = 0;
    std::set<std::int32_t> Ports;
    std::vector<CurrentAtlasPoint> Nodes;  // Nx x Ny, node of column c, row r at r x Nx + c
};

// False, with the reason, for a file whose counts the bytes do not hold,
// whose spacing is no positive number, or that holds no node.
bool ParseGridAtlas(std::span<const std::uint8_t> bytes, GridAtlasFile& atlas, std::string& error);

// The two mesh lists. A triangle line that holds no three numbers keeps its
// place as a triangle of corners -1, which SanitizeMesh drops.
std::vector<MeshTriangle> ParseTriangleList(std::string_view text);
std::vector<std::vector<std::int32_t>> ParseVertexList(std::string_view text);

// Makes the lists safe to index: triangles with a corner outside the nodes
// are dropped (the others renumbered in order), every node gets one list
// (missing lines give empty lists, extra lines are dropped) and each list
// keeps only triangles that remain.
void SanitizeMesh(std::size_t nodeCount, std::vector<MeshTriangle>& triangles,
                  std::vector<std::vector<std::int32_t>>& nodeTriangles);
