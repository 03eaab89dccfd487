/*
 * Checks the display text made from S-57 attribute values and class acronyms, with the lookup
 * tables present and absent. Which case applies depends on the global S57DataFolder: an EncTables
 * object points it at copied tables and empties it again when destroyed. The tests share that
 * setting, so a test that changes it has to leave it empty for the next. Tables of cases hold the
 * expected texts, and MakeValue turns a row into the value to format.
 */
#include "QueryFixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ValueCase {
    const char* acronym;
    int kind;  // 0 integer, 2 real, 4 string, 5 string without value
    double number;
    const char* text;
    int32_t unit;
    const wchar_t* withTables;
    const wchar_t* withoutTables;
};

// Kind 5 is a string value, valType 4, with nothing stored in it. It is built by hand because a
// null value must read as [NULL VALUE], while an empty string reads as Unknown.
std::unique_ptr<_S57attVal> MakeValue(const ValueCase& c)
{
    switch (c.kind) {
    case 0: return _S57attVal::Integer(int32_t(c.number));
    case 2: return _S57attVal::Real(c.number);
    case 4: return _S57attVal::String(c.text);
    default: {
        auto v = std::make_unique<_S57attVal>();
        v->valType = 4;
        return v;
    }
    }
}

const int32_t M = PlibDepthMetres, Ft = PlibDepthFeet, Fm = PlibDepthFathoms;

// Depths are given in metres and converted: 10 m is 5.468 fathoms or 32.8 ft, shown with one
// decimal. HEIGHT goes to feet even when the depth unit is fathoms. For a list the meanings are
// joined, with an empty item such as the middle of 2,,6 left out, and the raw list follows
// directly.
const ValueCase valueCases[] = {
    {"VALSOU", 2, 5.0, "", M, L" 5 m", L" 5 m"},  // "%2.0f" leaves a blank
    {"VALSOU", 2, 2.5, "", M, L" 2.5 m", L" 2.5 m"},
    {"VALSOU", 2, 12.004, "", M, L"12 m", L"12 m"},
    {"SECTR1", 2, 120.0, "", M, L"120&deg;", L"120&deg;"},
    {"VALSOU", 2, 10.0, "", Fm, L" 5.5 fathoms", L" 5.5 fathoms"},
    {"VALSOU", 2, 10.0, "", Ft, L"32.8 ft", L"32.8 ft"},
    {"HEIGHT", 2, 10.0, "", Fm, L"32.8 ft", L"32.8 ft"},
    {"HEIGHT", 2, 10.0, "", M, L"10 m", L"10 m"},
    {"DRVAL1", 2, 10.0, "", M, L"10 m", L"10 m"},
    {"VALNMR", 2, 8.0, "", Fm, L" 8 Nm", L" 8 Nm"},
    {"SIGPER", 2, 2.5, "", M, L" 2.5s", L" 2.5s"},
    {"VALACM", 2, 7.0, "", M, L" 7 Minutes/year", L" 7 Minutes/year"},
    {"SOUACC", 2, -2.5, "", M, L"-2.5 m", L"-2.5 m"},
    {"COLOUR", 0, 3, "", M, L"red(3)", L"(3)"},
    {"COLOUR", 0, 99, "", M, L"(99)", L"(99)"},
    {"BCNSHP", 0, 1, "", M, L"stake, pole, perch, post(1)", L"(1)"},  // a quoted field
    {"COLOUR", 4, 0, "3", M, L"red(3)", L"3"},
    {"COLOUR", 4, 0, "0", M, L"Unknown", L"Unknown"},
    {"COLOUR", 4, 0, "", M, L"Unknown", L"Unknown"},
    {"COLOUR", 5, 0, "", M, L"[NULL VALUE]", L"[NULL VALUE]"},
    {"COLOUR", 4, 0, "1,3", M, L"white, red1,3", L" 1,  31,3"},
    {"COLOUR", 4, 0, "2,,6", M, L"black, yellow2,,6", L" 2,  62,,6"},
    {"OBJNAM", 4, 0, "north light", M, L"north light", L"north light"},
};

TEST(S57AttributeText, ValueTextsWithAndWithoutTables)
{
    // The pass with tables comes first, so the second one also shows that meanings read before are
    // not used once the folder is empty.
    for (const bool tables : {true, false}) {
        std::optional<EncTables> enc;
        if (tables) enc.emplace();
        for (const ValueCase& c : valueCases) {
            const auto value = MakeValue(c);
            EXPECT_EQ(GetAttributeValueText(*value, c.acronym, c.unit), tables ? c.withTables : c.withoutTables)
                << c.acronym << " " << c.number << " '" << c.text << "' tables " << tables;
        }
    }
}

