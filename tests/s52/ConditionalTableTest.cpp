/*
 * Checks the table of conditional procedures, the attribute reading they rest on, and that
 * whatever they emit can be drawn with the authored library. The first tests fix the order of the
 * table, the stubs and the parsing of lists and numbers. A sweep then runs the procedures over
 * combinations of attribute values; Collect splits the resulting texts into names, which are
 * looked up in the library, and the kept texts are compiled. The last test goes the other way,
 * from the CS instructions of the library's look-ups to the procedures.
 */
#include "ProcedureFixture.h"

#include "core/TextConversions.h"
#include "s52/LookupSelection.h"
#include "s52/S52Records.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

namespace {

TEST(ConditionalTable, RowsInTheLibrarysOrderEndedByTheEmptyRow)
{
    const char* names[] = {"CLRLIN01", "DATCVR01", "DATCVR01", "DEPARE01", "DEPARE02", "DEPCNT02", "DEPVAL01",
                           "LEGLIN02", "LIGHTS05", "LITDSN01", "OBSTRN04", "OWNSHP02", "PASTRK01", "QUAPOS01",
                           "QUALIN01", "QUAPNT01", "SLCONS03", "RESARE02", "RESTRN01", "SEABED01", "SOUNDG02",
                           "TOPMAR01", "UDWHAZ03", "VESSEL01", "VRMEBL01", "WRECKS02", "SOUNDG03", "SYMINS01",
                           "########"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_STREQ(ConditionalSymbologyTable[i].name, names[i]) << i;
        // The row of hashes at index 28 ends the table and is the one row with a null procedure.
        EXPECT_EQ(ConditionalSymbologyTable[i].procedure == nullptr, i == 28) << i;
    }
    // The library registers each name once.
    const auto& registry = AuthoredLibrary().ConditionalSymbology;
    // The 28 named rows hold DATCVR01 twice, which leaves 27 distinct names.
    EXPECT_EQ(registry.size(), 27u);
    // Two names can share a procedure: DEPARE02 runs DEPARE01.
    EXPECT_EQ(registry.at("DEPARE02"), DEPARE01);
    EXPECT_EQ(registry.at("SOUNDG03"), SOUNDG03);
}

TEST(ConditionalTable, StubsReportTheClassAndNullRowsStaySilent)
{
    S57Obj obj;
    obj.class_acronym = "NAVLNE";
    for (const char* name : {"CLRLIN01", "DEPVAL01", "LEGLIN02", "LITDSN01", "OWNSHP02", "PASTRK01"}) {
        // Capturing starts anew for each name, so that every message is compared on its own.
        testing::internal::CaptureStdout();
        EXPECT_EQ(CallProcedure(AuthoredLibrary().ConditionalSymbology.at(name), obj), "<none>");
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("s52csny : ") + name + " ERROR no conditional symbology for: NAVLNE\n");
    }
    for (const char* name : {"SEABED01", "UDWHAZ03", "VESSEL01", "VRMEBL01"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(CallProcedure(AuthoredLibrary().ConditionalSymbology.at(name), obj), "<none>");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
    }
}

TEST(ConditionalTable, ListsKeepLowBytesAndAtMostThirtyOneValues)
{
    struct Case {
        const char* text;
        std::vector<int> values;
    };
    // Values are kept as bytes, so 300 turns into 300 - 256 = 44. An empty item between two commas
    // counts as 0, and a semicolon separates like a comma.
    const Case cases[] = {
        {"1,2,300", {1, 2, 44}}, {"", {}}, {"7", {7}}, {"3,,4", {3, 0, 4}}, {"12;5", {12, 5}},
    };
    for (const Case& c : cases) {
        AttributeList list;
        ASSERT_EQ(ParseAttributeList(c.text, list), int(c.values.size())) << c.text;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(list[i], c.values[i]) << c.text << " " << i;
        // A zero follows the last value. As "3,,4" holds a zero of its own, the returned count and
        // not the first zero gives the length.
        EXPECT_EQ(list[c.values.size()], 0) << c.text;
    }
    AttributeList list;
    // A null text is accepted and counts as an empty list.
    EXPECT_EQ(ParseAttributeList(nullptr, list), 0);

    std::string forty;
    for (int i = 1; i <= 40; ++i) forty += (i > 1 ? "," : "") + std::to_string(i);
    testing::internal::CaptureStdout();
    // Of the values 1 to 40 the first 31 stay and 32 to 40 are dropped, with a single message.
    // Index 31 is needed for the closing zero.
    EXPECT_EQ(ParseAttributeList(forty.c_str(), list), 31);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OVERFLOW --value in list lost!!\n");
    EXPECT_EQ(list[30], 31);
    EXPECT_EQ(list[31], 0);

    // An absent or empty list holds nothing of any set.
    S57Obj obj;
    obj.AddAttribute("RESTRN", _S57attVal::String(""));
    // 0 is in the set on purpose: the closing zero of an empty list must not be taken for a value.
    EXPECT_FALSE(ReadAttributeList(obj, "RESTRN").ContainsAny({0, 7}));
    EXPECT_FALSE(ReadAttributeList(obj, "CATREA").ContainsAny({0, 7}));
}

TEST(ConditionalTable, AttributesReadByTypeWithNumbersConverted)
{
    S57Obj obj;
    obj.AddAttribute("WATLEV", _S57attVal::Integer(3));
    obj.AddAttribute("VALSOU", _S57attVal::Real(4.75));
    obj.AddAttribute("OBJNAM", _S57attVal::String("Noord Hinder"));
    double real = 0;
    int32_t integer = 0;
    EXPECT_TRUE(obj.GetAttrReal("VALSOU", real));
    EXPECT_EQ(real, 4.75);
    EXPECT_TRUE(obj.GetAttrReal("WATLEV", real));
    // An integer attribute can be read as a real, and a real as an integer that loses its
    // fraction: 4.75 gives 4 below.
    EXPECT_EQ(real, 3.0);
    EXPECT_TRUE(obj.GetAttrInt("WATLEV", integer));
    EXPECT_EQ(integer, 3);
    EXPECT_TRUE(obj.GetAttrInt("VALSOU", integer));
    EXPECT_EQ(integer, 4);
    // A string attribute is not converted to a number, and an absent attribute gives false as
    // well.
    EXPECT_FALSE(obj.GetAttrInt("OBJNAM", integer));
    EXPECT_FALSE(obj.GetAttrReal("DRVAL1", real));
    EXPECT_EQ(obj.GetAttrString("OBJNAM"), "Noord Hinder");
    EXPECT_EQ(obj.GetAttrString("WATLEV"), "3");
    // An absent attribute gives no value at all, so callers can tell it from an empty string.
    EXPECT_EQ(obj.GetAttrString("SIGGRP"), std::nullopt);
    // A real beyond the integers is no integer.
    obj.AddAttribute("VALNMR", _S57attVal::Real(1e300));
    EXPECT_FALSE(obj.GetAttrInt("VALNMR", integer));
}

// ---------------------------------------------------------------- completeness

struct Emitted {
    // Sets, because the sweep meets the same names many thousands of times.
    std::set<std::string> symbols, lines, patterns, colours;
    // Whole result texts, kept so that their ending and their compilation can be checked after the
    // sweep.
    std::set<std::string> texts;
};

// Splits at commas and drops leading blanks, so "DASH, 2, CHGRD" gives "DASH", "2" and "CHGRD".
// Later code picks arguments by position, so the order is kept.
std::vector<std::string> Arguments(const std::string& argument)
{
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(argument);
    while (std::getline(in, item, ',')) {
        item.erase(0, item.find_first_not_of(' '));
        out.push_back(item);
    }
    return out;
}

// Cuts a result text into its instructions and files each name under its kind. Passing keepText as
// false records the names without the text, which keeps the large sounding sweep out of the texts.
void Collect(const std::string& text, Emitted& emitted, bool keepText = true)
{
    if (keepText) emitted.texts.insert(text);
    std::string instruction;
    // The added semicolon closes the last instruction when the text has no separator at its end.
    for (char c : text + ';') {
        if (c != ';' && c != UnitSeparator) {
            instruction += c;
            continue;
        }
        // Two letters and a bracket come before the argument: "SY(ACHARE02)" gives the code "SY"
        // and the argument "ACHARE02". Pieces of up to three characters, such as the empty one
        // between two separators, are skipped.
        if (instruction.size() > 3) {
            const std::string code = instruction.substr(0, 2);
            std::string argument = instruction.substr(3);
            if (!argument.empty() && argument.back() == ')') argument.pop_back();
            const std::vector<std::string> args = Arguments(argument);
            if (code == "SY") emitted.symbols.insert(args.at(0));
            if (code == "LC") emitted.lines.insert(args.at(0));
            if (code == "AP") emitted.patterns.insert(args.at(0));
            if (code == "AC") emitted.colours.insert(args.at(0));
            // The colour of a line is its third argument, after style and width.
            if (code == "LS") emitted.colours.insert(args.at(2));
            // An arc names two colours, its first and third argument.
            if (code == "CA") emitted.colours.insert(args.at(0)), emitted.colours.insert(args.at(2));
            // The colour is counted from the end, since commas within the text itself would shift
            // a position counted from the start.
            if (code == "TX") emitted.colours.insert(args.at(args.size() - 2));
        }
        instruction.clear();
    }
}

// Every combination of the given attribute values (nullopt: absent).
using Values = std::vector<std::optional<std::string>>;
// Walks the axes by recursion, choosing one value for each, and calls visit once per combination:
// axes of 5 and 3 values give 15 calls. The outermost call leaves chosen null and uses its own
// list, which the deeper calls share.
void ForEachCombination(const std::vector<std::pair<std::string, Values>>& axes,
                        const std::function<void(S57Obj&)>& visit, std::size_t axis = 0,
                        std::vector<std::pair<std::string, std::string>>* chosen = nullptr)
{
    std::vector<std::pair<std::string, std::string>> local;
    if (!chosen) chosen = &local;
    if (axis == axes.size()) {
        // Each combination gets a fresh object, so visit may change it freely.
        S57Obj obj;
        for (const auto& [name, value] : *chosen) {
            // The name decides the attribute's type: reals and lists are named here, and any other
            // attribute becomes an integer. Lists stay strings, as "1,3" is not a number. A new
            // attribute for the sweep that is real or a list has to be added to its set.
            static const std::set<std::string> reals = {"VALSOU", "DRVAL1", "DRVAL2", "VALDCO", "VALNMR",
                                                        "SECTR1", "SECTR2", "SIGPER", "HEIGHT"};
            static const std::set<std::string> lists = {"COLOUR", "CATLIT", "LITVIS", "RESTRN", "CATREA",
                                                        "QUASOU", "TECSOU", "STATUS", "SIGGRP", "OBJNAM"};
            if (reals.count(name)) obj.AddAttribute(name, _S57attVal::Real(std::stod(value)));
            else if (lists.count(name)) obj.AddAttribute(name, _S57attVal::String(value));
            else obj.AddAttribute(name, _S57attVal::Integer(std::stoi(value)));
        }
        visit(obj);
        return;
    }
    for (const std::optional<std::string>& v : axes[axis].second) {
        // An absent value adds nothing to the list, so the removal after the recursion needs the
        // same condition; otherwise it would take away the choice of an outer axis.
        if (v) chosen->push_back({axes[axis].first, *v});
        ForEachCombination(axes, visit, axis + 1, chosen);
        if (v) chosen->pop_back();
    }
}

Values Of(std::initializer_list<const char*> values)
{
    // Each axis starts with the absent case, so two given values make three choices.
    Values out = {std::nullopt};
    for (const char* v : values) out.push_back(std::string(v));
    return out;
}

Emitted EveryEmittedName()
{
    Emitted emitted;
    MarinerParamsScope params;
    const auto run = [&](ConditionalProcedure procedure, S57Obj& obj, const std::string& lupClass = "") {
        const std::string text = CallProcedure(procedure, obj, lupClass);
        // The marker for no text is not an instruction and would fail the later check for a
        // closing separator.
        if (text != "<none>") Collect(text, emitted);
    };
    const auto asEveryKind = [&](const char* acronym, ConditionalProcedure procedure, const char* lupClass = "") {
        // The returned function outlives this call, so it copies the acronym, procedure and class
        // and refers only to run, which lasts for the whole sweep. It sets class and geometry anew
        // each time, so several procedures can use the same object in turn.
        return [=, &run](S57Obj& obj) {
            obj.class_acronym = acronym;
            for (int kind : {0, 1, 2}) {
                obj.geom_kind = kind;
                run(procedure, obj, lupClass);
            }
        };
    };
    for (double symbolized : {0.0, 1.0}) {
        // Parameters 3 to 6 become the thresholds 10, 10, 2 and 20. The depths swept below fall on
        // different sides of them: -1 lies under 2, 3 between 2 and 10, 12 between 10 and 20, and
        // 30 above 20.
        params.Set(2, symbolized).Set(12, symbolized).Set(3, 10).Set(4, 10).Set(5, 2).Set(6, 20);
        for (const char* lup : {"DEPARE", "DRGARE"})
            ForEachCombination({{"DRVAL1", Of({"-1", "3", "12", "30"})}, {"DRVAL2", Of({"5", "40"})}},
                               asEveryKind("DEPARE", DEPARE01, lup));
        // VALDCO 10 equals parameter 3 and 5 does not, so contours on and off that value are both
        // covered.
        for (const char* acronym : {"DEPARE", "DEPCNT"})
            ForEachCombination({{"DRVAL1", Of({"5"})}, {"VALDCO", Of({"10", "5"})}, {"QUAPOS", Of({"1", "4"})}},
                               asEveryKind(acronym, DEPCNT02));
        for (const char* acronym : {"OBSTRN", "UWTROC"})
            ForEachCombination({{"VALSOU", Of({"5", "25"})},
                                {"WATLEV", Of({"1", "2", "3", "4", "5", "6", "7"})},
                                {"CATOBS", Of({"6"})},
                                {"QUAPOS", Of({"1", "2", "4", "5", "7"})},
                                {"OBJNAM", Of({"1"})}},
                               asEveryKind(acronym, OBSTRN04));
        ForEachCombination({{"VALSOU", Of({"5", "25"})},
                            {"WATLEV", Of({"1", "2", "3", "4", "5", "6", "7"})},
                            {"CATWRK", Of({"1", "2", "3", "4", "5"})},
                            {"EXPSOU", Of({"1"})},
                            {"QUASOU", Of({"7", "4"})},
                            {"QUAPOS", Of({"1", "2", "4", "5", "7"})}},
                           asEveryKind("WRECKS", WRECKS02));
        // The largest product of this group: 5 x 13 x 3 x 3 x 6 x 2 = 7020 combinations, each for
        // three kinds of geometry and in both passes. One more value on an axis multiplies
        // accordingly.
        ForEachCombination({{"CATLIT", Of({"1", "8", "9", "11"})},
                            {"COLOUR", Of({"1", "3", "4", "6", "9", "11", "12", "2", "1,3", "1,4", "3,4", "1,3,4"})},
                            {"SECTR1", Of({"90", "0"})},
                            {"SECTR2", Of({"180", "360"})},
                            {"VALNMR", Of({"0", "5", "12", "20", "40"})},
                            {"LITVIS", Of({"7"})}},
                           asEveryKind("LIGHTS", LIGHTS05));
        ForEachCombination({{"QUAPOS", Of({"1", "2", "3", "4", "5", "6", "7", "8", "9"})},
                            {"CONDTN", Of({"1", "2"})},
                            {"CATSLC", Of({"6", "15"})},
                            {"WATLEV", Of({"3", "4"})},
                            {"CONRAD", Of({"1"})}},
                           [&](S57Obj& obj) {
                               for (const char* acronym : {"SLCONS", "COALNE"}) {
                                   asEveryKind(acronym, SLCONS03)(obj);
                                   asEveryKind(acronym, QUAPOS01)(obj);
                                   asEveryKind(acronym, QUALIN01)(obj);
                                   asEveryKind(acronym, QUAPNT01)(obj);
                               }
                           });
        // The last RESTRN value is an empty string, which is present but holds nothing and so
        // differs from the absent case.
        ForEachCombination({{"RESTRN", Of({"1", "3", "7", "9", "27", "1,3", "7,1", "7,9", "1,9", "3,9", ""})},
                            {"CATREA", Of({"1", "4", "1,4", "2"})}},
                           [&](S57Obj& obj) {
                               asEveryKind("RESARE", RESARE02)(obj);
                               asEveryKind("RESARE", RESTRN01)(obj);
                           });
        // The context points at this list, so assigning to it changes what the procedure sees on
        // its next call. Each mark runs once with no floating aid and once with one.
        std::vector<S57Obj*> floating;
        S57ChartCtx context;
        context.floating_aids = &floating;
        S57Obj buoy;
        // The values 0 and 34 lie just outside the 33 shapes and reach the handling of unknown
        // ones.
        for (int topshp = 0; topshp <= 34; ++topshp) {
            S57Obj mark;
            mark.AddAttribute("TOPSHP", _S57attVal::Integer(topshp));
            mark.chart_ctx = &context;
            floating = {};
            run(TOPMAR01, mark);
            floating = {&buoy};
            run(TOPMAR01, mark);
        }
        // Has neither a TOPSHP nor a chart context.
        S57Obj bare;
        run(TOPMAR01, bare);
        run(DATCVR01, bare);
    }
    // Soundings: both prefixes (by the safety depth), every position and digit.
    for (double safetyDepth : {-2000.0, 1e9}) {
        params.Set(4, safetyDepth);
        ForEachCombination({{"TECSOU", Of({"6"})}, {"QUASOU", Of({"4"})}}, [&](S57Obj& obj) {
            // Counts in whole tenths, from -1000.0 to 1100.0, so that no rounding error adds up
            // over the steps.
            for (int tenths = -10000; tenths <= 11000; ++tenths)
                Collect(SNDFRM02(obj, tenths / 10.0), emitted, false);
            // Steps of 7 share no factor with 10, so the last digit runs through all ten values.
            // They miss 40000, which is therefore added below as the edge of the range.
            for (int depth = 1000; depth <= 100000; depth += 7) Collect(SNDFRM02(obj, depth), emitted, false);
            Collect(SNDFRM02(obj, 40000), emitted, false);
        });
    }
    return emitted;
}

TEST(ConditionalTable, EveryNameAProcedureEmitsIsInTheAuthoredLibrary)
{
    S52plib& lib = AuthoredLibrary();
    ASSERT_TRUE(lib.loaded);
    const Emitted emitted = EveryEmittedName();
    const int day = lib.store.FindColourTable(L"DAY_BRIGHT");
    const S52ColourTable& colours = *lib.store.ColourTables().at(std::size_t(day));
    // Gaps are gathered first and reported together, so one run names everything the library
    // lacks.
    std::vector<std::string> missing;
    for (const std::string& name : emitted.symbols)
        if (!lib.symbols.count(SymbolKeyFromName(name.c_str()))) missing.push_back("symbol " + name);
    for (const std::string& name : emitted.lines)
        if (!lib.lineStyles.count(SymbolKeyFromName(name.c_str()))) missing.push_back("line style " + name);
    for (const std::string& name : emitted.patterns)
        if (!lib.patterns.count(SymbolKeyFromName(name.c_str()))) missing.push_back("pattern " + name);
    // A colour counts as present when either map of the day table has its token.
    for (const std::string& token : emitted.colours)
        if (!colours.rgb.count(Utf8ToWide(token)) && !colours.colours.count(Utf8ToWide(token)))
            missing.push_back("colour " + token);
    std::string list;
    for (const std::string& m : missing) list += m + "\n";
    EXPECT_TRUE(missing.empty()) << list;

    // The sweep reaches every sounding digit symbol and all 33 topmark shapes both ways.
    for (const char* prefix : {"SOUNDG", "SOUNDS"}) {
        for (const char* mark : {"A1", "B1", "C2"})
            EXPECT_TRUE(emitted.symbols.count(std::string(prefix) + mark)) << prefix << mark;
        for (int position = 0; position <= 5; ++position) {
            // Positions 3 and 5 are checked from digit 1 on; a zero is not expected there.
            for (int digit = position == 3 || position == 5 ? 1 : 0; digit <= 9; ++digit) {
                // Depths beyond 40000 show as 99999: no ten-thousands digit 5 to 8.
                if (position == 3 && digit > 4 && digit < 9) continue;
                EXPECT_TRUE(emitted.symbols.count(prefix + std::to_string(position) + std::to_string(digit)))
                    << prefix << position << digit;
            }
        }
    }
    for (const char* name : {"TOPMAR02", "TOPMAR22", "TOPMAR89", "TOPMAR18", "TMARDEF1", "TMARDEF2", "TOPMAR88"})
        EXPECT_TRUE(emitted.symbols.count(name)) << name;
    // Every result but the multipoint's ends with the unit separator, and
    // every one that holds an instruction compiles to rules.
    for (const std::string& text : emitted.texts) {
        // The texts from the sounding sweep are not among these, as they were collected without
        // being kept.
        EXPECT_EQ(text.back(), UnitSeparator) << text;
        if (text.find('(') != std::string::npos) {
            EXPECT_TRUE(CompileInstructionString(lib, text)) << text;
        }
    }
}

// Every CS look-up of the authored library names a registered procedure
// whose text, for an object of that class without attributes, is an
// instruction text that compiles to rules, and the look-up's own CS rule
// holds that procedure.
TEST(ConditionalTable, EveryConditionalLookUpOfTheLibraryHasItsProcedure)
{
    S52plib& lib = AuthoredLibrary();
    // Counts the CS instructions found, so the test cannot pass on a library that has none.
    int lookups = 0;
    for (int32_t kind : {'L', 'R', 'S', 'N', 'O'}) {
        for (const LUPrec* lup : *lib.GetLUPArray(kind)) {
            const std::string inst = lup->INST ? WideToUtf8(*lup->INST) : "";
            // The search goes on behind each find, as one instruction text may hold several CS
            // instructions.
            for (std::size_t at = inst.find("CS("); at != std::string::npos; at = inst.find("CS(", at + 1)) {
                ++lookups;
                // The name is the eight characters after the bracket: "CS(DEPARE01)" gives
                // "DEPARE01".
                const std::string name = inst.substr(at + 3, 8);
                // Stops here for an unregistered name, before at() below would throw.
                ASSERT_TRUE(lib.ConditionalSymbology.count(name)) << name << " of " << lup->className.data();
                const RuleChain chain = CompileInstructionString(lib, inst);
                bool procedureFound = false;
                // The chain also holds rules for the other instructions of the text, so one rule
                // with the right procedure is enough.
                for (const _Rules* r = chain.get(); r; r = r->next)
                    procedureFound |= r->kind == RuleKind::CS && r->procedure == lib.ConditionalSymbology.at(name);
                EXPECT_TRUE(procedureFound) << inst;
                S57Obj obj;
                obj.class_acronym = lup->className.data();
                // Turns the letter of the look-up into the object's kind: 'L' is 1, 'A' is 2 and
                // anything else counts as a point, 0.
                obj.geom_kind = lup->geometryType == 'L' ? 1 : lup->geometryType == 'A' ? 2 : 0;
                const std::string text = CallProcedure(lib.ConditionalSymbology.at(name), obj);
                // Stubs give no text, which is a valid result here and leaves nothing to compile.
                if (text == "<none>") continue;
                // The multipoint result is the one text that may end without the unit separator.
                EXPECT_TRUE(text == "MP();" || text.back() == UnitSeparator) << name << " " << text;
                if (text.find('(') != std::string::npos) {
                    EXPECT_TRUE(CompileInstructionString(lib, text)) << name << " " << text;
                }
            }
        }
    }
    EXPECT_GT(lookups, 0);
}

}  // namespace
