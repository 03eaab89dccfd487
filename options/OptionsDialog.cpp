/*
 * Runs the options window: a column of category pictures at the left, and for each category a
 * notebook of pages, one notebook showing at a time. Mouse events become a category index, the
 * shared OptionsCategoryButtons state works out which pictures changed, and only those are
 * repainted. The constructor makes all the notebooks at once, and its later steps need the
 * rectangles, pictures and notebooks of the earlier ones. The chosen category and tabs are kept
 * outside the dialog, so the next opening returns to them. Live mode stays off until Finish
 * restores the saved value.
 */
#include "options/OptionsDialog.h"

#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "navobjects/Route.h"
#include "options/CategoryPictures.h"
#include "options/DialogPlacement.h"
#include "options/OptionsShell.h"
#include "options/OptionsTabs.h"
#include "options/ParameterFiles.h"
#include "options/RunOptionsDialog.h"
#include "platform/gfx/ImageResources.h"
#include "platform/ui/BookPages.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MappedLayout.h"
#include "platform/ui/MessageBox.h"
#include "render/DpiScale.h"
#include "shellstate/ShellState.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

namespace {

enum ButtonId { IdDefault = 1012, IdSave = 1097, IdLoad = 1056, IdStartRouting = 1111, IdClose = 1006 };

// Rows of the six pictures, dialog units: x 5, 68 x 46 each.
constexpr int kPictureTops[OptionsCategoryCount] = {5, 51, 97, 144, 190, 236};

// Returns an invalid bitmap when the resource is missing or cannot be read as a PNG, so callers
// test IsOk before using it.
wxBitmap ResourceBitmap(const std::wstring& name, int width, int height)
{
    const auto bytes = gfx::FindImageResource(name);
    if (bytes.empty())
        return {};
    // The handler stays registered with wxImage, which also owns it, so it is added only if none
    // is there yet.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
        return {};
    // A width of 0 keeps the picture's own size.
    if (width > 0 && (image.GetWidth() != width || image.GetHeight() != height))
        image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

// Kind 0 is an error, 1 information, 2 a question; without the hook, any other kind shows no box
// and returns 0. The hook replaces the box entirely, and its answers have to use the same codes,
// since Default compares the result with ui::BoxYes.
int Message(const std::wstring& caption, const std::wstring& text, int kind)
{
    if (OptionsShell.showMessage)
        return OptionsShell.showMessage(caption, text, kind);
    const ui::BoxKind kinds[] = {ui::BoxKind::Error, ui::BoxKind::Information, ui::BoxKind::Question};
    return kind >= 0 && kind <= 2 ? ui::ShowMessageBox(caption, text, kinds[kind]) : 0;
}

void Call(const std::function<void()>& f)
{
    if (f)
        f();
}

ScreenArea AreaOf(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

// A scrolled page first works out its scrollable area again, then every page has its controls
// placed.
void RelayoutShownPage(wxWindow& page)
{
    if (auto* scrolled = dynamic_cast<wxScrolled<wxPanel>*>(&page))
        scrolled->FitInside();
    page.Layout();
}

} // namespace

OptionsDialog::OptionsDialog(wxWindow* owner)
    : wxDialog(owner, 604, "Corvane", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE & ~wxRESIZE_BORDER)
{
    // Set before the pages are made, so that OpenOptionsPage can already find the dialog from then
    // on.
    OptionsWindow = this;
    // The font comes before every size: dialog units are derived from it, so setting it later
    // would leave the converted positions wrong.
    SetFont(wxFont(wxFontInfo(8).FaceName("Liberation Sans")));
    SetClientSize(ConvertDialogToPixels(wxSize(567, 306)));

    // 1. The live tick does not redraw while the dialog is open.
    OptionsSavedLiveMode = LiveMode;
    // Cleared only after the value was saved above; the other way round, Finish would always
    // restore false.
    LiveMode = false;
    // 2. Centred on the owner, or at the stored place.
    Place();
    // 3. Icon and title.
    if (const wxBitmap icon = ResourceBitmap(L"PNG_Corvane96", 16, 16); icon.IsOk()) {
        wxIcon small;
        small.CopyFromBitmap(icon);
        SetIcon(small);
    }
    SetTitle(wxString(LanguageTable.Wide(609)));
    // 4. The pictures' rectangles.
    for (int k = 0; k < OptionsCategoryCount; ++k) {
        const wxPoint at = ConvertDialogToPixels(wxPoint(5, kPictureTops[k]));
        const wxSize size = ConvertDialogToPixels(wxSize(68, 46));
        rects_[std::size_t(k)] = {at.x, at.y, size.x, size.y};
    }
    // 5. Every picture normal, the current category's selected.
    auto& buttons = OptionsCategoryButtons;
    // This state outlives the dialog, so a hover or selection left from the last opening is wiped
    // first.
    buttons.state.fill(PictureNormal);
    if (OptionsCategory >= 0 && OptionsCategory < OptionsCategoryCount)
        buttons.state[std::size_t(OptionsCategory)] = PictureSelected;
    // 6. The pictures.
    LoadPictures();
    // 7. The tab controls and their pages.
    BuildTabs();
    // 8. The current category.
    ShowOptionsCategory(*this, OptionsCategory);
    // 9. The buttons.
    struct ButtonRow {
        int id, x, width, entry;
    };
    // Id, x, width and caption entry. The horizontal values are dialog units, and all the buttons
    // share the top 287 and the height 14.
    const ButtonRow rows[] = {{IdDefault, 82, 50, 142},
                              {IdSave, 137, 50, 37},
                              {IdLoad, 192, 50, 464},
                              {IdStartRouting, 357, 80, 272},
                              {IdClose, 509, 50, 38}};
    for (const ButtonRow& b : rows) {
        auto* button = new wxButton(this, b.id, wxString(LanguageTable.Wide(b.entry)),
                                    ConvertDialogToPixels(wxPoint(b.x, 287)),
                                    ConvertDialogToPixels(wxSize(b.width, 14)));
        if (b.id == IdStartRouting)
            startRouting_ = button;
    }
    // Starting a routing from here needs a route with points or an active waypoint.
    EnableStartRouting(!UserRoute.Points.empty() || ToActiveWaypoint);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Default(); }, IdDefault);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveParameters(); }, IdSave);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadParameters(); }, IdLoad);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartRouting(); }, IdStartRouting);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(); }, IdClose);
    // The title bar's close, the Escape key and the Close button all end in CloseDialog, so each
    // of them restores the live mode.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(); });
    SetEscapeId(IdClose);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        DrawPictures(dc);
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { MouseMoved(e.GetX(), e.GetY()); });
    // Coming in from outside lands on a picture without a move of its own.
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& e) { MouseMoved(e.GetX(), e.GetY()); });
    // Index -1 means no picture, so the one last under the pointer loses its hover look.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { RedrawPictures(HoverCategory(OptionsCategoryButtons, -1)); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        MouseDown(e.GetX(), e.GetY());
        e.Skip();
    });
    Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        RecordPosition();
        e.Skip();
    });
    // From here on moves are recorded. The moves caused by placing and building the dialog come
    // before this and must not overwrite the stored position.
    placed_ = true;
}

