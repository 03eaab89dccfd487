#pragma once
// Temporary files of the chart library: fresh names in the temporary folder,
// each file created empty (mode 0600) so that no other process can take it.
#include <cstdint>
#include <string>

// $TMPDIR, else P_tmpdir; always ending with '/'.
std::string TempFolder();
// Creates and returns a new file "<folder><prefix><tid %04x><t %04x>[_i]<suffix>".
std::string MakeTempFileName(const std::string& prefix, const std::string& suffix);
// The name for a thread id and a time value; i = 0 gives none.
std::string TempCandidate(const std::string& folder, const std::string& prefix, unsigned tid, unsigned t, int i,
                          const std::string& suffix);
