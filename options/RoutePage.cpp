/*
 * Runs the page for the user's route: opening, saving and deleting it, writing it into the barrier
 * or TSS folder, and putting a stored route from the list on the map. The handlers work on the
 * shared UserRoute and on the route file name, which is reached through hooks. When the route
 * changes they bring the rest into line as the case needs: drawing modes off, routing results
 * cleared, legs saved, and name, buttons and map refreshed.
 */
#include "options/RoutePage.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/TextConversions.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/Route.h"
#include "options/OptionsPage.h"
#include "options/PageCommands.h"
#include "options/RoutingPagesShell.h"
#include "platform/ui/FileChooser.h"
#include "shellstate/ShellState.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

PageDescription RouteRows()
{
    // Shared by the land check and segment rows: a change of either value saves the route's legs
    // again.
    const auto saveRoute = [](OptionsPage&, const PageRow&) { SaveUserRouteLegs(); };
    return {735,
            {
                {.kind = RowKind::Check, .id = 1257, .entry = 485, .caption = L"Check if on Land",
                 .setting = {L"Routing", L"CheckOnLand"}, .effects = RedrawMap, .onChange = saveRoute},
                {.kind = RowKind::Check, .id = 1258, .entry = 36, .caption = L"Stick the route to the waypoints",
                 .setting = {L"Route", L"Magnet"}},
                {.kind = RowKind::Number, .id = 1805, .entry = 98, .caption = L"Segment (orthodromy):",
                 .labelId = 3230, .setting = {L"Route", L"StraitSegment"}, .spinIds = {2800},
                 .step = {.steps = {10}, .min = 10, .max = 500}, .form = {.suffix = L" NM"},
                 .effects = WriteKey | RedrawMap, .onChange = saveRoute},
                {.kind = RowKind::Number, .id = 1806, .entry = 99, .caption = L"Thickness of the route:",
                 .labelId = 3215, .setting = {L"Route", L"Thickness"}, .spinIds = {2803},
                 .step = {.steps = {1}, .min = 1, .max = 5}, .effects = WriteKey | RedrawMap},
            }};
}

std::string RouteFileName()
{
    return RoutingPagesShell.routeFileName ? RoutingPagesShell.routeFileName() : std::string();
}

void SetRouteFileName(const std::string& name)
{
    if (RoutingPagesShell.setRouteFileName)
        RoutingPagesShell.setRouteFileName(name);
}

// Edits and drags of the route end; the routing results go.
void LeaveRouteEditing()
{
    RouteDrawMode = false;
    RoutePointDrag = false;
    CallIfSet(RoutingPagesShell.clearRoutingResults);
    CallIfSet(RoutingPagesShell.updateTimeBarRange);
}

