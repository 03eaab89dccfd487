#pragma once
#include "charts/LatLonBox.h"
#include "core/LonLat.h"
#include "core/ScreenPoint.h"
#include "platform/gfx/Bitmap.h"

#include <string>
#include <vector>

class RenderContext;
struct Viewport;

// The drawing objects the user puts on the map. Distances are metres,
// bearings degrees; colours 0x00BBGGRR (red in the low byte).

// Style values new objects take: the last ones set through the remembering
// setters. They live for one run and are never stored.
struct ShapeStyleDefaults {
    int ColorBorder = 0;
    int ColorBackgrd = 0x808080;
    float Thickness = 1.0f;
    float Opacity = 0.5f;
    float Radius = 9260.0f;  // 5 nautical miles
    int Unit = 1;            // nautical miles; shared by circles and range/bearing lines
};
extern ShapeStyleDefaults ShapeDefaults;

// What the drawing reads of the shell besides the view: the drawing modes
// and the mouse, in DIP.
struct ShapeDrawInputs {
    bool figureMode = false;  // a figure is being drawn
    bool rblMode = false;     // the end of a range/bearing line is being placed
    ScreenPoint mouse;
};

enum ShapeType { ShapeText = 1, ShapeCircle, ShapeFigure, ShapeRbl, ShapeMultiRbl, ShapeErbl };

class Shape {
public:
    virtual ~Shape() = default;

    std::wstring TypeName;
    int TypeNumber = 0;
    std::vector<LonLat> Points{LonLat{}};  // vertex 0 is the anchor
    std::wstring Name;
    std::wstring Note;
    std::wstring NameBitmap;  // icon: NameBitmap + ".png" in the marks icon folder; empty = none
    gfx::Bitmap IconBitmap;   // 24 x 24 DIP
    int SelectedVertex = -1;
    LatLonBox Box;
    int ColorBorder = 0;
    int ColorBackgrd = 0;
    float Thickness = 1.0f;
    int LineStyle = 0;  // 0 solid, 1 dashed, 2 dotted
    float Opacity = 0.5f;
    bool bClosed = true;
    bool bShowName = false;
    bool bLocked = false;

    // -1 for the kinds without a range or a unit.
    virtual void SetRange(float) {}
    virtual float GetRange() const { return -1.0f; }
    virtual void SetUnit(int) {}
    virtual int GetUnit() const { return -1; }
    virtual void MoveTo(LonLat point) { MoveFirstVertexTo(point); }
    virtual void Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs, bool selected) = 0;

    // Remembering setters write ShapeDefaults too.
    void SetBorderColour(int colour);      // remembered
    void SetBackgroundColour(int colour);  // remembered
    void SetThickness(float thickness);    // at least 1; remembered
    void SetLineStyle(int style);          // held to 0..2; not remembered
    void SetOpacity(float opacity);        // remembered
    void SetName(const std::wstring& name) { Name = name; }
    // "0 (No Icon)" clears the name. The icon is loaded from the marks icon
    // folder; only a bare file name is looked for, and only a successful
    // load changes NameBitmap.
    void SetNameBitmap(RenderContext& rc, const std::wstring& name);
    void LoadIconBitmap(RenderContext& rc);

    // Vertex editing; each ends by refreshing what the points give (the box,
    // and the legs of a multi-leg line). Out-of-range indices do nothing.
    void AppendPoint(LonLat point);
    void DeleteSelectedVertex();
    void InsertAtSelectedVertex(LonLat point);
    void InsertMidpointBeforeSelected();
    void UpdateBoundingBox();

    void MoveFirstVertexTo(LonLat point);

protected:
    Shape(const wchar_t* typeName, int typeNumber) : TypeName(typeName), TypeNumber(typeNumber) {}
    // Border, background, thickness and opacity from ShapeDefaults.
    void TakeDefaultStyle();
    virtual void PointsChanged() { UpdateBoundingBox(); }
    // Moves every vertex by the difference that brings vertex 0 to the point.
    void TranslateTo(LonLat point);
};

class Text : public Shape {
public:
    Text();
    explicit Text(LonLat position);
    void Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs, bool selected) override;
};

class Circle : public Shape {
public:
    float Radius = 0.0f;
    int Unit = 0;  // 0 metres, 1 nautical miles: how the dialog shows the radius

    Circle();
    explicit Circle(LonLat centre);
    void SetRange(float metres) override;  // remembered
    float GetRange() const override { return Radius; }
    void SetUnit(int unit) override;  // remembered
    int GetUnit() const override { return Unit; }
    void Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs, bool selected) override;
};

class Figure : public Shape {
public:
    Figure();
    explicit Figure(LonLat first);
    void MoveTo(LonLat point) override;
    void Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs, bool selected) override;
};

// Origin (vertex 0) and, once placed, the end (vertex 1).
class RangeBearingLine : public Shape {
public:
    int Unit = 0;
    double Range = 0.0;    // great-circle distance origin to end
    double Bearing = 0.0;  // initial great-circle bearing origin to end

    RangeBearingLine();
    explicit RangeBearingLine(LonLat origin);
    void SetOrigin(LonLat point);
    void SetEnd(LonLat point);
    // Moves the end along the rhumb line of the bearing; a line without an
    // end only keeps the range.
    void SetRange(float metres) override;
    float GetRange() const override { return float(Range); }
    void SetUnit(int unit) override;  // remembered
    int GetUnit() const override { return Unit; }
    void MoveTo(LonLat point) override;
    void Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs, bool selected) override;

private:
    void ComputeRangeBearing();
};

class MultiRangeBearingLine : public Shape {
public:
    std::vector<double> LegDistances;  // leg i: vertex i to vertex i + 1
    std::vector<double> LegBearings;

    MultiRangeBearingLine();
    explicit MultiRangeBearingLine(LonLat first);
    void UpdateLegs();
    void MoveTo(LonLat point) override;
    void Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs, bool selected) override;

protected:
    void PointsChanged() override { UpdateLegs(); }
};

// Vertex 0 is the free end (the target), vertex 1 the origin: the boat.
class ElectronicBearingLine : public Shape {
public:
    double Range = 0.0;  // origin to free end
    double Bearing = 0.0;

    ElectronicBearingLine();
    ElectronicBearingLine(LonLat origin, LonLat target);
    void SetOrigin(LonLat boat);
    void SetTarget(LonLat point);
    void Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs, bool selected) override;

private:
    void ComputeRangeBearing();
};

// The label texts of a segment: "%.2f NM" above 1000 m, else "%.0f m";
// "%.1f °".
std::wstring RangeLabelText(double metres);
std::wstring BearingLabelText(double degrees);