TEST(S57AttributeText, ObjectAttributeByIndex)
{
    EncTables enc;
    S57Obj obj;
    obj.AddAttribute("COLOUR", _S57attVal::String("4"));
    obj.AddAttribute("SECTR1", _S57attVal::Real(240));
    EXPECT_EQ(AttributeAcronymAt(obj, 1), "SECTR1");
    EXPECT_EQ(GetObjAttributeValueText(obj, 0, "COLOUR", PlibDepthMetres), L"green(4)");
    EXPECT_EQ(GetObjAttributeValueText(obj, 1, "SECTR1", PlibDepthMetres), L"240&deg;");
    // Two attributes were added, so index 2 is past the end and gives an empty text.
    EXPECT_EQ(GetObjAttributeValueText(obj, 2, "SECTR2", PlibDepthMetres), L"");
    obj.attr_values[1]->valType = 3;  // no such kind: an empty text
    EXPECT_EQ(GetObjAttributeValueText(obj, 1, "SECTR1", PlibDepthMetres), L"");
}

TEST(S57AttributeText, DecodesAndClassNames)
{
    struct Case {
        const char* acronym;
        int value;
        const wchar_t* meaning;
    };
    struct NameCase {
        const char* acronym;
        const wchar_t* withTables;
        const wchar_t* withoutTables;
    };
    const Case decodes[] = {
        {"COLOUR", 3, L"red"}, {"LITVIS", 7, L"obscured"}, {"EXCLIT", 3, L"fog light"},
        {"COLOUR", 99, L""},   {"ZZZZZZ", 1, L""},
        // The one meaning of GDAL's table written in ISO 8859-1.
        {"CATLIT", 16, L"moir\u00e9 effect"},
    };
    // A class that the table does not know, or one looked up without tables, is shown as its
    // acronym with all but the first letter in lower case.
    const NameCase names[] = {
        {"LIGHTS", L"Light", L"Lights"},
        {"BOYLAT", L"Buoy, lateral", L"Boylat"},
        {"ZZZZZZ", L"Zzzzzz", L"Zzzzzz"},
    };
    {
        // The tables end with this block, so the two loops after it run with an empty folder.
        EncTables enc;
        for (const Case& c : decodes) EXPECT_EQ(GetS57AttributeDecode(c.acronym, c.value), c.meaning) << c.acronym;
        for (const NameCase& c : names) EXPECT_EQ(GetS57ObjectClassName(c.acronym), c.withTables) << c.acronym;
    }
    for (const Case& c : decodes) EXPECT_EQ(GetS57AttributeDecode(c.acronym, c.value), L"") << c.acronym;
    for (const NameCase& c : names) EXPECT_EQ(GetS57ObjectClassName(c.acronym), c.withoutTables) << c.acronym;

    // A folder holding the attribute table but not the meanings.
    TempFolder partial("enc-partial");
    std::filesystem::copy_file(std::filesystem::path(EncTables::GdalDataFolder()) / "s57attributes.csv",
                               partial / "s57attributes.csv");
    S57DataFolder = partial.path();
    EXPECT_EQ(GetS57AttributeDecode("COLOUR", 3), L"");
    EXPECT_EQ(GetS57ObjectClassName("LIGHTS"), L"Lights");
    // No EncTables object does this here. The checks above are EXPECT and do not leave the test
    // early, so this line is also reached when one fails.
    S57DataFolder.clear();
}

TEST(S57AttributeText, LeadingNumbers)
{
    struct Case {
        const wchar_t* text;
        bool found;
        double value;
    };
    const Case cases[] = {
        {L" 8 Nm", true, 8}, {L"240\u00B0", true, 240}, {L"300&deg;", true, 300}, {L" 2.5 m", true, 2.5},
        {L"Unknown", false, -1}, {L"", false, -1}, {L"nan m", false, -1}, {L"inf\u00B0", false, -1},
    };
    for (const Case& c : cases) {
        // Must still be -1 when no number is found. The nan and inf rows matter because standard
        // parsers such as strtod accept both words.
        double v = -1;
        EXPECT_EQ(ReadLeadingNumber(c.text, v), c.found);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
}

}  // namespace
