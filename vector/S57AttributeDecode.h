#pragma once
// The meaning of an enumerated S-57 attribute value, from the tables of the
// Enc folder (s57attributes.csv and s57expectedinput.csv).
#include <filesystem>
#include <string>
#include <string_view>

// Where the two tables lie; read on the first decode after a change.
void SetS57AttributeTables(const std::filesystem::path& folder);
// "" when the attribute, the value or the tables are unknown.
std::string GetS57AttributeDecode(std::string_view acronym, int value);