OptionsDialog::~OptionsDialog()
{
    // Cleared only if it still points here, so that another dialog registered since then is kept.
    if (OptionsWindow == this)
        OptionsWindow = nullptr;
}

void OptionsDialog::Place()
{
    const wxSize size = GetSize();
    // The window toolkit works in logical pixels, the stored place in device pixels. With a scale
    // of 2, a dialog 600 wide counts as 1200 in the calculation for the stored place.
    const double scale = GetContentScaleFactor();
    const int width = int(size.x * scale), height = int(size.y * scale);
    wxWindow* owner = GetParent();
    ScreenPlace place;
    // Centring compares the owner, the dialog and the work area all in logical pixels, so no scale
    // enters this branch. An owner on no known display falls back to the first one.
    if (Settings.Windows.WindowsCentered && owner) {
        const int index = wxDisplay::GetFromWindow(owner);
        const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
        const wxRect r = owner->GetScreenRect();
        place = CentredOnOwner(AreaOf(r), size.x, size.y, AreaOf(work));
        Move(place.x, place.y);
        return;
    }
    // The work area of the monitor that holds the stored corner, else the
    // primary one.
    const ScreenPlace corner = ScaledDialogPlace(Settings.Windows.ControlX, Settings.Windows.ControlY, DpiScale.x,
                                                 DpiScale.y);
    // The corner is in device pixels and the display lookup wants logical ones: 1500 at a scale of
    // 2 is looked up as 750.
    const int index = wxDisplay::GetFromPoint(wxPoint(int(corner.x / scale), int(corner.y / scale)));
    const wxRect work = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    // The work area is converted to device pixels to match the corner, width and height it is used
    // with; the result is divided back before the move.
    const wxRect device(int(work.x * scale), int(work.y * scale), int(work.width * scale), int(work.height * scale));
    place = StoredDialogPlace(Settings.Windows.ControlX, Settings.Windows.ControlY, DpiScale.x, DpiScale.y, width,
                              height, AreaOf(device));
    Move(int(place.x / scale), int(place.y / scale));
}

