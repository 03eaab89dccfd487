#pragma once
// The library's own settings: a user file it reads and writes,
// $XDG_CONFIG_HOME/Quenhart/PlexaCV/Params.conf, and a machine file it only
// reads for defaults, the first Quenhart/PlexaCV/Params.conf under
// $XDG_CONFIG_DIRS. Sections are key paths below the root ("[Params\a\b]"),
// lines "name=value" with '\' escapes; names compare without letter case.
#include <cstdint>
#include <optional>
#include <string>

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

// The file's text forms (tests).
std::string EscapeParamText(const std::string& text);
std::string UnescapeParamText(const std::string& text);
