// The generated manuals read back by poppler's pdftotext and pdfimages:
// each holds the chapters a sailor looks for, every row of the program's
// keyboard shortcuts list with its action, keys named in the text only with
// their own action, Config.ini keys the program has, and its pictures, taken
// by the pictures script as it stands.
#include "core/LanguageTable.h"
#include "core/SettingsTable.h"
#include "core/TextConversions.h"
#include "dialogs/ShortcutRows.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Root of the source tree, fixed at build time. The script, README, picture and package paths
// below are built from it, so the tests do not depend on the working directory.
const std::filesystem::path kSource = CORVANE_SOURCE_DIR;

// Reads the file's bytes unchanged. A file that cannot be opened gives an empty string rather than
// an error, so callers must check for emptiness where a missing file matters.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What one manual must hold. The place of a chapter in its list gives its number, while sections
// may be in any order.
struct Manual {
    const char* file;
    const char* language;
    std::vector<const char*> chapters;  // in this order
    std::vector<const char*> sections;
};

// Titles are compared with whole lines of the PDF, so accents and punctuation must match exactly.
// Inserting a chapter renumbers those after it: "Routing", fifth in the list, is looked for as "5.
// Routing".
const Manual kManuals[] = {
    {"Manual.pdf",
     "English",
     {"Getting started", "Charts", "Weather", "Boat and polars", "Routing", "Live instruments", "Tides and currents",
      "Races", "Keyboard shortcuts", "Settings kept in Config.ini", "What Corvane does not do yet"},
     {"The first start", "The main bar and its three kinds of click", "Moving the map",
      "Vector charts: S-57 folders and the database", "S-52 display settings", "Object query",
      "Raster charts and MBTiles", "Adding GRIB files", "What is read, what is refused and why",
      "The time bars and the time keys", "Meteogram", "Weather bulletins", "The GRIB service and the request zone",
      "The polar editor", "Sail sets and configurations", "Start and destination", "Options and presets",
      "Starting and the result panel", "Stored routings and exports", "Sensitivity and scans", "Barriers",
      "Serial and network input", "AIS", "Repeaters", "Recording and replay", "Simulation"}},
    {"Manuel.pdf",
     "French",
     {"Premiers pas", "Cartes", "Météo", "Bateau et polaires", "Routage", "Instruments en direct",
      "Marées et courants", "Courses", "Raccourcis clavier", "Réglages gardés dans Config.ini",
      "Ce que Corvane ne fait pas encore"},
     {"Le premier démarrage", "La barre principale et ses trois sortes de clic", "Déplacer la carte",
      "Cartes vectorielles : dossiers S-57 et base de données", "Réglages d'affichage S-52", "Interroger les objets",
      "Cartes raster et MBTiles", "Ajouter des fichiers GRIB", "Ce qui est lu, ce qui est refusé et pourquoi",
      "Les barres de temps et les touches du temps", "Météogramme", "Bulletins météo",
      "Le service GRIB et la zone de demande", "L'éditeur de polaire", "Jeux de voiles et configurations",
      "Départ et arrivée", "Options et préréglages", "Lancer le routage et le panneau de résultat",
      "Routages enregistrés et exports", "Sensibilité et balayages", "Barrières", "Entrée série et réseau", "AIS",
      "Répétiteurs", "Enregistrement et relecture", "Simulation"}},
};

// The lines of a PDF's text as laid out on its pages; the first line of a
// page starts with a form feed.
std::vector<std::wstring> PdfLines(const std::filesystem::path& pdf)
{
    // The -layout option keeps the columns of a table row on one line, which the shortcut row test
    // depends on. Error output is dropped, so a failed run shows up later as too few lines.
    std::istringstream text(CommandOutput("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' - 2>/dev/null"));
    std::vector<std::wstring> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(Utf8ToWide(line));
    return lines;
}

// The form feed is trimmed along with blanks and tabs, so a heading at the top of a page equals
// the same heading elsewhere: "\f  5. Routing " becomes "5. Routing". A line of blanks alone gives
// an empty string, which also keeps npos out of the length computation.
std::wstring Trimmed(const std::wstring& s)
{
    const auto first = s.find_first_not_of(L" \t\f");
    return first == std::wstring::npos ? std::wstring() : s.substr(first, s.find_last_not_of(L" \t\f") - first + 1);
}