void OptionsDialog::RecordPosition()
{
    if (!placed_)
        return;
    // The reverse of Place: logical to device pixels, then StoredDialogPosition takes the DPI
    // scale into account and returns the form kept in Settings.
    const double scale = GetContentScaleFactor();
    const wxPoint at = GetPosition();
    int x = 0, y = 0;
    StoredDialogPosition(int(at.x * scale), int(at.y * scale), DpiScale.x, DpiScale.y, x, y);
    auto& w = Settings.Windows;
    // Move events can repeat the same place, and then neither key is written again.
    if (x == w.ControlX && y == w.ControlY)
        return;
    w.ControlX = x;
    w.ControlY = y;
    WriteSetting(L"Windows", L"ControlX");
    WriteSetting(L"Windows", L"ControlY");
}

void OptionsDialog::LoadPictures()
{
    // All three states of each picture are loaded now, so a hover only picks another bitmap. The
    // language and the DPI scale are read at this point, and a picture that failed to load is
    // skipped when drawing.
    const bool french = FrenchCategoryPictures(LanguageName);
    const PictureSize size = CategoryPictureSize(DpiScale.x);
    for (int k = 0; k < OptionsCategoryCount; ++k)
        for (int state = 0; state < 3; ++state)
            pictures_[std::size_t(k)][std::size_t(state)] = ResourceBitmap(
                CategoryPictureName(CategoryPictureId(k, state, DpiScale.x, french)), size.width, size.height);
}

void OptionsDialog::BuildTabs()
{
    const wxPoint at = ConvertDialogToPixels(wxPoint(79, 5));
    const wxSize size = ConvertDialogToPixels(wxSize(480, 275));
    const wxSize pageSize = ConvertDialogToPixels(wxSize(476, 260));
    // Categories 0 to 5 are the tab controls 717, 736, 732, 700, 710, 723,
    // the order the pages are made in.
    for (int c = 0; c < OptionsCategoryCount; ++c) {
        const OptionsTabControl& control = OptionsTabControls()[std::size_t(c)];
        if (c == 2)
            DepartureChosen = false;  // between the routing and the route pages
        auto* tabs = new wxNotebook(this, control.id, at, size);
        tabs_[std::size_t(c)] = tabs;
        for (const OptionsTabItem& item : control.items) {
            wxWindow* page = item.factory ? item.factory(tabs) : nullptr;
            // An item without a factory, or whose factory returns null, still gets a panel, so the
            // tab indexes keep matching the table. Its window id is the template id, by which
            // PageByTemplate finds it.
            if (!page) {
                page = new wxPanel(tabs, item.pageTemplate);
                page->SetMinSize(pageSize);
            }
            tabs->AddPage(page, wxString(OptionsTabCaption(item)));
            // Whether it is the page the dialog opens on or one chosen
            // later, in this run or the next, it looks the same and a
            // control is where it was the last time.
            ui::LayOutWhenMapped(*page, [page] { RelayoutShownPage(*page); });
        }
        const int remembered = OptionsTabSelection[std::size_t(c)];
        // A remembered tab outside the present items falls back to the first: with 4 items, 0 to 3
        // are kept and 4 becomes 0.
        tabs->ChangeSelection(remembered >= 0 && remembered < int(control.items.size()) ? std::size_t(remembered) : 0);
        // ChangeSelection sends no page event, so the work of the handler bound below is done here
        // for the first page.
        ShowOptionsTabPage(*this, c);
        // The pointer leaving the pages comes onto the pictures' column,
        // which then sees no move of its own.
        const auto left = [this](wxMouseEvent& e) {
            e.Skip();
            // A leave event may still arrive while the dialog is being destroyed, and the pictures
            // are then left alone.
            if (IsBeingDeleted())
                return;
            // The event's own position is relative to the notebook or page that sent it, so the
            // pointer is read from the screen and converted to the dialog.
            const wxPoint at = ScreenToClient(wxGetMousePosition());
            MouseMoved(at.x, at.y);
        };
        tabs->Bind(wxEVT_LEAVE_WINDOW, left);
        // Mouse events do not travel up to the parent window, so each page needs its own binding.
        for (std::size_t i = 0; i < tabs->GetPageCount(); ++i)
            tabs->GetPage(i)->Bind(wxEVT_LEAVE_WINDOW, left);
        tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this, c](wxBookCtrlEvent& e) {
            ShowOptionsTabPage(*this, c);
            e.Skip();
        });
    }
}

