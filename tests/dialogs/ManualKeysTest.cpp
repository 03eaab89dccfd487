// The generated manuals read back by poppler's pdftotext: every key they
// name is a key of the shortcuts list, followed in brackets by that key's
// action in the same language.
#include "core/LanguageTable.h"
#include "core/TextConversions.h"
#include "dialogs/ShortcutRows.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <regex>

namespace {

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s)
        c = wchar_t(std::towlower(c));
    return s;
}

bool WordCharacter(wchar_t c) { return std::iswalnum(c) || c == L'_' || c > 0x7F; }

// Where the key text stands as a word of its own.
std::vector<std::size_t> Occurrences(const std::wstring& text, const std::wstring& word)
{
    std::vector<std::size_t> at;
    for (std::size_t p = text.find(word); p != std::wstring::npos; p = text.find(word, p + 1)) {
        const bool before = p == 0 || !WordCharacter(text[p - 1]);
        const std::size_t end = p + word.size();
        const bool after = end == text.size() || !WordCharacter(text[end]);
        if (before && after)
            at.push_back(p);
    }
    return at;
}

// The text of a PDF as one line (its line breaks as blanks).
std::wstring PdfText(const std::filesystem::path& pdf)
{
    std::string text = CommandOutput("pdftotext -enc UTF-8 '" + pdf.string() + "' - 2>/dev/null");
    for (char& c : text)
        if (c == '\n' || c == '\f')
            c = ' ';
    return Utf8ToWide(text);
}

struct Manual {
    const char* file;
    const char* language;
};

TEST(ManualKeys, EveryKeyTheManualsNameIsTheShortcutListsWithItsAction)
{
    if (!ToolExists("pdftotext") || !ToolExists("/usr/bin/python3"))
        GTEST_SKIP() << "pdftotext (poppler-utils) or python3 is not installed";
    TempFolder out;
    const std::filesystem::path source = CORVANE_SOURCE_DIR;
    int status = -1;
    CommandOutput("/usr/bin/python3 '" + (source / "scripts/docs/make_documents.py").string() + "' '" +
                      out.path().string() + "' 2>&1",
                  &status);
    ASSERT_EQ(status, 0);

    for (const Manual m : {Manual{"Manual.pdf", "English"}, Manual{"Manuel.pdf", "French"}}) {
        ASSERT_TRUE(LoadLanguage(source, m.language)) << m.language;
        std::map<std::wstring, std::wstring> actions;  // key -> action
        FillShortcutRows(LanguageTable, [&](int, const std::wstring& key, const std::wstring& action) {
            actions.emplace(key, action);
        });
        const std::wstring text = PdfText(out.path() / m.file);
        ASSERT_GT(text.size(), 500u) << m.file << " was not read";

        // Every mention of a key of the list carries the key's action.
        int named = 0;
        for (const auto& [key, action] : actions)
            for (const std::size_t p : Occurrences(text, key)) {
                ++named;
                const std::wstring tail = text.substr(p + key.size(), action.size() + 3);
                EXPECT_EQ(Lower(tail), Lower(L" (" + action + L")"))
                    << m.file << ": " << WideToUtf8(key) << " is said to do \"" << WideToUtf8(tail) << "\"";
            }
        EXPECT_GE(named, 5) << m.file << " names almost no keys";

        // Function keys, single letters and the usual key names that are not
        // in the list are keys the program does not have.
        static const std::wregex keyLike(LR"((^|[\s;,(])(F[0-9]{1,2}|[B-HJ-Z]|Enter|Return|Esc|Insert|Ctrl\+\S+|Entr\u00e9e)(?=[\s;,.)]|$))");
        for (std::wsregex_iterator it(text.begin(), text.end(), keyLike), end; it != end; ++it)
            EXPECT_TRUE(actions.count((*it)[2].str())) << m.file << ": " << WideToUtf8((*it)[2].str())
                                                        << " is not a key of the shortcuts list";
    }
}

} // namespace
