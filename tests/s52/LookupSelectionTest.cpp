/*
 * Checks how a symbol library chooses a look-up record for a chart object and how the chosen
 * record's instruction text becomes a chain of rules. Small tables filled by hand pin down the
 * table order, the fallbacks and the reading of single conditions, and hand-written instruction
 * texts pin down the compiler. The last test ties the steps together on the real symbol file: it
 * makes objects from the file's own conditions, compares the library's choice with a plain scan,
 * then compiles the record found. Table entries and symbols are compared by address, so each
 * expected pointer has to come from the same library that answers the query.
 */
#include "s52/LookupSelection.h"

#include "s52/S52plib.h"
#include "support/TempFolder.h"
#include "vector/S57Obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Packs each number into four bytes, lowest byte first, so 260 becomes 4, 1, 0, 0. The cast to
// unsigned keeps the shifts well defined for negative numbers. An empty input gives a list with no
// bytes.
std::unique_ptr<_S57attVal> IntegerList(std::vector<int32_t> values)
{
    auto v = std::make_unique<_S57attVal>();
    v->valType = 1;
    for (int32_t x : values)
        for (int i = 0; i < 4; ++i)
            v->value.push_back(uint8_t(uint32_t(x) >> (8 * i)));
    return v;
}

// A library whose tables are filled by the test (no symbol files read).
struct EmptyLibrary {
    // Declared before the library, so the folder is destroyed after it.
    TempFolder folder{"lookups"};
    std::unique_ptr<S52plib> lib = std::make_unique<S52plib>(folder / "none.RLE", false);

    // Makes a record and puts it in the table of its kind. The copy takes at most six characters
    // and adds no zero after a six-letter class, so the array must already hold one there. The
    // conditions are set before Insert because the place in the table depends on them. The record
    // comes from the library's allocations, and callers keep only a plain pointer.
    LUPrec* Add(int kind, const char* cls, std::vector<std::string> attc, int sequence, const wchar_t* inst = L"")
    {
        LUPrec* e = lib->allocations.NewLookup();
        std::strncpy(e->className.data(), cls, 6);
        e->tableKind = kind;
        e->ATTC = std::move(attc);
        e->sequence = sequence;
        e->RCID = sequence + 1;
        e->INST = std::make_unique<std::wstring>(inst);
        lib->TableOf(kind)->Insert(e);
        return e;
    }
    // Registers a new symbol under the name in the given map, replacing an earlier entry of that
    // name. The returned pointer serves to recognise the symbol in compiled rules.
    S52Symbol* Symbol(std::map<std::wstring, S52Symbol*>& map, const std::wstring& name)
    {
        S52Symbol* s = lib->allocations.NewSymbol();
        map[name] = s;
        return s;
    }
};

// Inserts the same three records in three orders, each time into a fresh library, and expects the
// table to run from two conditions down to none. The object with COLOUR 4 fails the two-condition
// record and drops to the one asking only for CATLAM1; the object without attributes gets the
// record without conditions.
TEST(LookupSelection, MostSpecificFullMatchWinsWhateverTheReadingOrder)
{
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
    for (const auto& order : orders) {
        EmptyLibrary f;
        LUPrec* made[3] = {};
        const std::vector<std::string> attcs[3] = {{}, {"CATLAM1"}, {"CATLAM1", "COLOUR3"}};
        for (int i : order)
            made[i] = f.Add('S', "LNDMRK", attcs[i], i);
        const auto& entries = f.lib->TableOf('S')->entries;
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0], made[2]);
        EXPECT_EQ(entries[1], made[1]);
        EXPECT_EQ(entries[2], made[0]);

        S57Obj withColour3, withColour4, bare;
        withColour3.AddAttribute("CATLAM", _S57attVal::Integer(1));
        withColour3.AddAttribute("COLOUR", IntegerList({3}));
        withColour4.AddAttribute("CATLAM", _S57attVal::Integer(1));
        withColour4.AddAttribute("COLOUR", IntegerList({4}));
        EXPECT_EQ(f.lib->FindLUP('S', "LNDMRK", withColour3), made[2]);
        EXPECT_EQ(f.lib->FindLUP('S', "LNDMRK", withColour4), made[1]);
        EXPECT_EQ(f.lib->FindLUP('S', "LNDMRK", bare), made[0]);
    }
}

