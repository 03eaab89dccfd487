/*
 * Shows the saved routing files in a list beside buttons that save, export and open a routing. The
 * work itself is done by the callbacks in RoutingPagesShell; the page calls them and then brings
 * its list and buttons up to date. Both ways of opening, the list and the file box, end in
 * AfterOpening, which handles success and failure alike.
 */
#include "options/RoutingFilesPage.h"

#include "core/Configuration.h"
#include "core/DataFolderFiles.h"
#include "options/OptionsShell.h"
#include "options/PageCommands.h"
#include "options/PageRows.h"
#include "options/RoutingPagesShell.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

class RoutingFilesPage : public wxPanel {
public:
    explicit RoutingFilesPage(wxWindow* parent) : wxPanel(parent, 739)
    {
        // Sizes are given in dialog units and converted, so they grow with the font.
        SetMinSize(ConvertDialogToPixels(wxSize(476, 260)));
        auto* root = new wxBoxSizer(wxHORIZONTAL);
        auto* left = new wxBoxSizer(wxVERTICAL);
        left->Add(new wxStaticText(this, 3220, wxString(RowCaption(526, L"Saved routings:"))), 0, wxBOTTOM, 4);
        list_ = new wxListBox(this, 2110, wxDefaultPosition, ConvertDialogToPixels(wxSize(200, 200)), 0, nullptr,
                              wxLB_SINGLE | wxLB_SORT);
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OpenListed(); });
        left->Add(list_, 1, wxEXPAND);
        root->Add(left, 0, wxALL, 8);
        auto* right = new wxBoxSizer(wxVERTICAL);
        // The list is read again after the save, so a new file shows up at once; refilling also
        // drops the selection.
        save_ = AddPageButton(this, right, 1096, 26, L"Enregistrer le routage...", [this] {
            CallIfSet(RoutingPagesShell.saveRouting);
            FillList();
        });
        route_ = AddPageButton(this, right, 1093, 244, L"Exporter la route calculée...",
                               [] { CallIfSet(RoutingPagesShell.exportRoutingAsRoute); });
        // Each entry is tested on its own: without openDialog the export is still called.
        table_ = AddPageButton(this, right, 1094, 584, L"Exporter le tableau de marche...", [] {
            if (RoutingPagesShell.openDialog)
                RoutingPagesShell.openDialog(623);
            CallIfSet(RoutingPagesShell.exportRoutingCsv);
        });
        // This button isn't kept in a member because it stays enabled without a track. An unset
        // openRouting counts as nothing loaded.
        AddPageButton(this, right, 1095, 27, L"Ouvrir un autre routage...", [this] {
            const bool loaded = RoutingPagesShell.openRouting && RoutingPagesShell.openRouting();
            AfterOpening(loaded);
        });
        root->Add(right, 0, wxALL, 8);
        SetSizer(root);
        FillList();
        EnableExports();
    }

private:
    // Reads the folder afresh each time. The names must come without their extension, because
    // OpenListed adds .rtg; the list box does the sorting.
    void FillList()
    {
        std::vector<std::wstring> names;
        ListRoutingFiles(RoutingsFolder, names);
        list_->Clear();
        for (const std::wstring& name : names)
            list_->Append(wxString(name));
    }

    bool HasTrack() const { return RoutingPagesShell.trackPointCount && RoutingPagesShell.trackPointCount() > 0; }

    void EnableExports()
    {
        // Saving and both exports need a routing result, so one test drives all three buttons.
        const bool track = HasTrack();
        for (wxButton* b : {save_, route_, table_})
            b->Enable(track);
    }

    void OpenListed()
    {
        // The event can arrive with nothing selected, and GetString needs a valid index.
        const int at = list_->GetSelection();
        if (at == wxNOT_FOUND)
            return;
        const std::filesystem::path file = RoutingsFolder / (list_->GetString(unsigned(at)).ToStdWstring() + L".rtg");
        const bool loaded = RoutingPagesShell.loadRouting && RoutingPagesShell.loadRouting(file);
        AfterOpening(loaded);
    }

    // A loaded file has fitted the view and refreshed the map already.
    void AfterOpening(bool loaded)
    {
        // With nothing loaded, whether by failure or by cancelling, the time bar, view and display
        // are brought up to date here.
        if (!loaded) {
            CallIfSet(RoutingPagesShell.updateTimeBarRange);
            CallIfSet(RoutingPagesShell.fitViewToRoute);
            if (OptionsShell.refreshDisplay)
                OptionsShell.refreshDisplay(0);
        }
        // Done in both cases: the track is counted again instead of being inferred from the loaded
        // flag.
        EnableExports();
        EnableStartRouting(HasTrack());
    }

    wxListBox* list_ = nullptr;
    wxButton* save_ = nullptr;
    wxButton* route_ = nullptr;
    wxButton* table_ = nullptr;
};

} // namespace

wxWindow* MakeRoutingFilesPage(wxWindow* parent) { return new RoutingFilesPage(parent); }
