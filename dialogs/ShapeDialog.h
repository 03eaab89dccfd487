#pragma once
#include "dialogs/ShapeFields.h"

#include <vector>

#include <wx/dialog.h>

class ColourSwatch;
class RenderContext;
class Shape;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxSpinCtrlDouble;
class wxTextCtrl;

// The drawing-object window (626): the fields of the selected object's kind
// (ShapeFieldsOf). OK puts them into the object (ApplyShapeFields); the
// caller saves the list.
class ShapeDialog : public wxDialog {
public:
    ShapeDialog(wxWindow* owner, Shape& shape, std::vector<std::wstring> icons, RenderContext& rc);
    // The fields as the controls hold them.
    ShapeFields Fields() const;
    // What OK does.
    void Accept();

    // Null when the kind has no such field.
    wxTextCtrl *name = nullptr, *note = nullptr;
    wxChoice* icon = nullptr;
    ColourSwatch *border = nullptr, *background = nullptr;
    wxSpinCtrlDouble *thickness = nullptr, *radius = nullptr;
    wxChoice *lineStyle = nullptr, *unit = nullptr;
    wxSlider* opacity = nullptr;  // percent
    wxCheckBox *closed = nullptr, *showName = nullptr, *locked = nullptr;

private:
    Shape& shape_;
    std::vector<std::wstring> icons_;
    RenderContext& rc_;
    ShapeFields start_;
};

// Modal over the owner; true when OK changed the object.
bool RunShapeDialog(wxWindow* owner, Shape& shape, RenderContext& rc);
