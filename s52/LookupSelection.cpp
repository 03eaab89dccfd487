/*
 * Picks the look-up entry that fits an object and turns instruction texts into chains of rules.
 * FindLUP narrows a table to the entries of one class and tests their conditions with
 * AttributeConditionMet, which decodes the stored attribute bytes by value type. CompileLUPRules
 * then compiles the chosen entry's text once and keeps the chain in the entry.
 * CompileInstructionString makes one rule per instruction, and ResolvePayload links each to its
 * symbol, line style, pattern or procedure. S52LookupSource passes calls on to the library.
 */
#include "s52/LookupSelection.h"

#include "core/LittleEndian.h"
#include "core/TextConversions.h"
#include "s52/S52plib.h"
#include "vector/S57Obj.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

bool IsTableKind(int32_t kind)
{
    return kind == 'L' || kind == 'R' || kind == 'S' || kind == 'N' || kind == 'O';
}

// The decimal integer at the start of `text`; false when there is none.
bool LeadingInteger(std::string_view text, std::size_t& pos, long long& value)
{
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    // std::from_chars accepts a minus sign but no plus, so the plus is stepped over here. pos
    // moves only on success; a number too large for long long counts as none.
    if (begin < end && *begin == '+')
        ++begin;
    const auto [at, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc())
        return false;
    pos = std::size_t(at - text.data());
    return true;
}

// Integer lists hold their elements as packed little-endian int32 values.
bool IntegerListMet(std::string_view v, const _S57attVal& value)
{
    // The wanted numbers have to match the start of the stored list, in order. "3,4" is met by
    // 3,4,1 but not by 4,3 or by 3 alone. Extra stored elements do no harm, and a condition
    // without any number is not met.
    const std::size_t elements = value.value.size() / 4;
    LittleEndianReader reader(value.value);
    std::size_t pos = 0, read = 0;
    while (pos < v.size()) {
        long long wanted = 0;
        if (!LeadingInteger(v, pos, wanted))
            break;
        if (read >= elements)
            return false;
        int32_t element = 0;
        reader.Get(element);
        if (element != wanted)
            return false;
        ++read;
        if (pos >= v.size() || v[pos] != ',')
            break;
        ++pos;
    }
    return read > 0;
}

} // namespace

bool AttributeConditionMet(std::string_view c, const S57Obj& obj)
{
    // A condition is a six-character attribute name followed by the wanted value. One that is too
    // short, names an unknown attribute or names one the object has no value for is not met.
    if (c.size() < 6)
        return false;
    const int index = obj.GetAttributeIndex(c.substr(0, 6));
    if (index < 0 || std::size_t(index) >= obj.attr_values.size() || !obj.attr_values[std::size_t(index)])
        return false;
    const _S57attVal& value = *obj.attr_values[std::size_t(index)];
    const std::string_view v = c.substr(6);
    // A blank in place of a value asks only that the attribute be present, whatever it holds.
    if (!v.empty() && v[0] == ' ')
        return true;
    if (!v.empty() && v[0] == '?')
        return false;
    LittleEndianReader reader(value.value);
    switch (value.valType) {
    case 0: {
        std::size_t pos = 0;
        long long wanted = 0;
        int32_t have = 0;
        reader.Get(have);
        // The size test comes first, so that `have` counts only when the value really holds four
        // bytes.
        return value.value.size() >= 4 && LeadingInteger(v, pos, wanted) && wanted == have;
    }
    case 1:
        return IntegerListMet(v, value);
    case 2: {
        const std::string text(v);
        char* end = nullptr;
        // The wanted number is rounded to float and compared exactly. 5.5 is the same in both
        // precisions; 0.1 matches only a stored value with the same rounding.
        const double wanted = double(float(std::strtod(text.c_str(), &end)));
        if (end == text.c_str() || value.value.size() < 8)
            return false;
        double have = 0.0;
        reader.Get(have);
        return have == wanted;
    }
    case 4: {
        const char* s = reinterpret_cast<const char*>(value.value.data());
        // The stored text may lack a terminator, so strnlen stops at the first zero byte or at the
        // end of the value. The whole text has to match, not just its start.
        return std::string_view(s, strnlen(s, value.value.size())) == v;
    }
    default:
        return false;
    }
}

