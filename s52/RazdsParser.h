#pragma once
// The reader of the S-52 library in its DAI text form (S52RAZDS.RLE): colour
// tables as CIE values, look-up entries, line styles, patterns and symbols,
// filed into the same tables as the chart-symbol XML.
#include "s52/S52SymbolStore.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

class RazdsParser {
public:
    explicit RazdsParser(std::vector<std::unique_ptr<S52ColourTable>>& colourTables) : colourTables_(colourTables) {}
    virtual ~RazdsParser() = default;

    // 1 when the file was read, 0 when it cannot be opened.
    int LoadFile(S52LibraryTables& library, const std::filesystem::path& path);
    // The same from an open stream; reading stops at its end or an empty line.
    int LoadStream(S52LibraryTables& library, std::istream& in);

private:
    bool ReadLine();
    bool Tag(const char* tag) const { return line_.compare(0, 4, tag) == 0; }
    void ParseLBID() {}
    void ParseCOLS();
    void ParseLUPT();
    void ParseLNST() { ParseDefinition('L'); }
    void ParsePATT() { ParseDefinition('P'); }
    void ParseSYMB() { ParseDefinition('S'); }
    void ParseDefinition(char kind);

    std::vector<std::unique_ptr<S52ColourTable>>& colourTables_;
    S52LibraryTables* library_ = nullptr;
    std::istream* in_ = nullptr;
    std::string line_;  // the current line, without its line feed
    bool atEnd_ = false;
    int32_t nextSequence_ = 0;
};

// CIE chromaticity x, y and luminance L as display bytes; black comes out
// as (7, 7, 7).
std::array<uint8_t, 3> CieToRgb(double x, double y, double L);
