/*
 * Runs the program from toolkit start to toolkit release and adapts the toolkit's frame to the
 * interface the rest of the program draws through. RunCorvane prepares the toolkit, calls
 * StartCorvane and enters the loop only if that succeeds; both outcomes share one teardown.
 * StartCorvane works in a fixed order: configuration, language, renderer, window, services,
 * initialisation, then inputs and the first display. Window events and socket events both end up
 * in MainWndProc as messages. MainWindow and MapWindow are plain pointers into the window object
 * owned here, so they are cleared before it is destroyed.
 */
#include "app/ProgramEntry.h"

#include "app/AppInitialise.h"
#include "app/AppShutdown.h"
#include "app/BulletinWiring.h"
#include "app/FirstRun.h"
#include "app/MainWindowProc.h"
#include "app/MeteogramParameters.h"
#include "app/OptionsWiring.h"
#include "app/Redraw.h"
#include "app/ReloadDownloadedData.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "shellstate/ShellState.h"
#include "app/ShowMessage.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "dialogs/MessageDialogs.h"
#include "dialogs/ProgramPictures.h"
#include "dialogs/SplashDialog.h"
#include "mapview/RenderFrame.h"
#include "platform/Machine.h"
#include "platform/gfx/Window.h"
#include "platform/ui/CursorPosition.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/ModalDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MouseCapture.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PostToUi.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/SocketWatch.h"
#include "app/LiveBoatWiring.h"
#include "app/NmeaInput.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Does no work of its own: the start-up runs in StartCorvane after CallOnInit, so a failure there
// still passes through RunCorvane's teardown.
class CorvaneApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The toolkit's frame as the shell's window.
class ToolkitShellWindow : public ShellWindow {
public:
    // The toolkit destroys its top-level windows itself, so the frame is made with new and not
    // deleted by this class.
    ToolkitShellWindow(const std::wstring& title, bool borderless)
        : frame_(new ui::MainFrame(wxString(title), borderless, MainWndProc))
    {
        frame_->Map()->Paint = [this] {
            // With pending_ set, the bitmap already holds a finished frame and is only handed
            // over. Otherwise the toolkit asked for the paint, and the Paint message draws first;
            // painting_ stops a Present made during that drawing from asking for another paint.
            // The flag serves one paint only.
            if (!pending_) {
                painting_ = true;
                ui::UiMessage paint;
                paint.kind = ui::MessageKind::Paint;
                MainWndProc(paint);
                painting_ = false;
            }
            pending_ = false;
            return MainRenderContext.Target.TargetBitmap();
        };
        // A frame presented before a resize is not the window's any more:
        // the paint that follows draws anew rather than show it.
        frame_->Map()->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            pending_ = false;
            e.Skip();
        });
        frame_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            // Destroy events of child windows also travel up to the frame, so the sender is
            // compared. Once the pointer is null, the methods that test it do nothing or return
            // false or 0.
            if (e.GetEventObject() == frame_)
                frame_ = nullptr;
            e.Skip();
        });
    }
    ui::MainFrame* Frame() const { return frame_; }

    const gfx::Window& Surface() const override { return *frame_->Map(); }
    wxWindow* Owner() const override { return frame_; }
    wxWindow* MapPane() const override { return frame_ ? frame_->Map() : nullptr; }
    void Place(int x, int y, int width, int height) override
    {
        if (!frame_)
            return;
        // Callers work in physical pixels, the frame in the toolkit's scaled units: at scale 2 a
        // width of 1400 becomes 700. OuterSize and ScreenSize convert the other way.
        const double s = frame_->GetContentScaleFactor();
        frame_->SetSize(int(x / s), int(y / s), int(width / s), int(height / s));
    }
    void Move(int x, int y) override
    {
        if (!frame_)
            return;
        const double s = frame_->GetContentScaleFactor();
        frame_->Move(int(x / s), int(y / s));
    }
    void OuterSize(int& width, int& height) const override
    {
        // Without a frame both outputs keep the caller's values, so callers should initialise
        // them.
        if (!frame_)
            return;
        const double s = frame_->GetContentScaleFactor();
        const wxSize size = frame_->GetSize();
        // Adding 0.5 rounds instead of cutting: 933 units at scale 1.5 are 1399.5, stored as 1400.
        width = int(size.x * s + 0.5);
        height = int(size.y * s + 0.5);
    }
    void ScreenSize(int& width, int& height) const override
    {
        // Takes the display the frame is on, or the first display when there is no frame or it
        // lies on none.
        const int index = frame_ ? wxDisplay::GetFromWindow(frame_) : wxNOT_FOUND;
        const wxRect r = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
        const double s = frame_ ? frame_->GetContentScaleFactor() : 1.0;
        width = int(r.width * s + 0.5);
        height = int(r.height * s + 0.5);
    }
    void Show() override
    {
        if (frame_)
            frame_->Show();
    }
    bool Shown() const override { return frame_ && frame_->IsShown(); }
    bool IsIconic() const override { return frame_ && frame_->IsIconized(); }
    void AddAboutItem(const std::wstring& text) override
    {
        if (frame_)
            frame_->AppendSystemMenuItem(ui::SysCommandAbout, text);
    }
    void SetSystemMenuText(int id, const std::wstring& text) override
    {
        if (frame_)
            frame_->SetSystemMenuText(id, text);
    }
    void Present() override
    {
        // During a Paint message the handler returns the bitmap itself, so nothing is asked for. A
        // hidden frame is left out too, as pending_ would otherwise wait for a paint that does not
        // come.
        if (!frame_ || painting_ || !frame_->IsShown())
            return;
        pending_ = true;
        frame_->Present();
    }
    // Unlike Present, this does not set pending_, because no finished frame stands behind the
    // request.
    void Invalidate() override
    {
        if (frame_)
            frame_->Refresh(false);
    }
    void Close() override
    {
        if (frame_)
            frame_->Close();
    }
    void Minimise() override
    {
        if (frame_)
            frame_->Iconize(true);
    }
    void SetFullScreen(bool on) override
    {
        if (frame_)
            frame_->FillMonitor(on);
    }
    bool IsFullScreen() const override { return frame_ && frame_->FillsMonitor(); }
    // Counts a maximised window as well as a full-screen one; OnMainSize relies on this to keep
    // the saved size from being overwritten by the screen's.
    bool FillsScreen() const override { return frame_ && (frame_->FillsMonitor() || frame_->IsMaximized()); }
    bool PointerInClient(int& x, int& y) const override
    {
        if (!frame_)
            return false;
        // A true result means x and y were set, in physical pixels; without a frame they stay as
        // they were.
        const double s = frame_->GetContentScaleFactor();
        const ui::ClientPoint p = ui::GetCursorClientPos(frame_->Map());
        x = int(p.x * s);
        y = int(p.y * s);
        return true;
    }
    void CaptureMouse() override
    {
        if (frame_)
            ui::CaptureMouse(frame_->Map());
    }
    int ShowMenu(const ui::MenuModel& menu, int x, int y) override
    {
        return frame_ ? ui::ShowPopupMenu(frame_->Map(), menu, x, y) : 0;
    }
    void ReleaseMouse() override
    {
        if (frame_)
            ui::ReleaseMouse(frame_->Map());
    }
    void SetTitle(const std::wstring& title) override
    {
        if (frame_)
            frame_->SetTitle(wxString(title));
    }

