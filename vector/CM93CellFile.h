#pragma once
// The cells of a CM93 chart tree: cell index, folders and file names, the
// byte table every file byte passes through, and the reader that fills a
// cell block with the decoded tables of one cell file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

class CM93Dictionary;

// The table the reader decodes with (entry b replaces byte b). The shipped
// one is the identity; tests install their own.
const std::array<std::uint8_t, 256>& CM93ByteTable();
void SetCM93ByteTable(const std::array<std::uint8_t, 256>& table);

// Native scale of a scale letter (A-G, anything else Z), cell size in
// 1/3-degree steps of a native scale, letter of a scale index 0-7.
int CM93NativeScale(char letter);
int CM93CellSize(int nativeScale);
char CM93ScaleLetter(int scaleIndex);  // ' ' outside 0-7

int GetCM93CellIndex(double lat, double lon, int nativeScale);

// prefix + block folder + letter + "/" + file name, the name's first
// character replaced by `key`; no test whether it exists.
std::filesystem::path CM93CellPath(const std::filesystem::path& prefix, int cellIndex, char letter, char key);
// The file of the cell with the upper-case letter, else the lower-case one;
// empty when neither exists.
std::filesystem::path FindCM93CellFile(const std::filesystem::path& prefix, int cellIndex, char letter, char key);
bool IsCM93CellPresent(const std::filesystem::path& prefix, double lat, double lon, int scaleIndex);

// Earth radius of the cells' spherical Mercator.
inline constexpr double CM93SphereRadius = 6378388.0;

struct CM93Point2 {
    std::uint16_t x = 0, y = 0;
};
struct CM93Point3 {
    std::uint16_t x = 0, y = 0, z = 0;
};

// A vector or 3-D point record: its points start at `first` of its table.
struct CM93GeomDescriptor {
    std::uint16_t n_points = 0;
    int index = 0;  // record number, 0 = first
    std::size_t first = 0;
};

struct CM93EdgeRef {
    int vector = 0;      // vector record
    std::uint8_t flags = 0;  // the top three bits; 4 = reversed
};

struct CM93ObjectRecord {
    std::uint8_t otype = 0;    // class code
    std::uint8_t geotype = 0;  // as stored, flags included
    std::uint16_t n_elements = 0;
    // The 2-D point (kind 1), the 3-D record (kind 8) or the first of the
    // object's edge references (kinds 2, 4).
    std::size_t geometry = 0;
    std::uint8_t n_attributes = 0;
    std::size_t attributes = 0;  // first byte in the cell's attribute bytes
    std::size_t attribute_length = 0;
};

struct CM93CellBlock {
    double x_rate = 0.0, y_rate = 0.0;
    double x_origin = 0.0, y_origin = 0.0;
    int vector_record_count = 0, object_count = 0, point3d_record_count = 0, point2d_count = 0;
    std::vector<CM93GeomDescriptor> vectors;
    std::vector<CM93Point2> vector_points;
    std::vector<CM93GeomDescriptor> records3d;
    std::vector<CM93Point3> points3d;
    std::vector<CM93Point2> points2d;
    std::vector<CM93EdgeRef> edge_refs;
    std::vector<CM93ObjectRecord> objects;
    std::vector<std::uint8_t> attributes;

    // Conversion state of the cell.
    std::vector<struct M_COVR_Desc*> coverage;  // not owned
    bool offsets_present = false, user_offsets_present = false;
    double user_x_offset = 0.0, user_y_offset = 0.0;

    void Clear();
    // Cell units (cut to 16 bits) to degrees, offsets in metres.
    void ToLatLon(double x, double y, double xOffset, double yOffset, double& lat, double& lon) const;
    std::span<const std::uint8_t> AttributeBytes(const CM93ObjectRecord& record) const;
};

// The file at `path`, or already read bytes (still encoded). Null when
// read; otherwise why not, in English (the size is not the prologue's sum,
// a table would run past the file or a reference points outside its
// table), and the block holds what was read.
const char* ReadCM93CellFile(const std::filesystem::path& path, CM93CellBlock& block);
const char* ReadCM93CellBytes(std::span<const std::uint8_t> encoded, CM93CellBlock& block);

// One attribute of a record: its index byte and value bytes.
struct CM93Attribute {
    std::uint8_t index = 0;
    char type = '?';  // the dictionary's letter, '?' beyond it
    std::span<const std::uint8_t> value;
    bool complete = true;  // false when the value ran past the record
};

// Walks an object's attribute bytes; stops at their end.
class CM93AttrCursor {
public:
    CM93AttrCursor(std::span<const std::uint8_t> bytes, const CM93Dictionary& dict) : bytes_(bytes), dict_(dict) {}
    // False (and nothing read) at the end of the bytes.
    bool Next(CM93Attribute& attr);

private:
    std::span<const std::uint8_t> bytes_;
    const CM93Dictionary& dict_;
    std::size_t pos_ = 0;
};
