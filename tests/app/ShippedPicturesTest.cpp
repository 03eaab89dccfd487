// Every picture, sound and cursor the program loads by name is shipped in
// Data/ (or drawn by the program itself at start-up). The names come from
// the code: its literals and name tables, read from the sources.
#include "options/CategoryPictures.h"
#include "options/OptionsState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSource(CORVANE_SOURCE_DIR);

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The program's own sources (not the tests', fuzzers' or benchmarks').
std::vector<std::filesystem::path> ProgramSources()
{
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"app", "mapview", "render", "dialogs", "options", "navobjects", "s52", "weather",
                               "charts", "platform", "routing", "nmea", "vector", "core", "shellstate", "tides",
                               "downloads"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(kSource / folder))
            if (e.path().extension() == ".cpp" || e.path().extension() == ".h")
                files.push_back(e.path());
    return files;
}

std::vector<std::smatch> Matches(const std::string& text, const std::regex& pattern)
{
    return {std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()};
}

bool Shipped(const std::filesystem::path& relative) { return std::filesystem::is_regular_file(kSource / "Data" / relative); }

TEST(ShippedData, EveryPictureSoundAndCursorTheCodeNamesIsShipped)
{
    // Pictures the program draws itself and registers by name.
    std::set<std::string> drawn;
    for (const auto& m : Matches(ReadAll(kSource / "dialogs" / "ProgramPictures.cpp"), std::regex(R"re(Register\(L"(\w+)")re")))
        drawn.insert(m[1]);
    ASSERT_FALSE(drawn.empty());

    // Numbered families: a literal prefix the code completes with a number,
    // and the numbers its tables give it.
    std::map<std::string, std::set<int>> families;
    families["BAT_Battery"] = {0, 1, 2, 3, 4};  // the status strip's five power icons
    families["PNG_Boat"] = {0, 1, 2, 3};        // the boat selector's four boats
    const std::string menus = ReadAll(kSource / "app" / "MapMenus.cpp");
    for (const char* p : {R"re(Item\(m, \d+, (\d+), \d+\))re", R"re(\{\d+, (\d+), \d+\})re", R"re(AppendBitmapMenuItem\(m, (\d+),)re"})
        for (const auto& m : Matches(menus, std::regex(p)))
            families["BMP_"].insert(std::stoi(m[1]));
    for (int category = 0; category < OptionsCategoryCount; ++category)
        for (int state = 0; state < 3; ++state)
            for (float dpi : {1.0f, 1.25f, 1.5f})
                for (bool french : {false, true})
                    families["BMP_"].insert(CategoryPictureId(category, state, dpi, french));
    ASSERT_GT(families["BMP_"].size(), 60u);

    const std::regex picture(R"re(L"((?:PNG|RTG|BAT|BMP)_[A-Za-z0-9]*|Tablet[0-9]*)"(\s*\+)?)re");
    const std::regex iconFile(R"re(L?"([A-Za-z0-9_]+\.png)")re");
    const std::regex sound(R"re(PlaySound\((\d+)\)|"Wave(\d+)\.wav")re");
    const std::regex cursor(R"re(L"(Corvane - \d+)")re");
    std::set<std::string> missing;
    int pictures = 0, sounds = 0, cursors = 0;
    for (const auto& file : ProgramSources()) {
        const std::string text = std::regex_replace(ReadAll(file), std::regex("//[^\n]*"), "");
        const std::string where = " (" + std::filesystem::relative(file, kSource).string() + ")";
        for (const auto& m : Matches(text, picture)) {
            const std::string name = m[1];
            if (m[2].matched) {
                if (!families.count(name))
                    missing.insert(name + "<number>: a new numbered family, list its numbers here" + where);
                for (int n : families[name])
                    if (!Shipped("Images/" + name + std::to_string(n) + ".png"))
                        missing.insert("Images/" + name + std::to_string(n) + ".png" + where);
                ++pictures;
                continue;
            }
            ++pictures;
            // The routing bar's names are icon keys of the icon set.
            const std::string folder = name.rfind("RTG_", 0) == 0 ? "Icons/Set05/" : "Images/";
            if (!drawn.count(name) && !Shipped(folder + name + ".png"))
                missing.insert(folder + name + ".png" + where);
        }
        for (const auto& m : Matches(text, iconFile)) {
            ++pictures;
            const std::string name = m[1];
            if (!Shipped("Icons/Set05/" + name) && !Shipped("Images/" + name) && !Shipped("Marks/" + name) &&
                !Shipped("Patterns/" + name))
                missing.insert(name + where);
        }
        for (const auto& m : Matches(text, sound)) {
            ++sounds;
            const std::string number = m[1].matched ? m[1].str() : m[2].str();
            if (!Shipped("Sounds/Wave" + number + ".wav"))
                missing.insert("Sounds/Wave" + number + ".wav" + where);
        }
        for (const auto& m : Matches(text, cursor)) {
            ++cursors;
            if (!Shipped("Cursors/" + m[1].str() + ".ani"))
                missing.insert("Cursors/" + m[1].str() + ".ani" + where);
        }
    }
    // The scan finds the program's names at all.
    EXPECT_GT(pictures, 40);
    EXPECT_GT(sounds, 2);
    EXPECT_GT(cursors, 0);
    for (const std::string& m : missing)
        ADD_FAILURE() << "not in Data/: " << m;
}

} // namespace
