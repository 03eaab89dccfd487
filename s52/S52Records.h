#pragma once
// The records of the S-52 symbol library: colour tables, look-up entries and
// the symbol definitions (line styles, patterns, point symbols).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A colour of a table; `valid` false is the colour of an unknown token.
struct S52Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool valid = false;
    friend bool operator==(const S52Colour&, const S52Colour&) = default;
};

struct S52RgbColour {
    std::array<char, 48> token{};  // first five characters, zero-terminated
    uint8_t r = 0, g = 0, b = 0;
};

struct S52ColourTable {
    std::wstring name;
    std::wstring graphicsFile;  // raster symbol sheet; empty for a DAI table
    std::map<std::wstring, S52RgbColour> rgb;
    std::map<std::wstring, S52Colour> colours;
};

struct S52SymbolRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const S52SymbolRect&, const S52SymbolRect&) = default;
};

struct _Rules;  // compiled rule chain, built by the look-up selection
struct RuleChainDeleter {
    void operator()(_Rules* chain) const;
};
using RuleChain = std::unique_ptr<_Rules, RuleChainDeleter>;

struct LUPrec {
    int32_t RCID = 0;
    std::array<char, 7> className{};  // six characters and a zero
    int32_t geometryType = 0;          // 'A', 'L', 'P'
    int32_t displayPriority = 0;       // '0' .. '9'
    int32_t radarPriority = 0;         // 'O', 'S'
    int32_t tableKind = 0;             // 'L', 'R', 'S', 'N', 'O'
    std::vector<std::string> ATTC;     // acronym and value, e.g. "CATACH8"
    std::unique_ptr<std::wstring> INST;  // ends in one 0x1F
    int32_t DISC = 0;                  // 'D', 'S', 'O', 'M'
    int32_t LUCM = 0;
    int32_t sequence = 0;
    RuleChain rules;  // null until compiled

    // What the entry owns, dropped when a later entry replaces it.
    void FreePayload();
};

// One record layout for line styles, patterns and symbols.
struct S52Symbol {
    int32_t RCID = 0;
    std::array<char, 8> name{};  // not terminated when all eight are used
    char definition = 0;         // 'V' or 'R'; 0 for line styles
    char fillType = 0, spacing = 0;
    int32_t minDistance = 0, maxDistance = 0;
    int32_t pivotX = 0, pivotY = 0;
    int32_t boxWidth = 0, boxHeight = 0;
    int32_t boxX = 0, boxY = 0;
    std::unique_ptr<std::wstring> description;
    std::unique_ptr<std::wstring> bitmapRows;  // DAI raster definitions only
    std::string colourRefs;  // "ACHMGD...": pen letter and token
    std::string vector;      // HPGL
    int renderCacheKind = 0;
    std::shared_ptr<void> renderCache;

    void FreePayload();
};
using S52LineStyle = S52Symbol;
using S52Pattern = S52Symbol;

// Class bytes, then more attribute conditions first, then lower sequence.
int CompareLUPrec(const LUPrec& a, const LUPrec& b);

// One look-up table, kept sorted by CompareLUPrec.
struct LUPTable {
    std::vector<LUPrec*> entries;
    // Class acronym -> (first position, count), filled on the first query
    // of a class and kept: the entries do not change after loading.
    std::unordered_map<std::string, std::pair<int, int>> classIndex;
    // (-1, 0) when the class has no entry.
    std::pair<int, int> FindClassRange(const std::string& className);
    // A known RCID replaces its first match; the new entry goes before
    // entries that compare equal.
    void Insert(LUPrec* entry);
};

// Every record the readers made, in creation order, replaced ones included.
struct S52AllocationList {
    std::vector<std::unique_ptr<LUPrec>> lookups;
    std::vector<std::unique_ptr<S52Symbol>> symbols;
    LUPrec* NewLookup();
    S52Symbol* NewSymbol();
};

// The name maps' key: at most eight characters, stopping at a zero.
std::wstring SymbolKeyFromName(const char* name, std::size_t length = 8);
