/*
 * Keeps the shortcut list as a constant table of key and action texts and turns its cells into
 * strings of the language passed in. FillShortcutRows walks the table through the two text
 * functions, which check the row and pass one cell to Resolve. Language entries are looked up at
 * each call, so filling again is enough to show another language.
 */
#include "dialogs/ShortcutRows.h"

#include "core/LanguageTable.h"

#include <array>

namespace {

// A text is a literal, a language entry, or entry 572 followed by a blank
// and a boat's digit.
struct Text {
    // When set, it wins over the other two members.
    const wchar_t* literal = nullptr;
    int entry = -1;
    int boat = 0;
};

constexpr Text L(const wchar_t* s) { return {s, -1, 0}; }
constexpr Text E(int entry) { return {nullptr, entry, 0}; }
constexpr Text Boat(int digit) { return {nullptr, 572, digit}; }

struct Row {
    Text key, action;
};

// The position in the table is the row number. The array size is tied to kShortcutRowCount: a
// surplus row does not compile, but a missing one does and leaves an empty Row with entry -1 at
// the end, so change the count together with the table.
constexpr std::array<Row, kShortcutRowCount> Rows = {{
    {E(260), E(271)},          {L(L"F1"), E(265)},        {L(L"F2"), E(266)},
    {L(L"F3"), E(267)},        {L(L"F4"), E(531)},        {L(L"F5"), E(653)},
    {L(L"F6"), E(649)},        {L(L"F7"), E(651)},        {L(L"F8"), E(101)},
    {L(L"F11"), E(270)},       {L(L"1"), Boat(1)},        {L(L"2"), Boat(2)},
    {L(L"3"), Boat(3)},        {L(L"4"), Boat(4)},        {L(L"G"), E(543)},
    {L(L"T [S57 mode]"), E(865)}, {L(L"S [S57 mode]"), E(866)}, {L(L"L [S57 mode]"), E(888)},
    {L(L"A [S57 mode]"), E(869)}, {L(L"+ NUMPAD"), E(547)}, {L(L"- NUMPAD"), E(549)},
    {L(L"6 NUMPAD"), E(550)},  {L(L"4 NUMPAD"), E(550)},  {L(L"8 NUMPAD"), E(550)},
    {L(L"2 NUMPAD"), E(550)},  {L(L"Z"), E(541)},         {L(L"Y"), E(254)},
    {L(L"U"), E(255)},         {E(292), E(293)},          {E(294), E(295)},
    {E(276), E(288)},          {E(277), E(289)},          {E(279), E(291)},
    {E(278), E(290)},          {L(L"P"), E(268)},         {E(261), E(272)},
    {E(262), E(273)},          {E(264), E(275)},          {E(263), E(274)},
    {L(L"\u00B2"), E(269)},    {E(286), E(298)},          {E(287), E(299)},
    {L(L"D"), E(659)},         {L(L"T"), L(L"Trace")},
}};

// The boat digit is added only to a language entry: Boat(3) gives entry 572, a blank and "3".
std::wstring Resolve(const Text& t, const LanguageStrings& language)
{
    if (t.literal)
        return t.literal;
    std::wstring text = language.Wide(t.entry);
    if (t.boat > 0)
        text += L" " + std::to_wstring(t.boat);
    return text;
}

} // namespace

std::wstring ShortcutKeyText(int row, const LanguageStrings& language)
{
    // The range is tested while the row is still signed, before the cast to an index.
    return row >= 0 && row < kShortcutRowCount ? Resolve(Rows[std::size_t(row)].key, language) : std::wstring();
}

std::wstring ShortcutActionText(int row, const LanguageStrings& language)
{
    return row >= 0 && row < kShortcutRowCount ? Resolve(Rows[std::size_t(row)].action, language) : std::wstring();
}

void FillShortcutRows(const LanguageStrings& language,
                      const std::function<void(int row, const std::wstring& key, const std::wstring& action)>& insert)
{
    for (int row = 0; row < kShortcutRowCount; ++row)
        insert(row, ShortcutKeyText(row, language), ShortcutActionText(row, language));
}
