#pragma once
#include "options/CategoryButtons.h"
#include "options/OptionsState.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <array>

class wxButton;
class wxDC;
class wxNotebook;

// The options dialog: six category pictures down its left side, one tab
// control per category at one place, every page of every tab control
// created when it opens, and the buttons Default, Save..., Load..., Start
// the routing and Close. It lives while it runs modally (RunOptionsDialog).
class OptionsDialog : public wxDialog {
public:
    explicit OptionsDialog(wxWindow* owner);
    ~OptionsDialog() override;

    wxNotebook* Tabs(int category) const;
    wxWindow* Page(int category, int item) const;
    // A page by its template id; null when the dialog has none.
    wxWindow* PageByTemplate(int templateId) const;

    // Button 1111, which the routing pages enable and disable.
    void EnableStartRouting(bool enable);
    bool StartRoutingEnabled() const;

    // The six pictures' rectangles (client pixels) and the resource id of the
    // picture each one shows.
    const std::array<PictureRect, OptionsCategoryCount>& PictureRects() const { return rects_; }
    int PictureShown(int category) const;
    void DrawPictures(wxDC& dc) const;

    // The frame's own mouse messages (client pixels).
    void MouseMoved(int x, int y);
    void MouseDown(int x, int y);

    // Ends the dialog with a result, now if it runs modally; Close, cancel
    // and Start the routing give LiveMode back its saved value.
    void Finish(int result, bool restoreLiveMode);

    // The buttons.
    void Default();
    void LoadParameters();
    void SaveParameters();
    void StartRouting();
    void CloseDialog();

private:
    void Place();
    void LoadPictures();
    void BuildTabs();
    void RedrawPictures(unsigned categories);
    void RecordPosition();

    std::array<PictureRect, OptionsCategoryCount> rects_{};
    std::array<std::array<wxBitmap, 3>, OptionsCategoryCount> pictures_;
    std::array<wxNotebook*, OptionsCategoryCount> tabs_{};
    wxButton* startRouting_ = nullptr;
    bool placed_ = false;
};

// Shows a category's tab control alone, with its selected page, and keeps
// that page's item (ShowOptionsTabPage). A category outside 0..5 does
// nothing.
void ShowOptionsCategory(OptionsDialog& dialog, int category);
// The selected page of a category's tab control shows and its item is kept
// in OptionsTabSelection; on the boat tab control the serial and network
// monitors run only while their page is the selected one, and start empty.
void ShowOptionsTabPage(OptionsDialog& dialog, int category);