LUPrec* S52plib::FindLUP(int32_t kind, const char* className, const S57Obj& obj)
{
    if (!IsTableKind(kind) || !className)
        return nullptr;
    const auto table = lupTables.find(kind);
    if (table == lupTables.end())
        return nullptr;
    const std::vector<LUPrec*>& entries = table->second.entries;
    const auto [first, count] = table->second.FindClassRange(className);
    if (count <= 0 || first < 0 || std::size_t(first) >= entries.size())
        return nullptr;
    const std::size_t begin = std::size_t(first);
    const std::size_t end = std::min(entries.size(), begin + std::size_t(count));
    // Table order decides: the first entry whose conditions are all met wins. Entries without
    // conditions are passed over here, since all_of would accept them at once and hide more
    // specific entries behind them.
    if (obj.attr_count > 0) {
        for (std::size_t i = begin; i < end; ++i) {
            const LUPrec* e = entries[i];
            if (e->ATTC.empty())
                continue;
            if (std::all_of(e->ATTC.begin(), e->ATTC.end(),
                            [&](const std::string& c) { return AttributeConditionMet(c, obj); }))
                return entries[i];
        }
    }
    for (std::size_t i = begin; i < end; ++i)
        if (entries[i]->ATTC.empty())
            return entries[i];
    // No entry fits and none is unconditional, so the class's first one serves. The range check
    // above guarantees that it exists.
    return entries[begin];
}

int S52plib::CompileLUPRules(LUPrec* lup, const S57Obj*)
{
    if (!lup)
        return -1;
    // An entry is compiled once and reused. The result is -1 for no entry, 0 for nothing to do and
    // 1 when the compiler ran, even if the text held no known instruction and the chain is null.
    if (lup->rules || !lup->INST)
        return 0;
    lup->rules = CompileInstructionString(*this, std::wstring_view(*lup->INST));
    return 1;
}

namespace {

struct InstructionCode {
    char letters[3];
    RuleKind kind;
};
constexpr InstructionCode InstructionCodes[] = {
    {"CA", RuleKind::CA}, {"MP", RuleKind::MP}, {"TX", RuleKind::TX}, {"TE", RuleKind::TE}, {"SY", RuleKind::SY},
    {"LS", RuleKind::LS}, {"LC", RuleKind::LC}, {"AC", RuleKind::AC}, {"AP", RuleKind::AP}, {"CS", RuleKind::CS},
};

template <class Map>
auto Find(const Map& map, const std::wstring& key) -> typename Map::mapped_type
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

void ResolvePayload(S52plib& lib, _Rules& rule, const char* textEnd)
{
    // The name is the argument's first eight characters, never past the text.
    const std::size_t length = std::min<std::size_t>(8, std::size_t(textEnd - rule.argument));
    const std::wstring name = SymbolKeyFromName(rule.argument, length);
    switch (rule.kind) {
    case RuleKind::SY:
        rule.razRule = Find(lib.symbols, name);
        if (!rule.razRule)
            rule.razRule = Find(lib.symbols, L"QUESMRK1");
        break;
    case RuleKind::LC:
        rule.razRule = Find(lib.lineStyles, name);
        // An unknown line style falls back to a symbol, so the record of an LC rule need not be a
        // line style.
        if (!rule.razRule)
            rule.razRule = Find(lib.symbols, L"QUESMRK1");
        break;
    case RuleKind::AP:
        rule.razRule = Find(lib.patterns, name);
        if (!rule.razRule)
            rule.razRule = Find(lib.patterns, L"QUESMRK1V");
        break;
    case RuleKind::CS: {
        auto it = lib.ConditionalSymbology.find(WideToUtf8(name));
        if (it == lib.ConditionalSymbology.end())
            it = lib.ConditionalSymbology.find("QUESMRK1");
        rule.procedure = it == lib.ConditionalSymbology.end() ? nullptr : it->second;
        break;
    }
    case RuleKind::CA:
        // A CA rule owns its blank record, while the other kinds point at records that belong to
        // the library's maps.
        rule.ownedRecord = std::make_unique<Rule>();
        rule.razRule = rule.ownedRecord.get();
        break;
    default:
        break;
    }
}

} // namespace

