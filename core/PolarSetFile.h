#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// The polar set (Polar0..3, PolarName0..3, IRC0..3 of CurrentRoutingConfig)
// in a file of its own, section Routing, in the forms of the settings file.
// The file dialogs that choose the file belong to the shell.

// False, logged, when the file could not be written.
bool SavePolarSetIni(const std::filesystem::path& file);
// Missing keys give slot 0 in use, the others out of use, empty names and
// coefficients 1; a name that is not a bare file name reads as empty.
void LoadPolarSetIni(const std::filesystem::path& file);

// The polar name of a chosen file: the part after the last "\" or "/", cut
// at its last dot ("Boats/My.Boat.pol" gives "My.Boat").
std::string PolarNameFromPath(std::string_view path);