// The text as one line, its line breaks as blanks and runs of blanks as one.
std::wstring Flat(const std::vector<std::wstring>& lines)
{
    // Empty lines are left out and a blank goes in front of all but the first kept line, so the
    // result neither starts nor ends with one.
    std::wstring flat;
    for (const std::wstring& line : lines) {
        const std::wstring t = Trimmed(line);
        if (!t.empty())
            flat += (flat.empty() ? L"" : L" ") + t;
    }
    // The second pass is for runs of blanks inside a line, which the column layout leaves and
    // trimming does not reach.
    std::wstring out;
    for (wchar_t c : flat)
        if (!(c == L' ' && !out.empty() && out.back() == L' '))
            out += c;
    return out;
}

// Shortcut names and actions can hold characters such as + or ( that a regular expression would
// read as operators. Each one gets a backslash in front, "$&" standing for the character matched:
// "a+b" becomes "a\+b".
std::wstring Escaped(const std::wstring& s)
{
    static const std::wregex special(LR"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(s, special, LR"(\$&)");
}

// The items of the README's "What Corvane does not do yet".
int ReadmeMissingItems()
{
    std::istringstream readme(ReadText(kSource / "README.md"));
    int items = 0;
    bool inside = false;
    for (std::string line; std::getline(readme, line);) {
        // A second-level heading either opens the wanted section or closes it. A "### " line does
        // not match here, since its third character is not a blank, so a subheading would leave
        // the section open. Indented list items are not counted.
        if (line.rfind("## ", 0) == 0)
            inside = line == "## What Corvane does not do yet";
        else if (inside)
            items += line.rfind("- ", 0) == 0;
    }
    return items;
}

// The documents are generated once for the whole suite and kept in static members. The tests read
// them without changing them, so their order does not matter.
class Manuals : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Returning early leaves folder_ null, which SetUp takes as the sign to skip each test
        // instead of failing it.
        if (!ToolExists("pdftotext") || !ToolExists("pdfimages") || !ToolExists("/usr/bin/python3"))
            return;
        folder_ = new TempFolder("manuals");
        int status = -1;
        // Error output is merged into the captured text so that SetUp can print what the script
        // said when its exit status is not 0.
        written_ = CommandOutput("/usr/bin/python3 '" + (kSource / "scripts/docs/make_documents.py").string() + "' '" +
                                     folder_->path().string() + "' 2>&1",
                                 &status);
        made_ = status == 0;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        // The null folder is tested first because made_ is false in that case too: missing tools
        // must skip the test, while a script that ran and failed must fail it.
        if (!folder_)
            GTEST_SKIP() << "poppler-utils or python3 is not installed";
        ASSERT_TRUE(made_) << written_;
    }
    // Dereferences folder_, so it may be called from test bodies, which SetUp lets run only when
    // the folder exists.
    static std::filesystem::path File(const char* name) { return folder_->path() / name; }
    // The key -> action rows of the shortcuts list in the language.
    static std::vector<std::pair<std::wstring, std::wstring>> Rows(const char* language)
    {
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        // Loads the language into the global LanguageTable, from which the rows are then filled.
        // That language stays loaded after the call, so each call must name the one it needs.
        EXPECT_TRUE(LoadLanguage(kSource, language)) << language;
        FillShortcutRows(LanguageTable, [&](int, const std::wstring& key, const std::wstring& action) {
            rows.emplace_back(key, action);
        });
        return rows;
    }
    static inline TempFolder* folder_ = nullptr;
    static inline bool made_ = false;
    static inline std::string written_;
};