TEST(LookupSelection, NoMatchFallsBackToTheFirstWithoutConditionsElseTheFirst)
{
    EmptyLibrary f;
    f.Add('N', "DEPARE", {"DRVAL1?"}, 0);
    LUPrec* present = f.Add('N', "DEPARE", {"DRVAL2 "}, 1);
    LUPrec* shortOne = f.Add('N', "DEPARE", {"DRVAL", "DRVAL2 "}, 2);  // tried first, never met
    ASSERT_EQ(f.lib->TableOf('N')->entries[0], shortOne);
    S57Obj obj, other;
    obj.AddAttribute("DRVAL2", _S57attVal::Real(3.0));
    other.AddAttribute("DRVAL1", _S57attVal::Real(3.0));
    EXPECT_EQ(f.lib->FindLUP('N', "DEPARE", obj), present);
    EXPECT_EQ(f.lib->FindLUP('N', "DEPARE", other), shortOne);  // all have conditions: the first

    LUPrec* plain = f.Add('N', "DEPARE", {}, 3);
    // Earlier queries may have built the class index, and an index from before this insertion
    // could hide the new entry from the next query.
    f.lib->TableOf('N')->classIndex.clear();  // the test added after a query
    EXPECT_EQ(f.lib->FindLUP('N', "DEPARE", other), plain);
    // Kinds 'X' and 'O' were given no entries and "DEPAR" is only the start of the stored class,
    // so there is no candidate even for the fallback and the result is null.
    EXPECT_EQ(f.lib->FindLUP('X', "DEPARE", obj), nullptr);
    EXPECT_EQ(f.lib->FindLUP('N', "DEPAR", obj), nullptr);  // whole-text class comparison
    EXPECT_EQ(f.lib->FindLUP('O', "DEPARE", obj), nullptr);
}

// A condition is a six-character attribute name followed by a value. Lists are compared from the
// front, so "3,4" fits 3,4,1 while "4,3" fails at its first number.
TEST(LookupSelection, AttributeConditionsByValueType)
{
    S57Obj obj;
    obj.AddAttribute("CATLAM", _S57attVal::Integer(12));
    obj.AddAttribute("COLOUR", IntegerList({3, 4, 1}));
    obj.AddAttribute("COLPAT", IntegerList({3}));
    obj.AddAttribute("VALSOU", _S57attVal::Real(5.5));
    // As a float this would round to 5.5, so the expected mismatch shows that the stored double is
    // not rounded before the comparison.
    obj.AddAttribute("VALNMR", _S57attVal::Real(5.5000001));
    obj.AddAttribute("DRVAL1", _S57attVal::Real(0.1));
    obj.AddAttribute("DRVAL2", _S57attVal::Real(double(0.1f)));
    obj.AddAttribute("OBJNAM", _S57attVal::String("Le Four"));
    struct Case { const char* condition; bool met; };
    const Case cases[] = {
        {"CATLA", false},          // under six characters
        {"CATLAM12", true},        {"CATLAM1", false}, {"CATLAM12x", true},  // the integer at the start
        {"CATLAM ", true},         {"CATLAM?", false}, {"CATLAMx", false},
        {"COLOUR3,4", true},       {"COLOUR3,4,1", true}, {"COLOUR3", true},
        {"COLOUR4,3", false},      {"COLOUR3,4,1,2", false},
        {"COLPAT3,4", false},      // more integers than the list holds
        {"VALSOU5.5", true},       {"VALNMR5.5", false},
        {"DRVAL10.1", false},      // 0.1 rounded to float is not the double 0.1
        {"DRVAL20.1", true},
        {"OBJNAMLe Four", true},   {"OBJNAMLe", false}, {"OBJNAMLe Four ", false},
        {"WATLEV3", false},        // absent attribute
    };
    for (const Case& c : cases)
        EXPECT_EQ(AttributeConditionMet(c.condition, obj), c.met) << c.condition;
}

// Flattens a chain into pairs of kind and argument for comparison, and checks on the way that the
// rules are numbered 0, 1, 2 and so on. A null chain gives an empty list.
std::vector<std::pair<RuleKind, std::string>> Chain(const _Rules* r)
{
    std::vector<std::pair<RuleKind, std::string>> out;
    for (int expected = 0; r; r = r->next, ++expected) {
        EXPECT_EQ(r->sequence, expected);
        out.emplace_back(r->kind, std::string(r->ArgumentText()));
    }
    return out;
}

// Stands in the procedure table so that its address can be found again in a compiled CS rule;
// compiling leaves the rule as CS and does not put this text in its place.
std::string DummyProcedure(S52plib&, ObjRazRules&) { return "SY(DUMMY001)"; }

