#pragma once
#include <filesystem>
#include <string>
#include <vector>

class RenderContext;
class Shape;

// What the drawing-object dialog (626) edits, by kind of object. Distances
// of the dialog are in the object's unit (0 metres, 1 nautical miles).

enum ShapeField : unsigned {
    FieldName = 1u << 0,  // a text's text
    FieldNote = 1u << 1,
    FieldIcon = 1u << 2,
    FieldBorderColour = 1u << 3,
    FieldBackgroundColour = 1u << 4,
    FieldThickness = 1u << 5,
    FieldLineStyle = 1u << 6,
    FieldOpacity = 1u << 7,
    FieldClosed = 1u << 8,
    FieldShowName = 1u << 9,
    FieldLocked = 1u << 10,
    FieldRadius = 1u << 11,  // a circle's, with its unit
    FieldUnit = 1u << 12,    // a range line's unit
};

// The fields the dialog shows for a kind (ShapeType); 0 for an unknown one.
unsigned ShapeFieldsOf(int type);

struct ShapeFields {
    std::wstring name, note;
    std::wstring icon;  // a bare name of the marks icon folder; empty: none
    int borderColour = 0, backgroundColour = 0;
    float thickness = 1.0f;
    int lineStyle = 0;
    float opacity = 0.5f;
    bool closed = true, showName = false, locked = false;
    double radius = 0.0;  // in `unit`
    int unit = 0;
};

ShapeFields ReadShapeFields(const Shape& shape);

// The fields of the object's kind, through the setters that remember the
// style of new objects: the thickness at least 1, the line style 0 to 2, the
// opacity held within 0 to 1; a radius that is not above 0 and an icon that
// is not in `icons` (the folder's listing) leave theirs unchanged.
void ApplyShapeFields(Shape& shape, const ShapeFields& fields, const std::vector<std::wstring>& icons,
                      RenderContext& rc);

// The icon choices: "0 (No Icon)", then the bare names of the PNG pictures
// of the folder, without their extension, in case-insensitive order.
inline constexpr wchar_t NoIconChoice[] = L"0 (No Icon)";
std::vector<std::wstring> ListMarkIcons(const std::filesystem::path& folder);

// Metres to the unit and back.
double MetresToUnit(double metres, int unit);
double UnitToMetres(double value, int unit);
