/*
 * Reports a decimal point other than '.' at the start and end of a guard's life. The constructor
 * reads the setting when it is still unread, remembers the point and reports it unless it was the
 * last one reported; the destructor compares again. Reports are queued, not shown here.
 */
#include "chartlib/NumericLocaleGuard.h"
#include "chartlib/LibrarySeams.h"
#include "chartlib/PostponedMessages.h"
#include "chartlib/TextScan.h"

#include <atomic>
#include <clocale>
#include <mutex>

namespace {

std::atomic<int> Switch{-1}; // unread
std::mutex ReportedLock;
std::string Reported; // the decimal point last reported at entry

std::string DecimalPoint()
{
    // Later locale calls may overwrite the string localeconv points to, hence the copy.
    const char* point = std::localeconv()->decimal_point;
    return point ? point : "";
}

std::string NumericLocaleName()
{
    const char* name = std::setlocale(LC_NUMERIC, nullptr);
    return name ? name : "";
}

void Report(const char* when, const std::string& point)
{
    const std::string text = "Warning!! : Decimal point changed to '" + point + "'" + when +
                             "\nNumbers are still read with '.'\nBad Locale was '" + NumericLocaleName() + "'";
    QueuePostponedMessage(text.c_str(), 0, 0);
}

} // namespace

NumericLocaleGuard::NumericLocaleGuard() : entryPoint_(DecimalPoint())
{
    if (Switch.load() < 0) {
        int value = 0;
        const std::optional<std::string> text = Seams().readParam("debuglocale");
        const char* p = text ? text->c_str() : "";
        // An unset or unreadable setting counts as 0, which turns the reports off.
        Switch = text && ScanInt(p, value) ? value : 0;
    }
    if (Switch.load() == 0 || entryPoint_.substr(0, 1) == ".")
        return;
    {
        // The lock ends with this block, before Report queues its message.
        const std::lock_guard<std::mutex> lock(ReportedLock);
        if (Reported == entryPoint_)
            return;
        Reported = entryPoint_;
    }
    Report("", entryPoint_);
}

NumericLocaleGuard::~NumericLocaleGuard()
{
    const std::string point = DecimalPoint();
    // A change back to '.' is not reported, nor is a point already present at entry.
    if (Switch.load() != 0 && point.substr(0, 1) != "." && point != entryPoint_)
        Report(" during last operation", point);
}

void ResetNumericLocaleSwitch()
{
    Switch = -1;
    const std::lock_guard<std::mutex> lock(ReportedLock);
    Reported.clear();
}
