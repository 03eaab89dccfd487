#pragma once
// The two reports that end a routing run: the stage timings (CHRONO_ROUTING)
// and the list of rejection causes of a failed or stopped run.

#include <string>

class LanguageStrings;
struct RoutingTimings;
struct RoutingResults;

// The timing report as the console shows it. Percentages are of the total
// time and of the boat steps; 0 % when either is 0.
std::string RoutingTimingsText(const RoutingTimings& timings, const RoutingResults& results, int pruningMethod,
                               int method, double renderSeconds, long long renderFrames);
// The failure report's text (lines 251 and 610, then one line per cause that
// rejected a candidate) and its caption (line 698).
std::wstring RoutingFailureText(const RoutingResults& results, const LanguageStrings& language);
std::wstring RoutingFailureCaption(const LanguageStrings& language);
