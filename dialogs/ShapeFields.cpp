/*
 * Maps each kind of drawing object to a set of field bits and moves the fields between a Shape and
 * a plain ShapeFields. ReadShapeFields copies them whatever the kind, while ApplyShapeFields
 * writes only those in the ShapeFieldsOf mask, the same mask that decides the dialog's controls.
 * The object's range is in metres and is converted by the unit on the way out and back in.
 */
#include "dialogs/ShapeFields.h"

#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "navobjects/Shape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMetresPerMile = 1852.0;
constexpr unsigned kCommon = FieldName | FieldNote | FieldLocked;
constexpr unsigned kLine = FieldBorderColour | FieldThickness | FieldLineStyle;
// Includes kLine, so a kind with kArea needs no separate line fields.
constexpr unsigned kArea = kLine | FieldBackgroundColour | FieldOpacity | FieldIcon | FieldShowName;

} // namespace

unsigned ShapeFieldsOf(int type)
{
    switch (type) {
    case ShapeText: return kCommon | FieldIcon | FieldBorderColour | FieldBackgroundColour | FieldOpacity;
    case ShapeCircle: return kCommon | kArea | FieldRadius;
    case ShapeFigure: return kCommon | kArea | FieldClosed;
    case ShapeRbl: return kCommon | kLine | FieldShowName | FieldUnit;
    case ShapeMultiRbl: return kCommon | kLine | FieldShowName;
    case ShapeErbl: return kCommon | kLine;
    // With no bits set the dialog gets no rows and ApplyShapeFields writes nothing.
    default: return 0;
    }
}

// Any unit other than 1 counts as metres: 926 m is 0.5 in unit 1 and stays 926 in unit 0.
double MetresToUnit(double metres, int unit) { return unit == 1 ? metres / kMetresPerMile : metres; }
double UnitToMetres(double value, int unit) { return unit == 1 ? value * kMetresPerMile : value; }

ShapeFields ReadShapeFields(const Shape& shape)
{
    ShapeFields f;
    f.name = shape.Name;
    f.note = shape.Note;
    f.icon = shape.NameBitmap;
    f.borderColour = shape.ColorBorder;
    f.backgroundColour = shape.ColorBackgrd;
    f.thickness = shape.Thickness;
    f.lineStyle = shape.LineStyle;
    f.opacity = shape.Opacity;
    f.closed = shape.bClosed;
    f.showName = shape.bShowName;
    f.locked = shape.bLocked;
    // A negative unit is read as metres.
    f.unit = std::max(shape.GetUnit(), 0);
    // The unit must be set before this line, as it decides the conversion. Other kinds get 0,
    // which is never applied because they lack FieldRadius.
    f.radius = shape.TypeNumber == ShapeCircle ? MetresToUnit(shape.GetRange(), f.unit) : 0.0;
    return f;
}

void ApplyShapeFields(Shape& shape, const ShapeFields& f, const std::vector<std::wstring>& icons, RenderContext& rc)
{
    const unsigned shown = ShapeFieldsOf(shape.TypeNumber);
    const auto has = [shown](unsigned field) { return (shown & field) != 0; };
    if (has(FieldName))
        shape.SetName(f.name);
    if (has(FieldNote))
        shape.Note = f.note;
    if (has(FieldIcon)) {
        if (f.icon.empty() || f.icon == NoIconChoice)
            shape.SetNameBitmap(rc, NoIconChoice);
        else if (IsBareFileName(f.icon) && std::find(icons.begin(), icons.end(), f.icon) != icons.end())
            shape.SetNameBitmap(rc, f.icon);
    }
    if (has(FieldBorderColour))
        shape.SetBorderColour(f.borderColour);
    if (has(FieldBackgroundColour))
        shape.SetBackgroundColour(f.backgroundColour);
    if (has(FieldThickness))
        shape.SetThickness(std::isfinite(f.thickness) ? f.thickness : 1.0f);
    if (has(FieldLineStyle))
        shape.SetLineStyle(f.lineStyle);
    // The finite test comes first because std::clamp lets a NaN through; the object then keeps its
    // opacity.
    if (has(FieldOpacity))
        shape.SetOpacity(std::isfinite(f.opacity) ? std::clamp(f.opacity, 0.0f, 1.0f) : shape.Opacity);
    if (has(FieldClosed))
        shape.bClosed = f.closed;
    if (has(FieldShowName))
        shape.bShowName = f.showName;
    if (has(FieldLocked))
        shape.bLocked = f.locked;
    if (has(FieldRadius) || has(FieldUnit)) {
        const int unit = f.unit == 1 ? 1 : 0;
        shape.SetUnit(unit);
        // A NaN or infinite radius is skipped too, though the unit above is still stored. A radius
        // of 0.5 in unit 1 is set as 926 metres.
        if (has(FieldRadius) && std::isfinite(f.radius) && f.radius > 0.0)
            shape.SetRange(float(UnitToMetres(f.radius, unit)));
    }
}

std::vector<std::wstring> ListMarkIcons(const std::filesystem::path& folder)
{
    std::vector<std::wstring> files;
    ListFiles(folder / "*.png", files);
    std::vector<std::wstring> icons{NoIconChoice};
    for (const std::wstring& file : files) {
        if (!file.ends_with(L".png"))  // the objects load name + ".png"
            continue;
        const std::wstring name = file.substr(0, file.size() - 4);
        // Drops a file called just ".png", and a picture whose name would repeat the first entry.
        if (!name.empty() && IsBareFileName(name) && name != NoIconChoice)
            icons.push_back(name);
    }
    return icons;
}
