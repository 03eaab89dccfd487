#pragma once
// The toolkit started for one test suite of the shell (real windows on the
// display that xvfb-run gives); a suite without a display is skipped. The
// other shell tests run without it.
#include "ShellFixture.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdlib>

class ToolkitShellTest : public ShellTest {
protected:
    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY"))
            return;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        started_ = wxEntryStart(argc, argv);
        if (started_)
            wxTheApp->CallOnInit();
    }
    static void TearDownTestSuite()
    {
        if (started_)
            wxEntryCleanup();
        started_ = false;
    }
    void SetUp() override
    {
        if (!started_)
            GTEST_SKIP() << "no display";
        ShellTest::SetUp();
        frame_ = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), wxSize(1000, 300));
        frame_->Show();
        window_.owner = frame_;
    }
    void TearDown() override
    {
        if (!started_)
            return;
        window_.owner = nullptr;
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        ShellTest::TearDown();
    }
    // Lets the toolkit paint what is pending.
    static void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
    }

    inline static bool started_ = false;
    wxFrame* frame_ = nullptr;
};
