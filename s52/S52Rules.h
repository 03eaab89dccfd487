#pragma once
// Compiled instruction chains: one `_Rules` per drawing instruction of a
// look-up's instruction text, in text order, all pointing into one UTF-8
// copy of that text held by the first rule.
#include "s52/S52Records.h"

#include <cstdint>
#include <memory>
#include <string>

class S52plib;
struct ObjRazRules;

// The symbol-definition layout: the payload of SY, LC, AP and CA rules.
using Rule = S52Symbol;

enum class RuleKind : int32_t {
    None = 0,
    TX = 1,  // text
    TE = 2,  // formatted text
    SY = 3,  // point symbol
    LS = 4,  // simple line
    LC = 5,  // complex line
    AC = 6,  // area colour
    AP = 7,  // area pattern
    CS = 8,  // conditional symbology
    MP = 9,  // soundings
    CA = 10, // light sector arc
};

// A conditional-symbology procedure: the instruction text it makes for the
// object (UTF-8), empty for none.
using ConditionalProcedure = std::string (*)(S52plib& lib, ObjRazRules& rules);

struct _Rules {
    RuleKind kind = RuleKind::None;
    // Just after "XX(" inside the chain's buffer; runs to the buffer's end.
    const char* argument = nullptr;
    // SY the symbol, LC the line style (or the fallback symbol), AP the
    // pattern, CA the rule's own record.
    Rule* razRule = nullptr;
    ConditionalProcedure procedure = nullptr;  // CS; null when unknown
    std::unique_ptr<std::string> buffer;       // first rule of a chain only
    int32_t sequence = 0;                      // position in the chain, from 0
    std::unique_ptr<Rule> ownedRecord;         // CA: razRule points here
    _Rules* next = nullptr;                    // owned: the rest of the chain

    _Rules() = default;
    _Rules(const _Rules&) = delete;
    _Rules& operator=(const _Rules&) = delete;
    ~_Rules();  // frees the rest of the chain too

    bool PayloadOwned() const { return ownedRecord != nullptr; }
    // The argument up to its closing parenthesis, ";" or 0x1F.
    std::string_view ArgumentText() const;
};

inline void FreeRuleChain(_Rules* chain) { delete chain; }
