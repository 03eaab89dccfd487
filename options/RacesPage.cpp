/*
 * Runs the page that downloads racers' positions and shows them on the map. RacesRows names the
 * handler for each button, and the handlers work through the BoatPages and OptionsShell hooks,
 * tested before use because they may be unset. A download copies what it needs, runs on the one
 * shared transfer job and posts its outcome back, where the file is read and the race shown. The
 * page may be gone by then, so posted code reaches it through a weak reference.
 */
#include "options/RacesPage.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "dialogs/WindowTexts.h"
#include "downloads/FtpTransfers.h"
#include "downloads/TransferFailure.h"
#include "downloads/TransferJob.h"
#include "options/BoatPageRules.h"
#include "options/BoatPagesShell.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/RunOptionsDialog.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PostToUi.h"

#include <wx/weakref.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The account fields keep 29 characters.
constexpr std::size_t AccountLength = 29;

// Empty when the hook is unset; MakeRacesPage and DisplayLast take an empty name as no file to
// read.
std::string PositionsName() { return BoatPages.racePositionsFileName ? BoatPages.racePositionsFileName() : ""; }

void Redraw()
{
    if (OptionsShell.redrawMainWindow)
        OptionsShell.redrawMainWindow();
}

// The display is switched on before the redraw, so that the redraw already includes the race.
void ShowRace()
{
    if (BoatPages.setRaceDisplay)
        BoatPages.setRaceDisplay(true);
    Redraw();
    EndOptionsDialog(wxID_OK);
}

// setupRaceFolder is handed the file and fills in stamp, which is shown only on success. An unset
// hook counts as failure. stampControl may be null, as it is when the page has closed during a
// download.
bool SetupPositions(const std::filesystem::path& path, wxWindow* stampControl)
{
    std::wstring stamp;
    if (!BoatPages.setupRaceFolder || !BoatPages.setupRaceFolder(path, stamp))
        return false;
    if (stampControl)
        SetControlText(stampControl, stamp);
    return true;
}

// Buttons 1081 and 1080 need a server address, 1083 an IDS file, so this is called again after a
// load that can change either.
void EnableButtons(OptionsPage& page)
{
    for (int id : {1081, 1080})
        if (wxWindow* w = page.Control(id))
            w->Enable(!Settings.Race.Url.empty());
    if (wxWindow* w = page.Control(1083))
        w->Enable(!Settings.Race.IdsFile.empty());
}

void ChooseDcc(OptionsPage& page, const PageRow&)
{
    if (!BoatPages.chooseRaceDccFile || !BoatPages.chooseRaceDccFile())
        return;
    // The load may replace the account settings, so the three fields are shown again only after
    // it, and the buttons are set last because they depend on the address.
    if (BoatPages.loadRaceDccFile)
        BoatPages.loadRaceDccFile();
    SetControlText(page.Control(1796), Utf8ToWide(Settings.Race.DccFile));
    for (const wchar_t* key : {L"Url", L"Username", L"Password"})
        if (const Setting* s = FindSetting(L"Race", key))
            page.ShowSetting(*s);
    EnableButtons(page);
}

void ChooseIds(OptionsPage& page, const PageRow&)
{
    if (!BoatPages.chooseRaceIdsFile || !BoatPages.chooseRaceIdsFile())
        return;
    if (BoatPages.loadRaceDccFile)
        BoatPages.loadRaceDccFile();
    if (BoatPages.loadRaceIdsFile)
        BoatPages.loadRaceIdsFile();
    SetControlText(page.Control(1797), Utf8ToWide(Settings.Race.IdsFile));
    EnableButtons(page);
}

void Say(const std::wstring& text, int kind = 0)
{
    if (OptionsShell.showMessage)
        OptionsShell.showMessage(L"Corvane", text, kind);
}

// The race servers are reached on a worker thread, so that the window
// keeps drawing while one is slow or silent; what comes back is taken on
// the user-interface thread.
TransferJob& RaceTransfers()
{
    // One job for the whole run of the program, made on first use: a transfer can outlive the
    // page, and StopRaceTransfer reaches the same job that a button started.
    static TransferJob job([](std::function<void()> fn) { ui::PostToUi(std::move(fn)); });
    return job;
}

// work runs on the worker thread and so must not touch windows. When the job does not start,
// message 1099 is shown and the result is false.
bool StartRaceTransfer(std::function<void(TransferJob&)> work)
{
    if (RaceTransfers().Start(std::move(work)))
        return true;
    Say(LanguageTable.Wide(1099), 1);
    return false;
}

