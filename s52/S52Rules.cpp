/*
 * Frees a rule chain in a loop from its first rule, and trims a rule's argument at its closing
 * character.
 */
#include "s52/S52Rules.h"

#include <cstring>

_Rules::~_Rules()
{
    // Iterative, so a long chain does not recurse.
    _Rules* rest = next;
    next = nullptr;
    while (rest) {
        _Rules* after = rest->next;
        // Left linked, the rule's destructor would free `after` as well.
        rest->next = nullptr;
        delete rest;
        rest = after;
    }
}

std::string_view _Rules::ArgumentText() const
{
    if (!argument)
        return {};
    const std::size_t n = std::strcspn(argument, ");\x1f");
    return {argument, n};
}