private:
    ui::MainFrame* frame_;
    bool pending_ = false;
    bool painting_ = false;
};

std::unique_ptr<ToolkitShellWindow> toolkitWindow;
ui::SocketWatch nmeaSocketWatch;

void Log(const char* text) { ProgramLog::Line(text); }

void QuitLoop()
{
    if (wxTheApp)
        wxTheApp->ExitMainLoop();
}

// A session ending (SIGTERM) closes the window as the user would. Modal
// dialogs, message boxes and an open pop-up menu end first, and the window
// closes once their loops have returned: destroying it under them would
// delete a dialog that lives on a caller's stack.
void OnTerminate()
{
    ui::DismissPopupMenu();
    ui::EndModalDialogs();
    ui::RunInMainLoop([] {
        // Tested when the task runs, not when it is posted: without a window there is nothing to
        // close, and the loop is left directly.
        if (MainWindow)
            MainWindow->Close();
        else
            QuitLoop();
    });
}

bool LoadChosenLanguage()
{
    // The system's locale decides only on the first opening; later the stored name is used. If
    // that language does not load, LanguageName itself changes to English, so that later tests of
    // the name match the texts loaded. False means that English failed too.
    if (FirstOpening)
        LanguageName = LanguageForLocale(UserLocaleName());
    if (LoadLanguage(ProgramFolder, LanguageName))
        return true;
    LanguageName = "English";
    return LoadLanguage(ProgramFolder, LanguageName);
}

} // namespace

