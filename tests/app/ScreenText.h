#pragma once
// Text on the screen as tesseract reads it: a box of a screenshot, dark on
// light and enlarged, written as a grey picture and read.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace programrun {

// The text of the box (left, top, width, height) of the picture, each pixel
// made `scale` times larger, dark text on light whatever the colours (light
// text on dark with `invert`); `options` go to tesseract after the page
// mode. Empty when tesseract cannot run.
inline std::string ReadScreenText(const Picture& shot, int left, int top, int width, int height,
                                  const std::filesystem::path& scratch, const std::string& options = "--psm 6",
                                  int scale = 2, bool invert = false)
{
    left = std::clamp(left, 0, shot.width - 1);
    top = std::clamp(top, 0, shot.height - 1);
    width = std::clamp(width, 1, shot.width - left);
    height = std::clamp(height, 1, shot.height - top);
    const std::filesystem::path file = scratch / "text.pgm";
    {
        std::ofstream out(file, std::ios::binary);
        out << "P5\n" << scale * width << " " << scale * height << "\n255\n";
        for (int y = 0; y < scale * height; ++y)
            for (int x = 0; x < scale * width; ++x) {
                const uint32_t c = shot.At(left + x / scale, top + y / scale);
                const int grey = (int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF)) / 3;
                out.put(char(invert ? 255 - grey : grey));
            }
    }
    return CommandOutput("tesseract '" + file.string() + "' - " + options + " 2>/dev/null");
}

// The text with every run of blanks and line ends made one blank, trimmed.
inline std::string OneLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::isspace(uint8_t(c))) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The words tesseract reads in a box of the screenshot, with their centres
// on the screen.
struct ScreenWord {
    std::string text;
    int x, y;
};

inline std::vector<ScreenWord> WordsOnScreen(const Picture& shot, int left, int top, int width, int height,
                                             const std::filesystem::path& scratch)
{
    constexpr int scale = 2;
    const std::string tsv = ReadScreenText(shot, left, top, width, height, scratch, "--psm 11 tsv", scale);
    std::vector<ScreenWord> words;
    std::istringstream lines(tsv);
    std::string line;
    std::getline(lines, line);  // the column names
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() < 12 || cells[11].empty())
            continue;
        const int x = std::atoi(cells[6].c_str()), y = std::atoi(cells[7].c_str());
        const int w = std::atoi(cells[8].c_str()), h = std::atoi(cells[9].c_str());
        words.push_back({cells[11], left + (x + w / 2) / scale, top + (y + h / 2) / scale});
    }
    return words;
}

inline const ScreenWord* FindWord(const std::vector<ScreenWord>& words, const std::string& prefix)
{
    for (const ScreenWord& w : words)
        if (w.text.rfind(prefix, 0) == 0)
            return &w;
    return nullptr;
}

// The words on the options dialog's page area now, below the tab strip and
// above the dialog's buttons.
inline std::vector<ScreenWord> OptionsPageWords(const std::string& display, const WindowBox& options,
                                                const std::filesystem::path& scratch)
{
    const Picture page = SettledScreenshot(display, scratch / "page.ppm");
    return WordsOnScreen(page, options.x + options.width * 80 / 567, options.y + options.height * 20 / 306,
                         options.width * 478 / 567, options.height * 258 / 306, scratch);
}

// The text in lower case without blanks or line ends (a long line may wrap
// anywhere).
inline std::string FlatText(const std::string& text)
{
    std::string flat;
    for (char c : text)
        if (!std::isspace(uint8_t(c)))
            flat += char(std::tolower(uint8_t(c)));
    return flat;
}

// Flat text with the glyphs tesseract takes for one another made one: the
// strokes i, j, l, 1, | and ! as "l", the ring 0 as "o". For comparing a
// text read with one that holds letters chosen at random (a temporary
// folder's name).
inline std::string StrokesFolded(const std::string& flat)
{
    std::string folded = flat;
    for (char& c : folded)
        if (c == 'i' || c == 'j' || c == '1' || c == '|' || c == '!')
            c = 'l';
        else if (c == '0')
            c = 'o';
    return folded;
}

// The text of the message box titled "Corvane" that opens after `before`
// was taken (the smallest such window narrower than 1100), read from a
// settled screenshot and flattened; `box` gets its place. Empty when no box
// came within 15 s.
inline std::string NewMessageBoxText(const std::string& display, const std::filesystem::path& scratch,
                                     const std::vector<std::string>& before, WindowBox& box)
{
    using namespace std::chrono_literals;
    box = {};
    for (int i = 0; i < 150 && box.id.empty(); ++i) {
        for (const std::string& id : WindowIds(display, "^Corvane$", scratch)) {
            if (std::find(before.begin(), before.end(), id) != before.end())
                continue;
            const WindowBox w = WindowGeometry(display, id, scratch);
            if (w.width > 0 && w.width < 1100 && (box.id.empty() || w.width * w.height < box.width * box.height))
                box = w;
        }
        if (box.id.empty())
            std::this_thread::sleep_for(100ms);
    }
    if (box.id.empty())
        return {};
    XDoTool(display, {"windowraise", box.id});
    const Picture shot = SettledScreenshot(display, scratch / "box.ppm");
    if (!shot.Valid())
        return {};
    return FlatText(ReadScreenText(shot, box.x, box.y, box.width, box.height, scratch));
}

} // namespace programrun
