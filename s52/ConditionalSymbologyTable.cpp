/*
 * Ties procedure names to the functions that build instruction texts, and parses the attribute
 * lists those functions test. Registration walks the constant table once and copies its rows into
 * the caller's map. A name that draws nothing still has a function, which returns an empty text
 * either silently or after printing a message. For lists, the attribute text is first cut if a
 * limit is given, then parsed into bytes, and the result is queried by value.
 */
#include "s52/ConditionalSymbology.h"

#include "s52/S52Records.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"

#include <algorithm>
#include <cstdio>

namespace {

// Shared body of the stubs below: it reports the procedure and the look-up's class, then returns
// an empty text. A null look-up prints an empty class name.
std::string NoProcedure(const char* name, const ObjRazRules& rules)
{
    const char* acronym = rules.LUP ? rules.LUP->className.data() : "";
    std::printf("s52csny : %s ERROR no conditional symbology for: %s\n", name, acronym);
    std::fflush(stdout);
    return {};
}

std::string CLRLIN01(S52plib&, ObjRazRules& rules) { return NoProcedure("CLRLIN01", rules); }
std::string DEPVAL01(S52plib&, ObjRazRules& rules) { return NoProcedure("DEPVAL01", rules); }
std::string LEGLIN02(S52plib&, ObjRazRules& rules) { return NoProcedure("LEGLIN02", rules); }
std::string LITDSN01(S52plib&, ObjRazRules& rules) { return NoProcedure("LITDSN01", rules); }
std::string OWNSHP02(S52plib&, ObjRazRules& rules) { return NoProcedure("OWNSHP02", rules); }
std::string PASTRK01(S52plib&, ObjRazRules& rules) { return NoProcedure("PASTRK01", rules); }

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// The rows without drawing use NullProcedure, not a null pointer, because a null pointer ends the
// walk in RegisterConditionalProcedures. DEPARE02 is a second name for DEPARE01.
const ConditionalSymbologyRow ConditionalSymbologyTable[29] = {
    {"CLRLIN01", CLRLIN01},     {"DATCVR01", DATCVR01},      {"DATCVR01", DATCVR01}, {"DEPARE01", DEPARE01},
    {"DEPARE02", DEPARE01},     {"DEPCNT02", DEPCNT02},      {"DEPVAL01", DEPVAL01}, {"LEGLIN02", LEGLIN02},
    {"LIGHTS05", LIGHTS05},     {"LITDSN01", LITDSN01},      {"OBSTRN04", OBSTRN04}, {"OWNSHP02", OWNSHP02},
    {"PASTRK01", PASTRK01},     {"QUAPOS01", QUAPOS01},      {"QUALIN01", QUALIN01}, {"QUAPNT01", QUAPNT01},
    {"SLCONS03", SLCONS03},     {"RESARE02", RESARE02},      {"RESTRN01", RESTRN01}, {"SEABED01", NullProcedure},
    {"SOUNDG02", SOUNDG02},     {"TOPMAR01", TOPMAR01},      {"UDWHAZ03", NullProcedure},
    {"VESSEL01", NullProcedure}, {"VRMEBL01", NullProcedure}, {"WRECKS02", WRECKS02}, {"SOUNDG03", SOUNDG03},
    {"SYMINS01", SYMINS01},     {"########", nullptr},
};

void RegisterConditionalProcedures(std::map<std::string, ConditionalProcedure>& registry)
{
    for (const ConditionalSymbologyRow* row = ConditionalSymbologyTable; row->procedure; ++row)
        registry[row->name] = row->procedure;
}

std::string NullProcedure(S52plib&, ObjRazRules&) { return {}; }

// Reads each number through q while p steps over the digits and one following character. "1,,3"
// gives 1, 0, 3, since an empty item counts as 0, while a trailing comma adds nothing.
int ParseAttributeList(const char* text, AttributeList& list)
{
    list.fill(0);
    int count = 0;
    if (!text) return 0;
    const char* p = text;
    while (*p) {
        // Stopping at 31 keeps the last of the 32 bytes for the closing 0.
        if (count == 31) {
            std::printf("OVERFLOW --value in list lost!!\n");
            std::fflush(stdout);
            break;
        }
        // A decimal integer as atoi reads it, saturated rather than undefined.
        const char* q = p;
        while (*q == ' ' || *q == '\t') ++q;
        bool negative = false;
        if (*q == '+' || *q == '-') negative = *q++ == '-';
        long long value = 0;
        for (; *q >= '0' && *q <= '9'; ++q)
            value = std::min(value * 10 + (*q - '0'), 1LL << 40);
        // Only the low byte survives, so 258 is stored as 2.
        list[std::size_t(count++)] = uint8_t(uint64_t(negative ? -value : value));
        while (*p >= '0' && *p <= '9') ++p;
        if (*p) ++p;
    }
    list[std::size_t(count)] = 0;
    return count;
}

bool ParsedList::ContainsAny(std::initializer_list<int> set) const
{
    // Only the values read are compared, so the closing 0 never matches a search for 0.
    for (int i = 0; i < count; ++i)
        for (int v : set)
            if (values[std::size_t(i)] == v) return true;
    return false;
}

ParsedList ReadAttributeList(const S57Obj& obj, std::string_view acronym, std::size_t maxCharacters)
{
    ParsedList list;
    const std::optional<std::string> text = obj.GetAttrString(acronym);
    if (!text) return list;
    const std::string cut = maxCharacters ? Utf8Prefix(*text, maxCharacters) : *text;
    list.count = ParseAttributeList(cut.c_str(), list.values);
    return list;
}

std::string Utf8Prefix(std::string_view text, std::size_t maxCharacters)
{
    std::size_t end = 0, characters = 0;
    while (end < text.size() && characters < maxCharacters) {
        // The lead byte is taken unconditionally, so the loop advances even on malformed text.
        // With a limit of 1, a two-byte letter is kept whole and the cut falls after byte 2.
        ++end;
        while (end < text.size() && IsContinuationByte(text[end])) ++end;
        ++characters;
    }
    return std::string(text.substr(0, end));
}