// A result is built just to carry the code, so that the shared failure text can be used. With the
// name pos.txt the message is entry 1110, then (pos.txt): and the failure text with a full stop.
std::wstring FailedText(const std::string& name, int code)
{
    net::DownloadResult failed;
    failed.curlCode = code;
    return LanguageTable.Wide(1110) + L" (" + Utf8ToWide(name) + L"): " + TransferFailureText(failed) + L".";
}

// The page that asked, while it lives (the dialog may be closed before the
// server answers).
using PageRef = wxWeakRef<OptionsPage>;

// The race shown from a positions file: the options dialog ended when the
// page that asked is still open, else the map only redrawn.
void ShowDownloadedRace(const PageRef& asked)
{
    if (asked) {
        ShowRace();
        return;
    }
    // With the asking page gone, its dialog has already ended; calling EndOptionsDialog here could
    // close one opened since.
    if (BoatPages.setRaceDisplay)
        BoatPages.setRaceDisplay(true);
    Redraw();
}

void DownloadPositions(OptionsPage& page, const PageRow&)
{
    // Account, name and folder are copied before the transfer starts: the worker must not read
    // settings that the user can edit meanwhile.
    const auto r = Settings.Race;
    const std::string name = PositionsName();
    const std::filesystem::path folder = RacesFolder;
    const PageRef asked(&page);
    StartRaceTransfer([r, name, folder, asked](TransferJob& job) {
        net::DownloadOptions options;
        options.progress = job.Progress(nullptr);
        const int code = FtpDownloadFile(r.Username, r.Password, r.Url, name, folder, options);
        // The posted part is where asked is tested, as the page can close at any moment during the
        // transfer. With no page, SetupPositions gets a null control and skips the stamp text.
        job.Post([code, name, folder, asked] {
            if (code != 0) {
                Say(FailedText(name, code));
                return;
            }
            if (SetupPositions(folder / name, asked ? asked->Control(1798) : nullptr))
                ShowDownloadedRace(asked);
        });
    });
}

void DownloadWithIds(OptionsPage& page, const PageRow&)
{
    const auto r = Settings.Race;
    const std::filesystem::path folder = RacesFolder;
    const PageRef asked(&page);
    StartRaceTransfer([r, folder, asked](TransferJob& job) {
        net::DownloadOptions options;
        options.progress = job.Progress(nullptr);
        std::string listing;
        // Two steps share one code: the listing first, then the file it names. A failure of either
        // ends up in code, and the second step is skipped when the first failed.
        int code = FtpListDirectory(r.UsernameIds, r.PasswordIds, r.UrlIds, listing, options);
        // A listing that names no positions file downloads nothing.
        const std::string name = code == 0 ? PositionsFileFromListing(listing) : std::string();
        if (code == 0 && !name.empty())
            code = FtpDownloadFile(r.UsernameIds, r.PasswordIds, r.UrlIds, name, folder, options);
        job.Post([code, name, folder, asked] {
            // The code is tested before the name, since a failed listing leaves the name empty as
            // well; the other way round, it would be reported with message 1098, the one for a
            // listing without a positions file.
            if (code != 0) {
                Say(FailedText(name, code));
                return;
            }
            if (name.empty()) {
                Say(LanguageTable.Wide(1098));
                return;
            }
            if (!BoatPages.parseRaceText || !BoatPages.parseRaceText(folder / name)) {
                Say(LanguageTable.Wide(1096) + L" " + Utf8ToWide(name));
                return;
            }
            Say(Utf8ToWide(name), 1);
            ShowDownloadedRace(asked);
        });
    });
}

void DisplayLast(OptionsPage& page, const PageRow&)
{
    const std::filesystem::path file = RacesFolder / PositionsName();
    std::error_code ec;
    // The error_code overload keeps is_regular_file from throwing on a file system error; a failed
    // check counts as no file.
    if (PositionsName().empty() || !std::filesystem::is_regular_file(file, ec)) {
        Say(LanguageTable.Wide(1097) + L" " + PathToWide(file));
        return;
    }
    if (SetupPositions(file, page.Control(1798)))
        ShowRace();
    else
        Say(LanguageTable.Wide(1096) + L" " + PathToWide(file));
}

void OpenReport(OptionsPage&, const PageRow&)
{
    ui::FileChoice choice;
    choice.title = LanguageTable.Wide(979);
    choice.filterName = L"pos (*.txt)";
    choice.pattern = L"*.txt";
    choice.defaultExtension = L"txt";
    choice.folder = RacesFolder;
    const std::filesystem::path file = ui::ChooseFile(choice);
    if (file.empty())
        return;
    if (BoatPages.parseRaceText && BoatPages.parseRaceText(file))
        ShowRace();
    else
        Say(LanguageTable.Wide(1096) + L" " + PathToWide(file));
}

