#pragma once
#include <string_view>

// Colour themes of the main toolbar: Data/Themes/<ThemeName>.ini of the
// program folder, section Theme, with the picture name Headband and the
// colours TbBckgrd, BtnDesign, BtnBckgrd and Text, each three decimal numbers
// red, green and blue (0 to 255) separated by blanks.

// Fills the theme fields of MainViewport from its ThemeName when Theme is
// on. False, with nothing more read, when the theme is off, has no bare file
// name, its file is missing or a colour is not valid (the colours taken
// before that one stay).
bool LoadTheme();

// The colour 0x00BBGGRR of a theme value, or -1 when it is not three numbers
// 0 to 255 (text after each number is ignored).
int ParseThemeColour(std::string_view text);
