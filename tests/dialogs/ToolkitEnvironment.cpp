// The toolkit, started once for the whole program: the dialogs tests build
// real windows on the display (xvfb-run).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

namespace {

class ToolkitEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char name[] = "test_dialogs";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display";
        wxTheApp->CallOnInit();
    }
    void TearDown() override { wxEntryCleanup(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

} // namespace