bool WatchNmeaSocket(int fd)
{
    NmeaSocket = fd;
    // Each event is repacked as a Socket message, so the window procedure treats it like its other
    // messages. NmeaSocket is set before the watch starts, and UnwatchNmeaSocket leaves it
    // unchanged.
    return nmeaSocketWatch.Start(fd, [](int code, int error) {
        ui::UiMessage m;
        m.kind = ui::MessageKind::Socket;
        m.code = code;
        m.error = error;
        MainWndProc(m);
    });
}

void UnwatchNmeaSocket() { nmeaSocketWatch.Stop(); }

void StartInputs()
{
    const bool cleanFinish = Settings.Windows.CleanFinish;
    InstallNmeaInput(cleanFinish);
    InstallLiveBoat();
    // The 0 is written before the start hook runs, so a run that dies with the link open leaves it
    // behind in the configuration. InstallNmeaInput was given the value from before this change.
    if (Settings.Windows.CleanFinish && Settings.Serial.ConnectAtStart) {
        Settings.Windows.CleanFinish = false;
        ConfigIni.WriteInt(L"Windows", L"CleanFinish", 0);
    }
    // Cleared before the hook, so that whatever the hook sets is kept.
    NmeaSocket = -1;
    NmeaReceiving[1] = false;
    if (Hooks.StartNmeaInput)
        Hooks.StartNmeaInput();
    // The boat's buttons wait for the first data of an input.
    for (const int b : {MainBtnBoat, MainBtnRepeaters, MainBtnAis, MainBtnMob})
        if (std::size_t(b) < MainToolbar.Buttons.size())
            MainToolbar.Buttons[std::size_t(b)].Enabled = false;
}