wxNotebook* OptionsDialog::Tabs(int category) const
{
    return category >= 0 && category < OptionsCategoryCount ? tabs_[std::size_t(category)] : nullptr;
}

wxWindow* OptionsDialog::Page(int category, int item) const
{
    wxNotebook* tabs = Tabs(category);
    return tabs && item >= 0 && std::size_t(item) < tabs->GetPageCount() ? tabs->GetPage(std::size_t(item)) : nullptr;
}

wxWindow* OptionsDialog::PageByTemplate(int templateId) const
{
    // The null test sits in the inner condition, so a category without a notebook is passed over.
    // The first page with the id wins.
    for (wxNotebook* tabs : tabs_)
        for (std::size_t i = 0; tabs && i < tabs->GetPageCount(); ++i)
            if (tabs->GetPage(i)->GetId() == templateId)
                return tabs->GetPage(i);
    return nullptr;
}

void OptionsDialog::EnableStartRouting(bool enable)
{
    // The button is made after the pages, so a call before that has nothing to enable; the
    // constructor sets the state once the button exists.
    if (startRouting_)
        startRouting_->Enable(enable);
}

bool OptionsDialog::StartRoutingEnabled() const { return startRouting_ && startRouting_->IsEnabled(); }

int OptionsDialog::PictureShown(int category) const
{
    if (category < 0 || category >= OptionsCategoryCount)
        return 0;
    return CategoryPictureId(category, OptionsCategoryButtons.state[std::size_t(category)], DpiScale.x,
                             FrenchCategoryPictures(LanguageName));
}

void OptionsDialog::DrawPictures(wxDC& dc) const
{
    for (int k = 0; k < OptionsCategoryCount; ++k) {
        const int state = OptionsCategoryButtons.state[std::size_t(k)];
        // A state outside 0 to 2 is drawn as state 0, which keeps the index within the three
        // loaded pictures.
        const wxBitmap& bitmap = pictures_[std::size_t(k)][std::size_t(state >= 0 && state < 3 ? state : 0)];
        if (bitmap.IsOk())
            dc.DrawBitmap(bitmap, rects_[std::size_t(k)].x, rects_[std::size_t(k)].y);
    }
}

void OptionsDialog::RedrawPictures(unsigned categories)
{
    for (int k = 0; k < OptionsCategoryCount; ++k)
        if (categories & (1u << unsigned(k))) {
            // Bit k stands for category k: a value of 34, bits 1 and 5, repaints the second and
            // the sixth picture.
            const PictureRect& r = rects_[std::size_t(k)];
            // The background is not erased, as the picture is drawn over it again; erasing could
            // flicker.
            RefreshRect(wxRect(r.x, r.y, r.width + 1, r.height + 1), false);
        }
}

void OptionsDialog::MouseMoved(int x, int y)
{
    RedrawPictures(HoverCategory(OptionsCategoryButtons, CategoryAt(rects_, x, y)));
}