class RoutePage : public OptionsPage {
public:
    // The base class has already placed the rows, so the file and convert lines are inserted above
    // them at 0 and 1, and the list is added below. The three fills come last because they use
    // name_, list_, barrier_ and tss_, which are null until the controls are made.
    explicit RoutePage(wxWindow* parent) : OptionsPage(parent, RouteRows())
    {
        wxSizer* root = GetSizer();
        auto* files = new wxBoxSizer(wxHORIZONTAL);
        AddPageButton(this, files, 1073, 464, L"Open...", [this] { Open(); });
        name_ = new wxTextCtrl(this, 3213, "", wxDefaultPosition, ConvertDialogToPixels(wxSize(120, 12)),
                               wxTE_READONLY);
        files->Add(name_, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        AddPageButton(this, files, 1098, 37, L"Save...", [this] {
            CallIfSet(RoutingPagesShell.exportRoute);
            ShowName();
        });
        AddPageButton(this, files, 1014, 402, L"Delete", [this] { Delete(); });
        root->Insert(0, files, 0, wxALL, 4);
        auto* converts = new wxBoxSizer(wxHORIZONTAL);
        barrier_ = AddPageButton(this, converts, 1090, 24, L"Convert to Barrier", [] { Convert(BarriersFolder, 24); });
        tss_ = AddPageButton(this, converts, 1091, 25, L"Convert to TSS", [] { Convert(TssFolder, 25); });
        root->Insert(1, converts, 0, wxALL, 4);

        root->Add(new wxStaticText(this, 3214, wxString(RowCaption(468, L"Routes:"))), 0, wxLEFT | wxTOP, 8);
        auto* listLine = new wxBoxSizer(wxHORIZONTAL);
        list_ = new wxListBox(this, 2109, wxDefaultPosition, ConvertDialogToPixels(wxSize(160, 90)), 0, nullptr,
                              wxLB_SINGLE | wxLB_SORT);
        listLine->Add(list_, 0, wxALL, 4);
        auto* listButtons = new wxBoxSizer(wxVERTICAL);
        AddPageButton(this, listButtons, 1092, 109, L"Refresh", [this] { FillList(); });
        AddPageButton(this, listButtons, 1089, 469, L"-> Map", [this] { ToMap(); });
        listLine->Add(listButtons, 0, wxALL, 4);
        root->Add(listLine, 0, wxLEFT, 4);

        FillList();
        ShowName();
        EnableConverts();
        Layout();
    }

private:
    void ShowName() { name_->ChangeValue(wxString(Utf8ToWide(RouteFileName()))); }

    void EnableConverts()
    {
        barrier_->Enable(!UserRoute.Points.empty());
        tss_->Enable(!UserRoute.Points.empty());
    }

    void FillList()
    {
        // Cleared first, or each Refresh would add the names a second time.
        list_->Clear();
        for (const std::wstring& name : ListGpxFiles(RoutesFolder))
            list_->Append(wxString(name));
    }

    void Open()
    {
        // An unset hook or an import that reports false leaves the page as it is.
        if (!RoutingPagesShell.importRoute || !RoutingPagesShell.importRoute())
            return;
        ShowName();
        if (!UserRoute.Points.empty()) {
            CallIfSet(RoutingPagesShell.clearRoutingResults);
            CallIfSet(RoutingPagesShell.fitViewToRoute);
        }
        // Reset before the redraw, so that no earlier request for a partial render is still
        // pending when it runs.
        PartialRenderRequested = false;
        RedrawMainWindowNow();
        EnableConverts();
        EnableStartRouting(true);
    }

    void Delete()
    {
        RouteDrawMode = false;
        // The route is emptied and its file name blanked before the name is shown and the legs are
        // saved, so that both steps work from the empty state.
        UserRoute.Clear();
        SetRouteFileName("");
        ShowName();
        SaveUserRouteLegs();
        RoutePointDrag = false;
        CallIfSet(RoutingPagesShell.clearRoutingResults);
        CallIfSet(RoutingPagesShell.updateTimeBarRange);
        RedrawMainWindowNow();
        EnableConverts();
        EnableStartRouting(false);
    }

    void ToMap()
    {
        const int at = list_->GetSelection();
        // With nothing selected, the button empties the route and drops the routing results.
        if (at == wxNOT_FOUND) {
            UserRoute.Clear();
            UserRoute.ComputeLegs(CurrentRoutingConfig, {});
            LeaveRouteEditing();
            return;
        }
        // The list box sorts its rows, so the row's text is used and not its position in the
        // folder listing. The extension is added here: the row Brest stands for Brest.gpx in the
        // routes folder.
        const std::wstring item = list_->GetString(unsigned(at)).ToStdWstring();
        // On failure ShowRouteFile has already told the user and kept the old route, so the name
        // and buttons must stay as well.
        if (!ShowRouteFile(RoutesFolder / (item + L".gpx")))
            return;
        SetRouteFileName(WideToUtf8(item));
        ShowName();
        CallIfSet(RoutingPagesShell.fitViewToRoute);
        EnableConverts();
        EnableStartRouting(!UserRoute.Points.empty());
        RedrawMainWindowNow();
    }

    // The conversion lies in the folder offered: the route is written as a GPX file, by default
    // among the barriers or the TSS files. An empty route returns before the box opens, and a
    // failed write is passed to fileNotWritten.
    static void Convert(const std::filesystem::path& folder, int title)
    {
        if (UserRoute.Points.empty())
            return;
        const std::filesystem::path file =
            ui::ChooseFile(PageFileChoice(true, title, L"Route (*.gpx)", L"*.gpx", L"gpx", folder));
        if (!file.empty() && !UserRoute.WriteGpx(file) && RoutingPagesShell.fileNotWritten)
            RoutingPagesShell.fileNotWritten(file);
    }

    // Child controls of this page, which destroys them; they must not be deleted by hand.
    wxTextCtrl* name_ = nullptr;
    wxListBox* list_ = nullptr;
    wxButton* barrier_ = nullptr;
    wxButton* tss_ = nullptr;
};

} // namespace

bool ShowRouteFile(const std::filesystem::path& file)
{
    // Read into a separate route first: a file that yields no points then leaves UserRoute and the
    // drawing modes untouched.
    Route read;
    read.ReadGpx(file);
    if (read.Points.empty()) {
        PageMessage(LanguageTable.Wide(1095) + L"\n" + PathToWide(file), 0);
        return false;
    }
    RouteDrawMode = false;
    UserRoute.Clear();
    // Only the points are taken over from the file; anything else in UserRoute is as Clear left
    // it.
    UserRoute.Points = std::move(read.Points);
    LeaveRouteEditing();
    SaveUserRouteLegs();
    return true;
}

wxWindow* MakeRoutePage(wxWindow* parent) { return new RoutePage(parent); }