TEST_F(Manuals, EachManualHoldsItsChaptersInOrderAndItsSections)
{
    for (const Manual& m : kManuals) {
        const std::vector<std::wstring> lines = PdfLines(File(m.file));
        // Stops here when the text could not be extracted, as the checks below would otherwise
        // report each title as missing.
        ASSERT_GT(lines.size(), 300u) << m.file << " was not read";
        // Flattened lines as a set, so a section counts as present only when its title fills a
        // whole line, not when the words occur in a sentence.
        std::set<std::wstring> headings;
        for (const std::wstring& line : lines)
            headings.insert(Flat({line}));
        // A chapter starts a page as "N. Title" (the contents list them too).
        std::size_t after = 0;
        for (std::size_t k = 0; k < m.chapters.size(); ++k) {
            const std::wstring heading = std::to_wstring(k + 1) + L". " + Utf8ToWide(m.chapters[k]);
            // The search resumes after the previous chapter, which enforces the order. The form
            // feed tells a real chapter start from its entry in the contents. When a chapter is
            // not found, "after" stays where it was, so one missing title does not make the
            // following ones fail as well.
            std::size_t at = after;
            while (at < lines.size() && !(lines[at].rfind(L"\f", 0) == 0 && Flat({lines[at]}) == heading))
                ++at;
            EXPECT_LT(at, lines.size()) << m.file << ": no chapter \"" << WideToUtf8(heading) << "\" after line "
                                        << after;
            if (at < lines.size())
                after = at + 1;
        }
        for (const char* section : m.sections)
            EXPECT_TRUE(headings.count(Utf8ToWide(section))) << m.file << ": no section \"" << section << "\"";

        // The last chapter says each item of the README's list of what the
        // program does not do yet.
        int items = 0;
        // After the loop, "after" is the line below the last chapter's heading. Counting lines
        // that start with a bullet counts items, since the wrapped rest of a long item has no
        // bullet of its own.
        for (std::size_t k = after; k < lines.size(); ++k)
            items += Flat({lines[k]}).rfind(L"\u2022 ", 0) == 0;
        EXPECT_EQ(items, ReadmeMissingItems()) << m.file;
    }
}

TEST_F(Manuals, TheShortcutsChapterListsEveryRowOfTheProgramsListWithItsAction)
{
    for (const Manual& m : kManuals) {
        const auto rows = Rows(m.language);
        ASSERT_EQ(rows.size(), std::size_t(kShortcutRowCount));
        const std::vector<std::wstring> lines = PdfLines(File(m.file));
        for (const auto& [key, action] : rows) {
            // The whole line must be the key, a gap of at least two blanks and the action. The gap
            // marks the column border, so a sentence naming both with one blank between does not
            // pass. The leading \s* also takes the form feed when the row is the first of a page.
            const std::wregex row(L"^\\s*" + Escaped(key) + L"\\s{2,}" + Escaped(action) + L"\\s*$");
            const bool found =
                std::any_of(lines.begin(), lines.end(), [&](const std::wstring& l) { return std::regex_match(l, row); });
            EXPECT_TRUE(found) << m.file << ": no row " << WideToUtf8(key) << " -> " << WideToUtf8(action);
        }
    }
}

