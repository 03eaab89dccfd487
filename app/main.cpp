#include <wx/wx.h>

// Program entry. The shell replaces this frame with the main window.
class CorvaneApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Corvane", wxDefaultPosition, wxSize(1400, 900));
        frame->Centre();
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(CorvaneApp);
