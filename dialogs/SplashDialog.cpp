/*
 * Shows a borderless start-up picture with a status line drawn over it. UpdateSplashStep stores
 * the stage in SplashStep and forces a repaint, during which the Paint callback reads the stage
 * and looks up its text. The stage is stored even without a splash, and CreateSplashDialog begins
 * with the one it finds.
 */
#include "dialogs/SplashDialog.h"

#include "core/LanguageTable.h"
#include "platform/ui/BitmapWindow.h"
#include "render/ImageView.h"

#include <wx/app.h>
#include <wx/dialog.h>

#include <memory>

int SplashStep = 0;

namespace {

class SplashWindow : public wxDialog {
public:
    SplashWindow()
        : wxDialog(nullptr, 650, "Corvane", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxSTAY_ON_TOP)
    {
        SetClientSize(FromDIP(wxSize(485, 300)));
        picture_ = new ui::BitmapWindow(this, wxID_ANY, wxPoint(0, 0), GetClientSize());
        view_ = std::make_unique<ImageView>(*picture_, L"PNG_Splash", true, 485, 300);
        picture_->Paint = [this] {
            const int line = SplashStepTextLine(SplashStep);
            if (line < 0)
                view_->Draw(0, 0);
            else
                view_->DrawWithText(0, 0, LanguageTable.Buffer(line), 20, 270);
            return view_->Target.TargetBitmap();
        };
        Centre();
    }
    ui::BitmapWindow* Picture() const { return picture_; }

private:
    ui::BitmapWindow* picture_ = nullptr;
    std::unique_ptr<ImageView> view_;
};

SplashWindow* splash = nullptr;

} // namespace

int SplashStepTextLine(int step)
{
    static const int lines[] = {-1, 422, 423, 424, 425, 729, 641, 50, 923, 530, 49, 975, 532};
    return step >= 0 && step < int(std::size(lines)) ? lines[step] : -1;
}

void CreateSplashDialog()
{
    if (splash || !wxTheApp)
        return;
    splash = new SplashWindow();
    splash->Show();
    UpdateSplashStep(SplashStep);
}

void UpdateSplashStep(int step)
{
    SplashStep = step;
    if (!splash)
        return;
    // Refresh only marks the picture as stale; Update paints it before the loading goes on.
    splash->Picture()->Refresh(false);
    splash->Picture()->Update();
    wxTheApp->SafeYieldFor(nullptr, wxEVT_CATEGORY_UI);  // no loop yet: let the splash paint
}

void DestroySplashDialog()
{
    if (splash)
        splash->Destroy();
    // Later updates then only store the stage, and a new splash can be created.
    splash = nullptr;
}

bool SplashDialogShown() { return splash != nullptr; }
