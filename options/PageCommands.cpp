/*
 * Gathers the small commands that several options pages share, so that a page need not test for an
 * absent shell service or a closed dialog itself.
 */
#include "options/PageCommands.h"

#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "navobjects/Route.h"
#include "options/OptionsDialog.h"
#include "options/OptionsShell.h"
#include "options/PageRows.h"

#include <wx/button.h>
#include <wx/sizer.h>

void RedrawMainWindowNow() { CallIfSet(OptionsShell.redrawMainWindow); }

void PageMessage(const std::wstring& text, int kind)
{
    // The box's answer is dropped, so a question that needs Yes or No cannot go through here.
    if (OptionsShell.showMessage)
        OptionsShell.showMessage(L"Corvane", text, kind);
}

void SaveUserRouteLegs()
{
    UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
    UserRoute.WriteGpx(RouteFile);
}

void EnableStartRouting(bool enable)
{
    if (OptionsWindow)
        OptionsWindow->EnableStartRouting(enable);
}

wxButton* AddPageButton(wxWindow* parent, wxSizer* sizer, int id, int entry, const wchar_t* caption,
                        std::function<void()> pressed)
{
    auto* button = new wxButton(parent, id, wxString(RowCaption(entry, caption)));
    // The handler is moved into the binding, so it lives on after this function returns.
    button->Bind(wxEVT_BUTTON, [pressed = std::move(pressed)](wxCommandEvent&) {
        if (pressed)
            pressed();
    });
    // Without a sizer the button is still made and returned, and the caller has to place it.
    if (sizer)
        sizer->Add(button, 0, wxALL, 2);
    return button;
}

ui::FileChoice PageFileChoice(bool save, int titleEntry, const wchar_t* filterName, const wchar_t* pattern,
                              const wchar_t* extension, const std::filesystem::path& folder)
{
    ui::FileChoice choice;
    choice.save = save;
    choice.title = LanguageTable.Wide(titleEntry);
    choice.filterName = filterName;
    choice.pattern = pattern;
    choice.defaultExtension = extension;
    choice.folder = folder;
    return choice;
}

void RefillOnShow(wxWindow* page, std::function<void()> fill)
{
    // `fill` is called untested, so it must not be empty. Skip lets other handlers of the show
    // event run too.
    page->Bind(wxEVT_SHOW, [fill = std::move(fill)](wxShowEvent& e) {
        fill();
        e.Skip();
    });
}
