#pragma once
#include <filesystem>
#include <string>

// The names of the temporary files our safe writes put beside a target:
// ".<name>.tmp<pid>-<unique>", hidden, and naming the process that wrote
// it, so that the leftovers of a run cut short (kill -9, power loss) can be
// told apart from every other file and from the saves of a run still going.
namespace tempfiles {

// ".<name>.tmp<pid>-" for the target: the caller adds its unique part
// (a counter, or mkstemp's XXXXXX).
std::string Prefix(const std::filesystem::path& target);

// Whether the name is one of ours written by a process that no longer runs.
bool IsLeftover(const std::string& fileName);

// Removes the leftovers directly in the folder (not below it); symbolic
// links and folders are never touched. The number removed.
int RemoveLeftovers(const std::filesystem::path& folder);

} // namespace tempfiles
