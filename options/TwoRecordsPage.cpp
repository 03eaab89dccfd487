/*
 * Starts and stops two recordings of boat data and shows how long each has run. An index k of 0 or
 * 1 picks the recording, its stopwatch and its controls in GoIds and FieldIds. The recordings hang
 * on BoatPages.live and the stopwatches are global, so a page opened later takes its button texts
 * and durations from what is already there. A timer tied to the page's life refreshes the fields
 * of running records.
 */
#include "options/TwoRecordsPage.h"

#include "core/LanguageTable.h"
#include "dialogs/WindowTexts.h"
#include "nmea/NmeaHandler.h"
#include "options/BoatPageRules.h"
#include "options/BoatPagesShell.h"
#include "options/OptionsPage.h"

#include <wx/timer.h>

#include <cmath>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

std::array<Stopwatch, 2> RecordStopwatches;

namespace {

constexpr int GoIds[2] = {1042, 1043};
constexpr int FieldIds[2] = {1850, 1851};

// Null while there is no live input, so callers check it; Samples then gives 0 and Analyse stays
// hidden.
ComparisonRecording* Record(int k) { return BoatPages.live ? &BoatPages.live->comparisonRecordings[k] : nullptr; }

std::size_t Samples(int k) { return Record(k) ? Record(k)->samples.size() : 0; }

void ShowAnalyse(OptionsPage& page)
{
    // One sample in each record is enough to show the button.
    if (wxWindow* analyse = page.Control(1078))
        analyse->Show(Samples(0) >= 1 && Samples(1) >= 1);
    page.Layout();
}

// The running records' fields every second while the page exists.
class DurationTimer : public wxTimer {
public:
    explicit DurationTimer(OptionsPage& page) : page_(page) {}
    void Notify() override
    {
        // The time is the stopwatch's, rounded to whole seconds: 2.6 gives 3. A stopped record is
        // skipped, so its last text stays.
        for (int k = 0; k < 2; ++k)
            if (Record(k) && Record(k)->on)
                SetControlText(page_.Control(FieldIds[k]),
                               RecordDurationText((long long)std::llround(RecordStopwatches[k].Elapsed())));
    }

private:
    OptionsPage& page_;
};

void GoClicked(OptionsPage& page, int k)
{
    ComparisonRecording* record = Record(k);
    if (!record)
        return;
    if (!record->on) {
        record->on = true;
        // The old samples go at the start of a run. This record is then empty, which is why
        // Analyse is hidden until a record is stopped.
        record->samples.clear();
        RecordStopwatches[k].Restart();
        SetControlText(page.Control(FieldIds[k]), L"");
        SetControlText(page.Control(GoIds[k]), L"STOP");
        if (wxWindow* analyse = page.Control(1078))
            analyse->Hide();
    } else {
        record->on = false;
        RecordStopwatches[k].Stop();
        SetControlText(page.Control(GoIds[k]), L"GO");
        ShowAnalyse(page);
    }
}

// The comparison window opens anew when both records hold two samples or
// more, else the last one shows again.
void AnalyseClicked(OptionsPage&, const PageRow&)
{
    if (BoatPages.openDialog)
        BoatPages.openDialog(632);
}

PageDescription TwoRecordsRows()
{
    return {703,
            {
                {.kind = RowKind::Label, .id = 3304, .entry = 701,
                 .caption = L"Compare performance of the boat between 2 data records"},
                {.kind = RowKind::Group, .caption = L"Record A"},
                {.kind = RowKind::Button, .id = 1042, .caption = L"GO",
                 .onChange = [](OptionsPage& p, const PageRow&) { GoClicked(p, 0); }},
                {.kind = RowKind::Label, .id = 1850},
                {.kind = RowKind::Group, .caption = L"Record B"},
                {.kind = RowKind::Button, .id = 1043, .caption = L"GO",
                 .onChange = [](OptionsPage& p, const PageRow&) { GoClicked(p, 1); }},
                {.kind = RowKind::Label, .id = 1851},
                {.kind = RowKind::Button, .id = 1078, .entry = 631, .caption = L"Analyse", .onChange = AnalyseClicked},
            }};
}

} // namespace

wxWindow* MakeTwoRecordsPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, TwoRecordsRows());
    for (int k = 0; k < 2; ++k) {
        const ComparisonRecording* record = Record(k);
        SetControlText(page->Control(GoIds[k]), record && record->on ? L"STOP" : L"GO");
        // A duration needs two samples. A record still running shows this one until the first tick
        // puts the stopwatch's time in its place.
        if (record && record->samples.size() > 1)
            SetControlText(page->Control(FieldIds[k]), RecordDurationText(RecordDurationSeconds(record->samples)));
    }
    ShowAnalyse(*page);
    auto* timer = new DurationTimer(*page);
    // Destroy events also travel up from child windows, so the window is compared: otherwise the
    // first child to go would delete the timer and the next would delete it again. The timer
    // refers to the page and must end with it.
    page->Bind(wxEVT_DESTROY, [page, timer](wxWindowDestroyEvent& e) {
        if (e.GetWindow() == page) {
            timer->Stop();
            delete timer;
        }
        e.Skip();
    });
    timer->Start(1000);
    return page;
}
