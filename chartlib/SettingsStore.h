#pragma once
// The library's own settings: a user file it reads and writes,
// $XDG_CONFIG_HOME/Quenhart/PlexaCV/Params.conf, and a machine file it only
// reads for defaults, the first Quenhart/PlexaCV/Params.conf under
// $XDG_CONFIG_DIRS. Sections are key paths below the root ("[Params\a\b]"),
// lines "name=value" with '\' escapes; names compare without letter case.
// Numbers are read and written the same way in every locale.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

std::string UserParamsFile();
// Empty when no machine file exists.
std::string MachineParamsFile();

// A setting name "a\b\c" is value c of sub-key a\b.
std::optional<std::string> ReadParam(const std::string& name, bool fallback = true, bool copy = true);
int WriteParam(const std::string& name, const std::string& text);
std::optional<std::string> ReadMachineParam(const std::string& name);
std::string GetParamText(const std::string& name, const std::string& fallback, bool writeBack);
int GetParamInt(const std::string& name, int fallback, bool writeBack);
int SetParamInt(const std::string& name, int value);
std::int64_t GetParamInt64(const std::string& name, std::int64_t fallback, bool writeBack);
int SetParamInt64(const std::string& name, std::int64_t value);
// Hexadecimal text without prefix ("FF").
std::uint32_t GetParamHex(const std::string& name, std::uint32_t fallback, bool writeBack);
int SetParamHex(const std::string& name, std::uint32_t value);
// Six decimals.
float GetParamFloat(const std::string& name, float fallback, bool writeBack);
int SetParamFloat(const std::string& name, float value);
// Six significant digits.
double GetParamDouble(const std::string& name, double fallback, bool writeBack);
int SetParamDouble(const std::string& name, double value);

// A drawing style's colour, brush, border width and hatch; null items are
// skipped. The width read defaults to 2, the brush to empty.
void ReadStyleParams(const std::string& style, int* colour, std::string* brush, int* width, int* hatch);
void WriteStyleParams(const std::string& style, const int* colour, const std::string* brush, const int* width,
                      const int* hatch);

// Maintenance of the user store; deleted values and keys keep a copy in the
// root's "Trash" key, laid out as the root. The machine store is read only:
// its deletions fail. Each returns 1 on success, 0 on failure.
int DeleteParam(const std::string& name);
int DeleteMachineParam(const std::string& name);
// The last part of `name` is the key deleted with everything below it.
int DeleteParamKey(const std::string& name, bool keepInTrash);
// Key paths below the root; an existing target is merged into unless
// `failIfExists` (then 0) or `replace` (deleted into Trash first).
int CopyParamKey(const std::string& from, const std::string& to, bool failIfExists, bool replace);
// Copies, then deletes the source without Trash copy; 0 into its own tree.
int MoveParamKey(const std::string& from, const std::string& to, bool failIfExists, bool replace);
// The last part of `name` is a prefix of the values deleted from its key.
int DeleteParamsByPrefix(const std::string& name, bool inUser, bool inMachine);
void EmptyParamTrash();

// Listings append to the caller's list and return how many they found; a
// missing key gives 0.
int ListParamSubkeys(const std::string& key, std::vector<std::string>& names);
int ListMachineParamSubkeys(const std::string& key, std::vector<std::string>& names);
int ListParamTextValues(const std::string& key, std::vector<std::string>& names);
int ListMachineParamTextValues(const std::string& key, std::vector<std::string>& names);
int ReadParamPairs(const std::string& key, std::map<std::string, std::string>& pairs);
int ReadMachineParamPairs(const std::string& key, std::map<std::string, std::string>& pairs);
int ListParamsByPrefix(const std::string& name, std::vector<std::string>& names);
int ListMachineParamsByPrefix(const std::string& name, std::vector<std::string>& names);
