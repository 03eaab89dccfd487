/*
 * Builds the help page and opens the documents its buttons name. Version and memory texts are put
 * together from globals while the page is built, whereas a document's path is worked out only at
 * the click. Open then hands that path to the shell's hook if there is one, or else to the desktop
 * opener on a thread of its own, with failures reported back on the window's thread.
 */
#include "options/HelpPage.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/PageCommands.h"
#include "platform/DesktopOpener.h"
#include "platform/ui/PostToUi.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <thread>

namespace {

std::wstring Caption(int entry, const wchar_t* fallback)
{
    // An empty language entry falls back to the built-in caption, so a button is not left blank by
    // a missing translation.
    const std::wstring& text = LanguageTable.Wide(entry);
    return text.empty() ? std::wstring(fallback) : text;
}

std::wstring MemoryText()
{
    return LanguageTable.Wide(47) + L" : \t" + std::to_wstring(ProcessMemoryMB) + L" MB\n\n" +
           LanguageTable.Wide(48) + L" : \t" + std::to_wstring(AvailablePhysicalMB) + L" MB";
}

// The language line shown above the file's path when the desktop opener fails.
constexpr int kNoOpenerLine = 1111;

// With the shell's hook set, the call is made directly and no failure box comes from here.
void Open(HelpDocument document)
{
    // The path is worked out before the thread starts, so the thread does not read the program
    // folder or language globals while they might change.
    const std::filesystem::path file = HelpDocumentPath(document, ProgramFolder, LanguageName);
    if (OptionsShell.openDocument) {
        OptionsShell.openDocument(PathToWide(file));
        return;
    }
    // Outside a desktop session xdg-open runs the viewer itself until it is
    // closed: the opener is waited for off the window's thread. No opener,
    // no viewer for PDF files or no such file: the box names it.
    std::thread([file] {
        // Both lambdas hold their own copy of the path, since Open may have returned when they
        // run. The language table is read and the box shown only in the posted call, on the
        // window's thread.
        if (!OpenWithDesktop(file))
            ui::PostToUi([file] { PageMessage(LanguageTable.Wide(kNoOpenerLine) + L"\n" + PathToWide(file), 0); });
    }).detach();
}

} // namespace

std::wstring VersionText(const std::wstring& version, int build, const std::wstring& beta)
{
    // Without the version keys there is no number to show: only the word.
    std::wstring text = L"Version";
    if (!version.empty() || build != 0) {
        std::wstring number = std::to_wstring(build);
        // Pads to three digits: 7 becomes 007 and 42 becomes 042, while 1234 stays whole. A
        // negative build is left as it is, or the zeros would stand before its minus sign.
        if (build >= 0 && number.size() < 3)
            number.insert(0, 3 - number.size(), L'0');
        text += L" " + version + L"." + number;
    }
    // The beta part does not depend on the number: with no version and build 0, beta 2 gives
    // "Version Beta 2".
    if (!beta.empty())
        text += L" Beta " + beta;
    return text;
}

std::filesystem::path HelpDocumentPath(HelpDocument document, const std::filesystem::path& programFolder,
                                       const std::string& language)
{
    switch (document) {
    case HelpDocument::Manual:
        // The comparison is case-sensitive, so "french" gets the English file.
        return programFolder / (language == "French" ? "Manuel.pdf" : "Manual.pdf");
    case HelpDocument::VersionHistory:
        return programFolder / "Version history.pdf";
    case HelpDocument::Licenses:
        // Leaves the switch so that the last return serves the licences and also ends the function
        // for a value outside the enum.
        break;
    }
    return programFolder / "Licenses.pdf";
}

wxWindow* MakeHelpPage(wxWindow* parent)
{
    // Built once per opening: the memory figures are those measured before.
    auto* page = new OptionsPage(parent, {724, {}});
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Measured in dialog units, so the spacing grows with the page's font.
    const int gap = page->ConvertDialogToPixels(wxSize(0, 8)).y;
    column->Add(new wxStaticText(page, 3317, wxString(VersionText(ProgramVersion, ProgramBuild, ProgramBeta))), 0,
                wxLEFT | wxTOP, gap);
    column->Add(new wxStaticText(page, 3000, wxString(MemoryText())), 0, wxLEFT | wxTOP, gap);
    auto* manual = new wxButton(page, 1072, wxString(Caption(890, L"Manuel")), wxDefaultPosition,
                                page->ConvertDialogToPixels(wxSize(120, 30)));
    column->Add(manual, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, gap);
    const long centred = wxALIGN_CENTRE_HORIZONTAL;
    column->Add(new wxStaticText(page, 3001, "Made with C++, wxWidgets, Cairo, Pango, Boost, GDAL and GoogleTest",
                                 wxDefaultPosition, wxDefaultSize, centred),
                0, wxEXPAND | wxTOP, 3 * gap);
    column->Add(new wxStaticText(page, 3002, "Corvane is free software: see the licences document",
                                 wxDefaultPosition, wxDefaultSize, centred),
                0, wxEXPAND | wxTOP, gap);
    column->Add(new wxStaticText(page, wxID_ANY, L"\u00A9 2026 The Corvane developers", wxDefaultPosition,
                                 wxDefaultSize, centred),
                0, wxEXPAND | wxTOP, gap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* history = new wxButton(page, 1070, wxString(Caption(954, L"History")));
    auto* licences = new wxButton(page, 1071, wxString(Caption(955, L"Licenses")));
    buttons->Add(history, 0, wxALL, gap);
    buttons->Add(licences, 0, wxALL, gap);
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, gap);
    // The handlers capture nothing: Open reads the language at the click, so a language changed
    // while the page is open decides which manual opens.
    manual->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { Open(HelpDocument::Manual); });
    history->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { Open(HelpDocument::VersionHistory); });
    licences->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { Open(HelpDocument::Licenses); });
    page->GetSizer()->Add(column, 0, wxEXPAND | wxALL, gap);
    page->Layout();
    return page;
}
