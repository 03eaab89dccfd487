#pragma once
// Picking an object's look-up entry and compiling instruction texts into
// rule chains.
#include "s52/S52Rules.h"

#include <string_view>

class S52plib;
class S57Obj;

// The chain of an instruction text (UTF-8 or wide); null when it holds no
// known instruction.
RuleChain CompileInstructionString(S52plib& lib, std::string_view utf8);
RuleChain CompileInstructionString(S52plib& lib, std::wstring_view text);

// Whether the object meets one attribute condition of a look-up entry
// ("CATLAM1", "COLOUR3,4", "DRVAL1 ", ...).
bool AttributeConditionMet(std::string_view condition, const S57Obj& obj);
