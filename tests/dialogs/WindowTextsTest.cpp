/*
 * Checks two ways of putting text into windows: numbers with units written to a text control and a
 * label, and file names from the routings folder added to a list box. Both use real wx controls on
 * a hidden frame, and the strings are read back from the controls. The list test redirects the
 * global RoutingsFolder for the length of the call.
 */
#include "dialogs/SavedRoutingsList.h"
#include "dialogs/WindowTexts.h"

#include "core/Configuration.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Owns the frame for one test. Destroying it also removes the controls made as its children, so
// they are never deleted by hand.
struct Frame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "test");
    ~Frame() { frame->Destroy(); }
};

TEST(WindowTexts, EachFormSetsTheNumberWithItsUnitsOnTextControlsAndLabels)
{
    Frame f;
    auto* edit = new wxTextCtrl(f.frame, wxID_ANY);
    auto* label = new wxStaticText(f.frame, wxID_ANY, "");
    int changes = 0;
    edit->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });

    struct Case {
        const char* form;
        std::function<void(wxWindow*)> set;
        std::wstring text;
    };
    // Fractions are rounded to the given decimals: 1.26 with 1 gives 1.3, 2.5 with 3 gives 2.500,
    // and -0.001 with 2 keeps its sign as -0.00.
    const Case cases[] = {
        {"Int", [](wxWindow* w) { SetWindowInt(w, -7, 3, " kt"); }, L"-7 kt"},  // decimals ignored
        {"IntW", [](wxWindow* w) { SetWindowIntW(w, 42, 0, L" m"); }, L"42 m"},
        {"PrefixedIntW", [](wxWindow* w) { SetWindowPrefixedIntW(w, 5, L"Leg ", 2, L" / 9"); }, L"Leg 5 / 9"},
        {"UInt", [](wxWindow* w) { SetWindowUInt(w, 4000000000u, 0, " s"); }, L"4000000000 s"},
        {"Float", [](wxWindow* w) { SetWindowFloat(w, 2.5f, 3, "\xC2\xB0"); }, L"2.500\u00B0"},  // UTF-8 suffix
        {"FloatW", [](wxWindow* w) { SetWindowFloatW(w, 1.26f, 1, L""); }, L"1.3"},
        {"Double", [](wxWindow* w) { SetWindowDouble(w, -0.001, 2, " NM"); }, L"-0.00 NM"},
        {"DoubleW", [](wxWindow* w) { SetWindowDoubleW(w, 3.14159, 1, L" kt"); }, L"3.1 kt"},
    };
    for (const auto& c : cases) {
        const int before = changes;
        c.set(edit);
        c.set(label);
        EXPECT_EQ(edit->GetValue().ToStdWstring(), c.text) << c.form;
        EXPECT_EQ(label->GetLabel().ToStdWstring(), c.text) << c.form;
        // Exactly one more event means the text is set in a single step; clearing it first and
        // then writing would report twice.
        EXPECT_EQ(changes, before + 1) << c.form << ": a text control reports the change";
    }
    SetWindowIntW(nullptr, 1, 0, L"");  // no window: nothing happens
}

TEST(SavedRoutingsList, AppendsTheBareNamesOfTheRoutingFilesOnly)
{
    TempFolder folder("routings");
    // Two of the five qualify: c.RTG fails because case counts, d.txt has another extension, and
    // rtg has no dot at all.
    for (const char* name : {"b.rtg", "a.b.rtg", "c.RTG", "d.txt", "rtg"})
        folder.Write(name, "x");
    const auto saved = RoutingsFolder;
    RoutingsFolder = folder.path();

    Frame f;
    auto* list = new wxListBox(f.frame, wxID_ANY);
    list->Append("kept");  // the caller empties the list when it wants
    FillSavedRoutingsList(*list);
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // global would still name the temporary folder.
    RoutingsFolder = saved;

    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "kept");
    // b.rtg was written first, yet a.b is listed first, so the names come sorted.
    EXPECT_EQ(list->GetString(1), "a.b");  // cut at the last dot
    EXPECT_EQ(list->GetString(2), "b");
}

} // namespace
