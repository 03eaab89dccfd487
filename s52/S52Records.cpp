/*
 * Keeps look-up entries sorted so that those of one class lie side by side and can be returned as
 * a position and a count. The allocation list owns the records, while the tables hold plain
 * pointers, so a replaced entry loses its payload but stays allocated. Insert does not update
 * classIndex, so a table must be complete before its classes are queried.
 */
#include "s52/S52Records.h"

#include "s52/S52Rules.h"

#include <algorithm>
#include <cstring>

void LUPrec::FreePayload()
{
    ATTC.clear();
    INST.reset();
    rules.reset();
}

void S52Symbol::FreePayload()
{
    description.reset();
    bitmapRows.reset();
    colourRefs.clear();
    vector.clear();
    renderCacheKind = 0;
    renderCache.reset();
}

int CompareLUPrec(const LUPrec& a, const LUPrec& b)
{
    const int byName = std::strcmp(a.className.data(), b.className.data());
    if (byName != 0)
        return byName;
    // Three conditions against one give 1 - 3 = -2, so the entry with more conditions sorts first.
    if (a.ATTC.size() != b.ATTC.size())
        return int(b.ATTC.size()) - int(a.ATTC.size());
    return a.sequence - b.sequence;
}

void LUPTable::Insert(LUPrec* entry)
{
    const auto same = std::find_if(entries.begin(), entries.end(),
                                   [entry](const LUPrec* e) { return e->RCID == entry->RCID; });
    if (same != entries.end()) {
        (*same)->FreePayload();
        entries.erase(same);
    }
    const auto at = std::lower_bound(entries.begin(), entries.end(), entry,
                                     [](const LUPrec* e, const LUPrec* x) { return CompareLUPrec(*e, *x) < 0; });
    entries.insert(at, entry);
}

void RuleChainDeleter::operator()(_Rules* chain) const { FreeRuleChain(chain); }

std::pair<int, int> LUPTable::FindClassRange(const std::string& className)
{
    // (-1, 0) is stored before the search, so a class without entries is also searched for only
    // once.
    const auto [it, isNew] = classIndex.try_emplace(className, -1, 0);
    if (isNew) {
        const auto first = std::find_if(entries.begin(), entries.end(),
                                        [&](const LUPrec* e) { return className == e->className.data(); });
        if (first != entries.end()) {
            auto end = first;
            while (end != entries.end() && className == (*end)->className.data())
                ++end;
            it->second = {int(first - entries.begin()), int(end - first)};
        }
    }
    return it->second;
}

LUPrec* S52AllocationList::NewLookup()
{
    lookups.push_back(std::make_unique<LUPrec>());
    return lookups.back().get();
}

S52Symbol* S52AllocationList::NewSymbol()
{
    symbols.push_back(std::make_unique<S52Symbol>());
    return symbols.back().get();
}

std::wstring SymbolKeyFromName(const char* name, std::size_t length)
{
    std::wstring key;
    // The limit of eight is tested before the read, since a name that uses all eight characters
    // has no closing zero.
    for (std::size_t i = 0; i < length && i < 8 && name[i]; ++i)
        key.push_back(wchar_t(static_cast<unsigned char>(name[i])));
    return key;
}