TEST_F(Manuals, AKeyNamedInTheTextCarriesItsOwnAction)
{
    for (const Manual& m : kManuals) {
        const auto rows = Rows(m.language);
        // A multimap because one key may have several rows; a plain map would keep just one of its
        // actions.
        std::multimap<std::wstring, std::wstring> actions(rows.begin(), rows.end());
        const std::wstring text = Flat(PdfLines(File(m.file)));
        // "key (action)": the action is one of that key's, unless a longer
        // key ends there ("Shift + Left / Right arrow" holds "Left / Right arrow").
        const auto endsLongerKey = [&](const std::wstring& key, std::size_t p) {
            // Compares the text that ends where the key ends. For "Left / Right arrow" (18
            // characters) found at 108, "Shift + Left / Right arrow" (26) is compared from 108 +
            // 18 - 26 = 100. The size test before it keeps the unsigned subtraction from wrapping
            // near the start of the text.
            for (const auto& [other, unused] : rows)
                if (other.size() > key.size() && p + key.size() >= other.size() &&
                    text.compare(p + key.size() - other.size(), other.size(), other) == 0)
                    return true;
            return false;
        };
        int named = 0;
        for (const auto& [key, unused] : rows) {
            for (std::size_t p = text.find(key + L" ("); p != std::wstring::npos; p = text.find(key + L" (", p + 1)) {
                // A letter or digit just before the match means that it is the tail of a word, as
                // a key "a" would be in "Data (", and not a key being named.
                if ((p > 0 && std::iswalnum(text[p - 1])) || endsLongerKey(key, p))
                    continue;
                // Skips the key, the blank and the bracket: a two-character key at 10 has its
                // action starting at 14. Without a closing bracket the substring runs to the end
                // of the text and so matches no action.
                const std::size_t open = p + key.size() + 2, close = text.find(L')', open);
                const std::wstring said = text.substr(open, close - open);
                bool known = false;
                for (auto [a, b] = actions.equal_range(key); a != b; ++a)
                    known = known || a->second == said;
                EXPECT_TRUE(known) << m.file << ": " << WideToUtf8(key) << " is said to do '" << WideToUtf8(said) << "'";
                named += known;
            }
        }
        // Without a minimum the test would pass on a text in which no key was found at all.
        EXPECT_GE(named, 20) << m.file << " names almost no keys in its text";

        // Function keys and Ctrl/Alt combinations the list does not have
        // are keys the program does not have.
        static const std::wregex keyLike(LR"((^|[\s;,(])(F[0-9]{1,2}|(Ctrl|Alt)\+\S+)(?=[\s;,.)]|$))");
        // Group 2 is the key without the character before it. The lookahead leaves the separator
        // after a key unread, so that it can introduce the next key: in "F1 F2" the one blank
        // serves both.
        for (std::wsregex_iterator it(text.begin(), text.end(), keyLike), end; it != end; ++it)
            EXPECT_TRUE(actions.count((*it)[2].str()))
                << m.file << ": " << WideToUtf8((*it)[2].str()) << " is not a key of the shortcuts list";
    }
}

TEST_F(Manuals, TheConfigIniKeysTheyNameAreThePrograms)
{
    for (const Manual& m : kManuals) {
        const std::wstring text = Flat(PdfLines(File(m.file)));
        // "[Section] Key", "[Section] Key and Other", "[Section] Key0 to Key7".
        static const std::wregex named(LR"(\[(\w+)\] ([A-Za-z]\w*)(?: (?:and|et|to|à) ([A-Za-z]\w*))?)");
        int keys = 0;
        for (std::wsregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
            for (int g = 2; g <= 3; ++g)
                if ((*it)[g].matched) {
                    ++keys;
                    const std::wstring section = (*it)[1].str();
                    // The settings table is searched by group as well as by section and key;
                    // "Version" has its own group and all other sections are looked up in Main.
                    const SettingGroup group = section == L"Version" ? SettingGroup::Version : SettingGroup::Main;
                    EXPECT_NE(FindSetting(section, (*it)[g].str(), group), nullptr)
                        << m.file << ": [" << WideToUtf8((*it)[1].str()) << "] " << WideToUtf8((*it)[g].str())
                        << " is not a key of the program";
                }
        EXPECT_GE(keys, 8) << m.file;
    }
}

// The pictures the manuals' texts name, from "! name | caption" lines.
std::vector<std::string> PictureNames(const char* language)
{
    // In "! chart | The map" the " |" is at 7, and 7 - 2 = 5 characters from position 2 give
    // "chart".
    std::vector<std::string> names;
    std::istringstream text(ReadText(kSource / "scripts/docs/manual" / (std::string(language) + ".txt")));
    for (std::string line; std::getline(text, line);)
        if (line.rfind("! ", 0) == 0)
            names.push_back(line.substr(2, line.find(" |") - 2));
    return names;
}

TEST_F(Manuals, ThePicturesAreInTheManualsAndTakenByThePicturesScriptAsItStands)
{
    const std::filesystem::path pictures = kSource / "scripts/docs/pictures";
    const std::string made = ReadText(pictures / "made.txt");
    ASSERT_FALSE(made.empty()) << "scripts/docs/pictures/made.txt: run scripts/docs/make_pictures.py";
    // The script that took them is the script as it stands: a scene changed
    // or added since is a picture to take again.
    const std::string sum = CommandOutput("sha256sum '" + (kSource / "scripts/docs/make_pictures.py").string() + "'");
    EXPECT_NE(made.find("script " + sum.substr(0, 64) + "\n"), std::string::npos)
        << "the pictures are older than scripts/docs/make_pictures.py: run it again";

    const std::vector<std::string> english = PictureNames("English");
    // Compares the lists in order, so the same pictures in another sequence fail too. The English
    // list can then stand for both manuals below.
    EXPECT_EQ(PictureNames("French"), english) << "the two manuals show the same pictures";
    EXPECT_GE(english.size(), 12u);
    for (const std::string& name : english) {
        // The line break in the search text ends the name there, so a record with something after
        // ".png" is not taken for this one.
        EXPECT_NE(made.find("picture " + name + ".png\n"), std::string::npos) << name << " was not taken by the script";
        EXPECT_TRUE(std::filesystem::exists(pictures / (name + ".png"))) << name;
    }
    // Each manual embeds each of them (one image a picture).
    for (const Manual& m : kManuals) {
        std::istringstream list(CommandOutput("pdfimages -list '" + File(m.file).string() + "' 2>/dev/null"));
        int images = 0;
        // The type column reads "image" for a picture and "smask" for its transparency mask. The
        // blanks around the word keep the count to pictures, so one with a mask is not counted
        // twice.
        for (std::string line; std::getline(list, line);)
            images += line.find(" image ") != std::string::npos;
        EXPECT_EQ(images, int(english.size())) << m.file;
    }
}

} // namespace