TEST(LookupSelection, CompilerMakesOneRuleAnInstructionWithItsPayload)
{
    EmptyLibrary f;
    S52Symbol* achare = f.Symbol(f.lib->symbols, L"ACHARE02");
    S52Symbol* quesmrk = f.Symbol(f.lib->symbols, L"QUESMRK1");
    S52Symbol* dash = f.Symbol(f.lib->lineStyles, L"NAVARE51");
    S52Symbol* pattern = f.Symbol(f.lib->patterns, L"DIAMOND1");
    f.lib->ConditionalSymbology["RESTRN01"] = DummyProcedure;
    // With this name mapped to null, falling back to it for an unknown procedure still leaves the
    // rule without one.
    f.lib->ConditionalSymbology["QUESMRK1"] = nullptr;

    using K = RuleKind;
    struct Case { std::string text; std::vector<std::pair<K, std::string>> rules; };
    // Covers leading spaces, a missing final separator, empty arguments, commas and quotes inside
    // arguments, and text with no known instruction, which gives no rule.
    const Case cases[] = {
        {"SY(ACHARE02);LS(DASH,2,CHMGF);CS(RESTRN01)\x1f",
         {{K::SY, "ACHARE02"}, {K::LS, "DASH,2,CHMGF"}, {K::CS, "RESTRN01"}}},
        {"   SY(ACHARE02);LS(DASH,2,CHMGF);CS(RESTRN01)\x1f",
         {{K::SY, "ACHARE02"}, {K::LS, "DASH,2,CHMGF"}, {K::CS, "RESTRN01"}}},
        {"AC(DEPVS);AP(DIAMOND1)", {{K::AC, "DEPVS"}, {K::AP, "DIAMOND1"}}},  // no separator at the end
        {"TX(OBJNAM,1,2,2,'15110',0,0,CHBLK,26)\x1f", {{K::TX, "OBJNAM,1,2,2,'15110',0,0,CHBLK,26"}}},
        {"CA(OUTLW,4,LITRD,CHBLK);MP();TE('%s',OBJNAM)\x1f",
         {{K::CA, "OUTLW,4,LITRD,CHBLK"}, {K::MP, ""}, {K::TE, "'%s',OBJNAM"}}},
        {"LC(NAVARE51)\x1f", {{K::LC, "NAVARE51"}}},
        {"hello world;\x1f", {}},
        {"", {}},
        {"SY", {{K::SY, ""}}},  // the argument stops at the end of the text
    };
    for (const Case& c : cases) {
        RuleChain chain = CompileInstructionString(*f.lib, std::string_view(c.text));
        EXPECT_EQ(Chain(chain.get()), c.rules) << c.text;
    }

    RuleChain chain = CompileInstructionString(*f.lib, std::wstring_view(L"SY(ACHARE02);AP(NOSUCH01);CS(RESTRN01);CA(X)\x1f"));
    // Stops the test here if the chain is shorter than four rules, since the checks below follow
    // these links.
    ASSERT_TRUE(chain && chain->next && chain->next->next && chain->next->next->next);
    EXPECT_EQ(chain->razRule, achare);
    EXPECT_NE(chain->buffer, nullptr);
    EXPECT_EQ(chain->next->buffer, nullptr);  // one buffer per chain
    EXPECT_EQ(chain->next->razRule, nullptr);  // no pattern and no fallback pattern
    EXPECT_EQ(chain->next->next->procedure, &DummyProcedure);
    // The CA record is made for this one rule and owned by it, whereas the SY rule above points at
    // a symbol that belongs to the library.
    _Rules* ca = chain->next->next->next;
    EXPECT_TRUE(ca->PayloadOwned());
    EXPECT_EQ(ca->razRule, ca->ownedRecord.get());

    struct Payload { const char* text; const S52Symbol* expected; };
    // An unknown line style falls back to QUESMRK1 from the symbols map, just as an unknown symbol
    // does. The pattern rule above got null because its fallback is looked for among the patterns.
    const Payload payloads[] = {
        {"SY(NOSUCH01)", quesmrk}, {"SY(ACHARE)", quesmrk},  // ")" enters the eight characters
        {"SY(ACHA", quesmrk},      // a name cut by the end of the text
        {"LC(NOSUCH01)", quesmrk}, {"LC(NAVARE51)", dash},   {"AP(DIAMOND1)", pattern},
    };
    for (const Payload& p : payloads) {
        RuleChain c = CompileInstructionString(*f.lib, std::string_view(p.text));
        ASSERT_TRUE(c) << p.text;
        EXPECT_EQ(c->razRule, p.expected) << p.text;
    }
    // An unknown procedure still yields a rule, so a non-null chain does not prove that its
    // procedure can be called.
    RuleChain unknownProcedure = CompileInstructionString(*f.lib, std::string_view("CS(NOSUCH01)"));
    ASSERT_TRUE(unknownProcedure);
    EXPECT_EQ(unknownProcedure->procedure, nullptr);
}

