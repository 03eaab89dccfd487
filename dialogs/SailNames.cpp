/*
 * Vets a sail name before it becomes a column heading, and adds the sail only when no
 * configuration in the set has that exact name.
 */
#include "dialogs/SailNames.h"

#include "routing/SailSet.h"

bool AcceptableSailName(const std::wstring& name)
{
    return !name.empty() && name.find_first_of(L"\t\r\n") == std::wstring::npos;
}

bool AddSailNamed(SailSet& set, const std::wstring& name)
{
    if (!AcceptableSailName(name))
        return false;
    for (const SailConfig& sail : set.configs)
        if (sail.name == name)
            return false;
    set.AddSail(name);
    return true;
}