void ConvertBarriers(OptionsPage&, const PageRow&)
{
    if (BoatPages.importRaceBarriers && BoatPages.importRaceBarriers())
        Redraw();
}

// The detail boxes matter to the map only while the race is displayed, so the redraw is skipped
// otherwise.
void DisplayBox(OptionsPage&, const PageRow&)
{
    if (BoatPages.raceDisplayOn && BoatPages.raceDisplayOn())
        Redraw();
}

PageRow Account(int id, int entry, const wchar_t* caption, int labelId, const wchar_t* key, bool password = false)
{
    return {.kind = RowKind::Text, .id = id, .entry = entry, .caption = caption, .labelId = labelId,
            .setting = {L"Race", key}, .password = password, .maxLength = AccountLength, .effects = WriteKey};
}

PageRow Display(int id, int entry, const wchar_t* caption, const wchar_t* key)
{
    return {.kind = RowKind::Check, .id = id, .entry = entry, .caption = caption, .setting = {L"Race", key},
            .effects = WriteKey, .onChange = DisplayBox};
}

// Labels 1796, 1797 and 1798 have no caption or setting here: MakeRacesPage and the handlers fill
// them by id with the DCC file, the IDS file and the stamp. An id changed here must be changed
// there too.
PageDescription RacesRows()
{
    return {707,
            {
                {.kind = RowKind::Label, .id = 3202, .entry = 959, .caption = L"DCC File"},
                {.kind = RowKind::Label, .id = 1796},
                {.kind = RowKind::Button, .id = 1040, .caption = L"...", .onChange = ChooseDcc},
                {.kind = RowKind::Group, .id = 3211, .entry = 981, .caption = L"Without IDS file"},
                Account(1801, -1, L"URL", 3206, L"Url"),
                Account(1803, 968, L"Username", 3208, L"Username"),
                Account(1799, 969, L"Password", 3204, L"Password", true),
                {.kind = RowKind::Button, .id = 1081, .entry = 960, .caption = L"Download positions and Display",
                 .onChange = DownloadPositions},
                {.kind = RowKind::Label, .id = 1798},
                {.kind = RowKind::Button, .id = 1080, .entry = 962, .caption = L"Display last positions",
                 .onChange = DisplayLast},
                {.kind = RowKind::Group, .id = 3210, .entry = 982, .caption = L"With IDS file"},
                {.kind = RowKind::Label, .id = 3203, .entry = 978, .caption = L"File IDS"},
                {.kind = RowKind::Label, .id = 1797},
                {.kind = RowKind::Button, .id = 1041, .caption = L"...", .onChange = ChooseIds},
                Account(1802, -1, L"URL", 3207, L"UrlIds"),
                Account(1804, 968, L"Username", 3209, L"UsernameIds"),
                Account(1800, 969, L"Password", 3205, L"PasswordIds", true),
                {.kind = RowKind::Button, .id = 1082, .entry = 960, .caption = L"Download positions and Display",
                 .onChange = DownloadWithIds},
                {.kind = RowKind::Button, .id = 1083, .entry = 979, .caption = L"Open a POSREPORT file",
                 .onChange = OpenReport},
                {.kind = RowKind::Group, .caption = L""},
                Display(1250, 963, L"Boat name", L"DisplayBoatName"),
                Display(1252, 964, L"Skipper", L"DisplaySkipper"),
                Display(1251, 965, L"Heading", L"DisplayHeading"),
                Display(1253, 966, L"Speed", L"DisplaySpeed"),
                Display(1254, 967, L"Time", L"DisplayTime"),
                {.kind = RowKind::Button, .id = 1079, .entry = 980, .caption = L"Convert CL10 file to Barrier",
                 .onChange = ConvertBarriers},
            }};
}

} // namespace

wxWindow* MakeRacesPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, RacesRows());
    SetControlText(page->Control(1796), Utf8ToWide(Settings.Race.DccFile));
    SetControlText(page->Control(1797), Utf8ToWide(Settings.Race.IdsFile));
    // Opening the page reloads the last positions.
    const std::string name = PositionsName();
    // The result is not used: when the positions cannot be set up, the stamp is not filled in and
    // the page opens all the same, without a message.
    if (!name.empty())
        SetupPositions(RacesFolder / name, page->Control(1798));
    EnableButtons(*page);
    return page;
}

void WaitForRaceTransfer()
{
    RaceTransfers().Join();
}

void StopRaceTransfer()
{
    // Cancel comes first: joining alone would wait until the transfer ended by itself.
    RaceTransfers().Cancel();
    RaceTransfers().Join();
}