RuleChain CompileInstructionString(S52plib& lib, std::string_view utf8)
{
    if (utf8.empty())
        return {};
    RuleChain first(new _Rules);
    // The first rule owns the text and each rule's argument points into it, so the arguments are
    // valid only as long as the first rule lives. Holding the string by pointer keeps its address
    // fixed when the chain is moved.
    first->buffer = std::make_unique<std::string>(utf8);
    const char* text = first->buffer->c_str();
    const std::size_t n = first->buffer->size();
    const char* textEnd = text + n;

    _Rules* current = first.get();
    _Rules* previous = nullptr;
    for (std::size_t pos = 0; pos < n; ++pos) {
        // A new rule is added only once the current one has been filled. Characters that start no
        // instruction, such as a leading ';', are passed one at a time while the same blank rule
        // waits.
        if (current->kind != RuleKind::None) {
            current->next = new _Rules;
            previous = current;
            current = current->next;
        }
        if (pos + 1 >= n)
            continue;
        for (const InstructionCode& code : InstructionCodes) {
            if (text[pos] != code.letters[0] || text[pos + 1] != code.letters[1])
                continue;
            current->kind = code.kind;
            // Skips the two letters and the bracket, but not beyond the end of the text. The
            // argument is not cut at its closing bracket: in "SY(BOYLAT13);TX(..." it runs on from
            // BOYLAT13 to the end of the buffer.
            current->argument = text + std::min(pos + 3, n);
            ResolvePayload(lib, *current, textEnd);
            while (pos < n && text[pos] != ';' && text[pos] != '\x1f')
                ++pos;
            break;
        }
    }
    if (first->kind == RuleKind::None)
        return {};
    // Characters after the last instruction may have left a blank rule at the end. It is unlinked
    // before it is deleted, or the numbering below would walk into freed memory.
    if (current->kind == RuleKind::None && previous) {
        previous->next = nullptr;
        delete current;
    }
    int32_t sequence = 0;
    for (_Rules* r = first.get(); r; r = r->next)
        r->sequence = sequence++;
    return first;
}

RuleChain CompileInstructionString(S52plib& lib, std::wstring_view text)
{
    // The converted temporary lives until the call returns, and the callee copies the text into
    // its own buffer.
    return CompileInstructionString(lib, std::string_view(WideToUtf8(text)));
}

LUPrec* S52LookupSource::FindLUP(int kind, const S57Obj& nameObj, const S57Obj& attrObj, bool)
{
    // The class name comes from one object and the attributes from the other, so the two may
    // differ.
    return lib_.FindLUP(kind, nameObj.class_acronym.c_str(), attrObj);
}

int S52LookupSource::CompileLUPRules(LUPrec* lup, S57Obj& obj) { return lib_.CompileLUPRules(lup, &obj); }

LookupTraits S52LookupSource::Traits(const LUPrec& lup) const
{
    return {lup.DISC, lup.displayPriority, lup.tableKind};
}

int S52LookupSource::SymbolStyle() const { return lib_.SymbolStyle; }
int S52LookupSource::BoundaryStyle() const { return lib_.BoundaryStyle; }
bool S52LookupSource::Loaded() const { return lib_.loaded; }
uint32_t S52LookupSource::StateHash() const { return lib_.StateHash; }
void S52LookupSource::SetColourScheme(const std::wstring& name) { lib_.SetColourScheme(name); }
bool S52LookupSource::RenderCheckRect(ObjRazRules& rules, const ChartViewPort& vp)
{
    return lib_.IsDrawnInRect(&rules, vp);
}