// The result is -1 for a null record, 1 when compilation was attempted and 0 when rules already
// exist. The second call must leave the chain at the same address, so pointers into it stay valid.
TEST(LookupSelection, CompileLupRulesCompilesOnce)
{
    EmptyLibrary f;
    LUPrec* e = f.Add('R', "BOYLAT", {}, 0, L"SY(BOYLAT13);TX(OBJNAM)\x1f");
    LUPrec* none = f.Add('R', "BOYCAR", {}, 1, L"   \x1f");
    EXPECT_EQ(f.lib->CompileLUPRules(nullptr), -1);
    EXPECT_EQ(f.lib->CompileLUPRules(e), 1);
    const _Rules* first = e->rules.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(f.lib->CompileLUPRules(e), 0);
    EXPECT_EQ(e->rules.get(), first);
    EXPECT_EQ(f.lib->CompileLUPRules(none), 1);  // nothing compiled: tried again next time
    EXPECT_EQ(none->rules, nullptr);
    EXPECT_EQ(f.lib->CompileLUPRules(none), 1);
}

// The plain reading of the selection: every entry of the table scanned.
const LUPrec* ScanAll(const std::vector<LUPrec*>& entries, const std::string& cls, const S57Obj& obj)
{
    // Keeps the table's order, on which both the first full match and the final fallback depend.
    std::vector<const LUPrec*> candidates;
    for (const LUPrec* e : entries)
        if (cls == e->className.data())
            candidates.push_back(e);
    if (candidates.empty())
        return nullptr;
    if (obj.attr_count > 0)
        for (const LUPrec* e : candidates) {
            // Without this skip a record with no conditions would count as a full match, because
            // the flag below starts out true.
            if (e->ATTC.empty())
                continue;
            bool all = true;
            for (const std::string& c : e->ATTC)
                all = all && AttributeConditionMet(c, obj);
            if (all)
                return e;
        }
    for (const LUPrec* e : candidates)
        if (e->ATTC.empty())
            return e;
    return candidates.front();
}

TEST(LookupSelection, RandomObjectsOverTheGeneratedLibraryAgreeWithAPlainScan)
{
    S52plib lib(CORVANE_SOURCE_DIR "/Data/Enc/S52RAZDS.RLE", false);
    ASSERT_TRUE(lib.loaded);
    // The fixed seed gives the same 400 objects for each kind on every run, so a failure can be
    // repeated.
    std::mt19937 random(50);
    for (int kind : {'L', 'R', 'S', 'N', 'O'}) {
        const std::vector<LUPrec*>& entries = *lib.GetLUPArray(kind);
        ASSERT_FALSE(entries.empty());
        for (int i = 0; i < 400; ++i) {
            const LUPrec* pick = entries[random() % entries.size()];
            const std::string cls = pick->className.data();
            S57Obj obj;
            obj.class_acronym = cls;
            // Attributes from the picked entry's conditions, some values changed.
            for (const std::string& c : pick->ATTC) {
                // Leaves out conditions with no value part and about a quarter of the rest, so
                // that some objects miss attributes their record asks for.
                if (c.size() < 7 || random() % 4 == 0)
                    continue;
                const std::string name = c.substr(0, 6), value = c.substr(6);
                const bool change = random() % 3 == 0;
                // Values with a comma must become lists; a single value becomes a list or a plain
                // integer at random, which exercises both value types.
                if (value.find(',') != std::string::npos || random() % 2) {
                    std::vector<int32_t> list;
                    // For "3,4" this reads 3 at position 0, finds the comma at 1 and reads 4 at
                    // position 2. The break is needed because a failed search plus one wraps to 0
                    // and would start the text again. A value that is not a number reads as 0.
                    for (std::size_t at = 0; at < value.size(); at = value.find(',', at) + 1) {
                        list.push_back(std::atoi(value.c_str() + at) + (change ? 1 : 0));
                        if (value.find(',', at) == std::string::npos)
                            break;
                    }
                    obj.AddAttribute(name, IntegerList(list));
                } else {
                    obj.AddAttribute(name, _S57attVal::Integer(std::atoi(value.c_str()) + (change ? 1 : 0)));
                }
            }
            EXPECT_EQ(lib.FindLUP(kind, cls.c_str(), obj), ScanAll(entries, cls, obj)) << cls;
            LUPrec* found = lib.FindLUP(kind, cls.c_str(), obj);
            // The class was taken from an entry of this very table, so the fallback has at least
            // one candidate.
            ASSERT_NE(found, nullptr);
            // Zero is allowed because the same record may be found, and thus already compiled, in
            // an earlier round.
            EXPECT_GE(lib.CompileLUPRules(found), 0);
            if (found->INST && found->INST->size() > 1) {
                EXPECT_NE(found->rules, nullptr) << cls;
            }
        }
    }
}

} // namespace
