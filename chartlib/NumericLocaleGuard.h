#pragma once
// Watches the C locale's decimal point while chart headers are parsed. The
// library reads and writes numbers without the locale, so the guard changes
// nothing: with the setting "debuglocale" non-zero it reports a decimal
// point other than '.' at entry (once for each such point), and one changed
// during the scope at exit.
#include <string>

class NumericLocaleGuard {
public:
    NumericLocaleGuard();
    ~NumericLocaleGuard();
    NumericLocaleGuard(const NumericLocaleGuard&) = delete;
    NumericLocaleGuard& operator=(const NumericLocaleGuard&) = delete;

private:
    std::string entryPoint_;
};

// Forgets the cached setting and what was reported (tests).
void ResetNumericLocaleSwitch();
