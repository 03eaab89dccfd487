#pragma once
#include "platform/ui/FileChooser.h"

#include <filesystem>

// Parameter files: every setting in the sections and keys of Config.ini,
// kept in the Param folder of the data folder.

// The open (Load...) or save (Save...) box: "Parameters (*.ini)", extension
// "ini", the Param folder, title entry 637 or 638.
ui::FileChoice ParameterFileChoice(bool save);

// Load...: every setting read from the file, the window keys included; the
// keys that always come from Config.ini stay as they are, a key the file
// lacks takes its default, and the open options dialog is opened again.
void LoadParameterFile(const std::filesystem::path& file);

// Save...: every setting written to the file, the window keys included; no
// secret goes into it. False when the file could not be written (the old
// one is kept and the failure logged).
bool SaveParameterFile(const std::filesystem::path& file);
