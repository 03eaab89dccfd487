#pragma once
// The toolkit, started once for a whole test program whose tests build real
// windows on the display (xvfb-run). Include it in one file of the program.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char name[] = "corvane-test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display";
        wxTheApp->CallOnInit();
    }
    void TearDown() override { wxEntryCleanup(); }
};

inline const auto* const kToolkitEnvironment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);