namespace {

TEST_F(Manuals, TheLicencesNameEveryDebianPackageAndEveryShippedDataSource)
{
    const std::wstring text = Flat(PdfLines(File("Licenses.pdf")));
    // An unreadable PDF fails here once instead of once for each package.
    ASSERT_GT(text.size(), 2000u);
    int packages = 0;
    for (const auto& list : std::filesystem::directory_iterator(kSource / "scripts/packages")) {
        std::istringstream lines(ReadText(list.path()));
        for (std::string line; std::getline(lines, line);) {
            // Drops a trailing comment and splits the rest at blanks: "cmake git # tools" gives
            // two names. Without a "#", find returns npos and the whole line is kept.
            std::istringstream names(line.substr(0, line.find('#')));
            // The blanks on both sides stop a name from being found inside a longer one, such as
            // "git" in "git-lfs". Flat has turned line breaks into blanks, so a name at the end of
            // a line is found as well.
            for (std::string name; names >> name; ++packages)
                EXPECT_NE(text.find(L" " + Utf8ToWide(name) + L" "), std::wstring::npos)
                    << name << " of " << list.path().filename() << " is not in Licenses.pdf";
        }
    }
    EXPECT_GT(packages, 50);
    // Every heading of Data/SOURCES.md, its backquotes dropped.
    std::istringstream sources(ReadText(kSource / "Data/SOURCES.md"));
    for (std::string line; std::getline(sources, line);) {
        if (line.rfind("#", 0) != 0)
            continue;
        // Skips the marks of any heading level along with the blanks after them, so "## Tides" and
        // "### Tides" both give "Tides".
        std::string heading = line.substr(line.find_first_not_of("# "));
        std::erase(heading, '`');
        EXPECT_NE(text.find(Utf8ToWide(heading)), std::wstring::npos) << heading << " is not in Licenses.pdf";
    }
}

TEST_F(Manuals, TheVersionHistoryTellsTheLatestChange)
{
    int status = -1;
    // Asks for the subject of the newest commit that is not a merge. Outside a checkout git fails,
    // and the test is skipped.
    std::string subject = CommandOutput("git -C '" + kSource.string() + "' log -1 --no-merges --format=%s 2>/dev/null", &status);
    if (status != 0 || subject.empty())
        GTEST_SKIP() << "not a git checkout";
    while (!subject.empty() && subject.back() == '\n')
        subject.pop_back();
    const std::wstring text = Flat(PdfLines(File("Version history.pdf")));
    // Its first words: a long subject wraps onto the next line.
    const std::wstring start = Utf8ToWide(subject).substr(0, 40);
    EXPECT_NE(text.find(start), std::wstring::npos) << subject;
}

} // namespace
