#pragma once

// The program's own pictures, drawn by code at start-up and registered as
// the "Image" resources "PNG_Splash" (485 x 300) and "PNG_Corvane96"
// (96 x 96): a sail over the sea with the program's name.
#include <filesystem>
// The text is set with the fonts of programFolder/Data/Fonts/fonts.conf.
void RegisterProgramPictures(const std::filesystem::path& programFolder);