void OptionsDialog::MouseDown(int x, int y)
{
    bool switched = false;
    // The click may change OptionsCategory and tells so through switched. The notebooks change
    // only then, while the pictures are repainted for whatever bits come back.
    const unsigned changed = ClickCategory(OptionsCategoryButtons, OptionsCategory, CategoryAt(rects_, x, y), switched);
    if (switched)
        ShowOptionsCategory(*this, OptionsCategory);
    RedrawPictures(changed);
}

void OptionsDialog::Finish(int result, bool restoreLiveMode)
{
    // Restored before the dialog ends, so code that runs on after it already sees the former mode.
    if (restoreLiveMode)
        LiveMode = OptionsSavedLiveMode;
    // EndModal may be called only on a dialog shown modally. Otherwise the dialog is hidden, not
    // destroyed, and its result is left in the return code.
    if (IsModal()) {
        EndModal(result);
    } else {
        SetReturnCode(result);
        Hide();
    }
}

void OptionsDialog::Default()
{
    // Any answer but yes leaves the settings untouched.
    if (Message(LanguageTable.Wide(234), LanguageTable.Wide(233), 2) != ui::BoxYes)
        return;
    ImportSettingsIni();
    Call(OptionsShell.updateStatusBar);
    Call(OptionsShell.redrawMainWindow);
}

void OptionsDialog::LoadParameters()
{
    const std::filesystem::path file = ui::ChooseFile(ParameterFileChoice(false));
    if (!file.empty())
        LoadParameterFile(file);
    // The status bar and the map are refreshed after a cancelled choice too, which changes no
    // setting.
    Call(OptionsShell.updateStatusBar);
    Call(OptionsShell.redrawMainWindow);
    // The dialog takes the focus back from the file chooser only if it is still shown.
    if (IsShown())
        SetFocus();
}

void OptionsDialog::SaveParameters()
{
    const std::filesystem::path file = ui::ChooseFile(ParameterFileChoice(true));
    // An empty path is a cancelled choice, not a failure, and brings no message. A failed save
    // names the file on a second line.
    if (!file.empty() && !SaveParameterFile(file))
        Message(L"Corvane", LanguageTable.Wide(1113) + L"\n" + PathToWide(file), 0);
    SetFocus();
}

void OptionsDialog::StartRouting()
{
    // The dialog ends first and the start is handed over to run after it. The function passed on
    // captures nothing, so it does not depend on this dialog still existing.
    Finish(wxID_OK, true);
    RunAfterOptionsDialog([] {
        // The hook toggles, so calling it during a routing would stop that routing; an unset query
        // counts as not running.
        const bool running = OptionsShell.routingRunning && OptionsShell.routingRunning();
        if (!running && OptionsShell.toggleRouting)
            OptionsShell.toggleRouting();
    });
}

void OptionsDialog::CloseDialog() { Finish(wxID_CANCEL, true); }

void ShowOptionsCategory(OptionsDialog& dialog, int category)
{
    if (category < 0 || category >= OptionsCategoryCount)
        return;
    // All the notebooks share one place and size, so the others are hidden before the chosen one
    // is shown.
    for (int k = 0; k < OptionsCategoryCount; ++k)
        if (k != category && dialog.Tabs(k))
            dialog.Tabs(k)->Hide();
    if (wxNotebook* tabs = dialog.Tabs(category))
        tabs->Show();
    ShowOptionsTabPage(dialog, category);
}

void ShowOptionsTabPage(OptionsDialog& dialog, int category)
{
    wxNotebook* tabs = dialog.Tabs(category);
    if (!tabs)
        return;
    const int item = ui::ShowSelectedPage(*tabs);
    // A negative index means that no page is selected, and the remembered tab is then left as it
    // was.
    if (item < 0)
        return;
    // Remembered here for the next opening, where BuildTabs reads it back.
    OptionsTabSelection[std::size_t(category)] = item;
    // Only category 3 has the NMEA pages. Their places, 2 for serial and 3 for network, follow the
    // tab table, so moving those tabs means changing the two numbers below.
    if (category != 3)
        return;
    // The NMEA monitors fill only while their page shows, and start empty.
    SerialMonitorShown = item == 2;
    NetworkMonitorShown = item == 3;
    NetworkMonitorText.clear();
    Call(OptionsShell.clearNmeaMonitors);
}
