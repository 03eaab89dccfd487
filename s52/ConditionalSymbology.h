#pragma once
// The conditional symbology procedures: by name, each turns one object's
// attributes and the mariner parameters into an instruction text (UTF-8,
// instructions separated by ";" and ended by the unit separator, code 31)
// that the rule compiler reads like a look-up's own instructions. An empty
// text is no instruction (the stubs and null rows).
#include "s52/S52Rules.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class S52plib;
class S57Obj;
struct ObjRazRules;

inline constexpr char UnitSeparator = '\x1f';
// The depth that stands for "unknown" in the danger procedures.
inline constexpr double UnknownDepth = 1000000.0;

struct ConditionalSymbologyRow {
    const char* name;  // eight characters
    ConditionalProcedure procedure;
};

// In the library's order, ended by the row "########" without a procedure.
extern const ConditionalSymbologyRow ConditionalSymbologyTable[29];

// Registers every row's procedure under its name (a repeated name once).
void RegisterConditionalProcedures(std::map<std::string, ConditionalProcedure>& registry);

// Up to 31 values of a list text such as "1,3", each kept as its low byte,
// then a 0; returns how many were read. Null gives an empty list.
using AttributeList = std::array<uint8_t, 32>;
int ParseAttributeList(const char* text, AttributeList& list);
// The list of an attribute's text, empty when the object lacks it; with
// `maxCharacters` the text is cut to that many characters first.
struct ParsedList {
    AttributeList values{};
    int count = 0;
    bool ContainsAny(std::initializer_list<int> set) const;
    bool Contains(int value) const { return ContainsAny({value}); }
};
ParsedList ReadAttributeList(const S57Obj& obj, std::string_view acronym, std::size_t maxCharacters = 0);

// At most `maxCharacters` UTF-8 characters of a text, never a part of one.
std::string Utf8Prefix(std::string_view text, std::size_t maxCharacters);

// The procedures of the table.
std::string DATCVR01(S52plib& lib, ObjRazRules& rules);
std::string DEPARE01(S52plib& lib, ObjRazRules& rules);
std::string DEPCNT02(S52plib& lib, ObjRazRules& rules);
std::string LIGHTS05(S52plib& lib, ObjRazRules& rules);
std::string OBSTRN04(S52plib& lib, ObjRazRules& rules);
std::string QUAPOS01(S52plib& lib, ObjRazRules& rules);
std::string QUALIN01(S52plib& lib, ObjRazRules& rules);
std::string QUAPNT01(S52plib& lib, ObjRazRules& rules);
std::string SLCONS03(S52plib& lib, ObjRazRules& rules);
std::string RESARE02(S52plib& lib, ObjRazRules& rules);
std::string RESTRN01(S52plib& lib, ObjRazRules& rules);
std::string SOUNDG02(S52plib& lib, ObjRazRules& rules);
std::string SOUNDG03(S52plib& lib, ObjRazRules& rules);
std::string TOPMAR01(S52plib& lib, ObjRazRules& rules);
std::string WRECKS02(S52plib& lib, ObjRazRules& rules);
std::string SYMINS01(S52plib& lib, ObjRazRules& rules);
std::string NullProcedure(S52plib& lib, ObjRazRules& rules);

// Builders the procedures share. The first three end with a unit separator.
std::string SNDFRM02(const S57Obj& obj, double depth);
std::string PointQualitySymbol(const S57Obj& obj);
std::string LineQualityStyle(const S57Obj& obj);
std::string UnderwaterHazardSymbol(S57Obj& obj, double depth);
std::optional<std::string> RestrictionSymbol(const S57Obj& obj);
std::string AllRoundLightSymbol(const ParsedList& colours, bool major, double valnmr);
std::string LightDescriptionText(const S57Obj& obj);
