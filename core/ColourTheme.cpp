/*
 * Reads a toolbar theme from its ini file into MainViewport. LoadTheme builds the path from the
 * theme's name, opens the file and passes each colour text through ParseThemeColour, whose -1 ends
 * the load. The fields are written as they are read, so a false result can leave some of them
 * changed.
 */
#include "core/ColourTheme.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"

#include <cctype>
#include <vector>

int ParseThemeColour(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t i = 0;
    // Pieces after the third are not looked at. Only blanks and tabs separate, so "255,128,0" is
    // one piece and is refused.
    while (i < text.size() && pieces.size() < 3) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            pieces.push_back(text.substr(start, i - start));
    }
    if (pieces.size() < 3)
        return -1;
    int rgb[3];
    for (int k = 0; k < 3; ++k) {
        std::string_view p = pieces[k];
        size_t j = 0;
        // Steps over one sign and remembers a minus, so "+12" reads as 12 and "-0" as 0, while
        // "-5" is refused below.
        const bool negative = j < p.size() && (p[j] == '-' || p[j] == '+') && p[j++] == '-';
        if (j >= p.size() || !std::isdigit(static_cast<unsigned char>(p[j])))
            return -1;  // a piece that does not begin with a number
        long value = 0;
        // Stopping once the value passes 255 keeps a long run of digits from overflowing.
        while (j < p.size() && std::isdigit(static_cast<unsigned char>(p[j])) && value <= 255)
            value = value * 10 + (p[j++] - '0');
        if (negative && value != 0)
            return -1;
        if (value > 255)
            return -1;
        rgb[k] = static_cast<int>(value);
    }
    // Red is the lowest byte: "255 128 0" gives 255 + 256 * 128 = 33023, which is 0x000080FF.
    return rgb[0] + 256 * rgb[1] + 65536 * rgb[2];
}

bool LoadTheme()
{
    Viewport& v = MainViewport;
    if (!v.Theme || v.ThemeName.empty() || !IsBareFileName(v.ThemeName))
        return false;
    const std::filesystem::path folder = ProgramFolder / "Data" / "Themes";
    v.ThemesFolder = PathToWide(folder);
    IniFile theme;
    std::error_code ec;
    const std::filesystem::path file = folder / (v.ThemeName + L".ini");
    if (!std::filesystem::is_regular_file(file, ec) || !theme.Open(file))
        return false;
    const IniValues values(theme);
    v.Headband = values.ReadString(L"Theme", L"Headband", L"", 512);
    struct Slot {
        const wchar_t* key;
        int* colour;
    };
    const Slot slots[] = {{L"TbBckgrd", &v.TbBckgrd}, {L"BtnDesign", &v.BtnDesign},
                          {L"BtnBckgrd", &v.BtnBckgrd}, {L"Text", &v.Text}};
    for (const Slot& s : slots) {
        const int colour = ParseThemeColour(WideToUtf8(values.ReadString(L"Theme", s.key, L"", 512)));
        if (colour < 0)
            return false;
        *s.colour = colour;
    }
    return true;
}
