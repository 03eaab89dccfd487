#pragma once
#include <cstdint>
#include <functional>

#include <wx/button.h>

// A button painted in its colour (0x00BBGGRR); a click runs the picker on
// it and shows what was chosen.
class ColourSwatch : public wxButton {
public:
    using Picker = std::function<bool(std::uint32_t& colour)>;
    ColourSwatch(wxWindow* parent, std::uint32_t colour, Picker picker);

    std::uint32_t Colour() const { return colour_; }
    void SetColour(std::uint32_t colour);
    // Runs after a confirmed choice.
    std::function<void()> Changed;

private:
    std::uint32_t colour_;
    Picker picker_;
};
