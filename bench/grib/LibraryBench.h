#pragma once
// The library queries against the query of the file that answers them.

#include <map>
#include <string>

// Prints the ratios of the library benchmarks, from the real time per
// iteration of every run by benchmark name.
void PrintLibraryRatios(const std::map<std::string, double>& seconds);