bool StartCorvane()
{
    std::error_code ec;
    // The error_code form does not throw; on failure the path is empty.
    const std::filesystem::path programFolder = std::filesystem::current_path(ec);
    if (!LoadConfiguration(programFolder, PrepareDataFolder(programFolder))) {
        ShowMessage(L"Corvane", L"The configuration cannot be loaded.", 0);
        return false;
    }
    NormaliseMeteogramParameters();
    if (!LoadChosenLanguage()) {
        ShowMessage(L"Corvane", L"The language cannot be loaded.", 0);
        return false;
    }
    Log("Language");

    RegisterProgramPictures(ProgramFolder);
    SplashStep = 0;
    CreateSplashDialog();

    // The desktop's scale (GTK's integer factor) as a DPI.
    const double scale = wxTheApp ? std::max(1.0, wxDisplay(0u).GetScaleFactor()) : 1.0;
    // Must precede Initialize, since the DPI is read back from the render context below: scale 2
    // gives 192, and 192 / 96 makes DpiScale 2 again.
    gfx::SetDesktopDpi({float(96 * scale), float(96 * scale)});
    MainRenderContext.Hull = HullOfBoat(MainViewport);  // the scaled hulls are built at the boat's size
    if (!gfx::Succeeded(MainRenderContext.Initialize(ProgramFolder))) {
        ShowMessage(ProgramName, LanguageTable.Wide(225), 0);
        return false;
    }
    DpiScale.x = MainRenderContext.DesktopDpiX / 96.0f;
    DpiScale.y = MainRenderContext.DesktopDpiY / 96.0f;
    MainViewport.DpiX = DpiScale.x;
    MainViewport.DpiY = DpiScale.y;
    Log("D2D");

    WindowTitle = ProgramName.empty() ? L"Corvane" : ProgramName.substr(0, 99);
    toolkitWindow = std::make_unique<ToolkitShellWindow>(WindowTitle, MainViewport.Borderless);
    if (!toolkitWindow->Frame())
        return false;
    // Both pointers are set before the services are installed and before AppInitialise, which may
    // need the window.
    MainWindow = toolkitWindow.get();
    MapWindow = &MainWindow->Surface();
    ShowRenderTitle = [](const std::wstring& title) {
        // Tested at each call, because RunCorvane clears MainWindow during teardown.
        if (MainWindow)
            MainWindow->SetTitle(title);
    };
    InstallOptionsServices();
    InstallGribServiceHooks();
    InstallBulletinHooks();

    if (FirstOpening) {
        int screenWidth = 0, screenHeight = 0;
        MainWindow->ScreenSize(screenWidth, screenHeight);
        // 1400 by 900 at scale 1, centred: on a 3840 by 2160 screen at scale 2 the size is 2800 by
        // 1800 and the position 520, 180. Only the position is applied here; the size stays in
        // Settings.
        Settings.Windows.Width = int(1400 * DpiScale.x);
        Settings.Windows.Height = int(900 * DpiScale.y);
        Settings.Windows.X = (screenWidth - Settings.Windows.Width) / 2;
        Settings.Windows.Y = (screenHeight - Settings.Windows.Height) / 2;
        MainWindow->Move(Settings.Windows.X, Settings.Windows.Y);
    }
    Log("Window");

    if (!AppInitialise())
        return false;
    Log("Initialise");
    // Shown before the splash goes, so the screen is not left empty between the two.
    MainWindow->Show();
    DestroySplashDialog();
    Log("Show");

    StartInputs();
    RefreshDisplay(1);
    Log("Synchronize");
    Log("Loop");

    if (FirstOpening) {
        const bool french = LanguageName == "French";
        // The disclaimer has two forms. The dialog ends the start-up only on result 7, the message
        // box on every answer but Yes. On either refusal FirstOpening stays set.
        if (DefineSwitches.MSGBOX_CORVANE) {
            if (RunDisclaimerDialog(MainWindow->Owner(), LanguageTable.Wide(717), DisclaimerText(french)) == 7)
                return false;
        } else if (ui::ShowMessageBox(LanguageTable.Wide(717), DisclaimerText(french), ui::BoxKind::Question) !=
                   ui::BoxYes) {
            MainWindow->Close();
            return false;
        }
        // Still tells the rest of this session that it is the first, once FirstOpening is cleared
        // below.
        FirstRunSession = true;
        ui::ShowMessageBox(LanguageTable.Wide(927), MainBarHelpText(french), ui::BoxKind::Warning);
        RedrawMainWindow();
    }
    FirstOpening = false;
    if (!MainViewport.Borderless)
        MainWindow->AddAboutItem(LanguageTable.Wide(525));

    // Shifting by 20 bits turns bytes into units of 1048576: 157286400 becomes 150. If memory
    // cannot be read, the old value stays.
    if (const auto memory = machine::ReadMemory())
        ProcessMemoryMB = static_cast<long long>(memory->processBytes >> 20);
    // The measured time began in RunCorvane and includes any wait at the first-run boxes above.
    StartupStopwatch.Stop();
    if (DefineSwitches.CHRONO_START)
        WriteStartupTimings();
    return true;
}

int RunCorvane(int argc, char** argv)
{
    // Comes first because RedrawMainWindow asks whether it is on this thread and posts itself if
    // not.
    ui::MarkUiThread();
    StartupStopwatch.Start();
    // Set before wxEntryStart so that the toolkit uses this object; wxEntryCleanup deletes it.
    wxApp::SetInstance(new CorvaneApp);
    if (!wxEntryStart(argc, argv)) {
        std::fputs("Corvane: the display cannot be opened.\n", stderr);
        return 0;
    }
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 0;
    }
    ui::SetPostWaker([] {
        // CallAfter may be called from another thread: it queues the call, and the posted tasks
        // run on the loop.
        if (wxTheApp)
            wxTheApp->CallAfter([] { ui::RunPostedTasks(); });
    });
    QuitMessageLoop = QuitLoop;
    ui::WatchSessionEnd(OnTerminate);

    if (StartCorvane())
        wxTheApp->OnRun();

    // Sources of new calls are cut off first: socket events, session end, posted tasks. Only then
    // are the pointers cleared and the window object destroyed, so code that tests MainWindow
    // finds null rather than a dead object. The render context is released while the toolkit still
    // runs.
    UnwatchNmeaSocket();
    ui::WatchSessionEnd({});
    ui::SetPostWaker({});
    MainWindow = nullptr;
    MapWindow = nullptr;
    ShowRenderTitle = nullptr;
    toolkitWindow.reset();
    MainRenderContext.Release();
    // Called by hand because the program starts the toolkit in steps instead of through wxEntry;
    // wxTheApp must not be used after the cleanup.
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
