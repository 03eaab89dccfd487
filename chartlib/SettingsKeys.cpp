// Deletion into Trash, key copies and moves, prefix deletion and listings
// over the settings files.
#include "chartlib/SettingsFile.h"
#include "chartlib/SettingsStore.h"

#include <algorithm>

namespace {

// The sub-key path of a setting name: the text before its last '\'.
std::string SubkeyPath(const std::string& name)
{
    // "a\b\c" gives "a\b". A name without '\' gives "", which ParamTrashPath turns into the Trash
    // key itself.
    const std::size_t slash = name.rfind('\\');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// Copies every value of `from` and the keys below it to `to`, replacing
// values of the same name.
void CopyTree(ParamSections& sections, const std::string& from, const std::string& to)
{
    // The target gets its own section even when the source exists only through deeper ones.
    CreateKey(sections, to);
    // The loop runs over a copy because CreateKey and SetParam can grow `sections`, which would
    // invalidate the iteration and feed new keys back into it.
    const ParamSections source = sections;
    for (const ParamSection& s : source) {
        std::string rest;
        if (!KeyBelow(s.key, from, &rest))
            continue;
        // `rest` carries the place below `from`: copying "Params\a" to "Params\Trash\a" puts
        // "Params\a\b" into "Params\Trash\a\b".
        CreateKey(sections, to + rest);
        // Only settings are copied; comments and other kept lines are not.
        for (const ParamLine& l : s.lines)
            if (!l.name.empty())
                SetParam(sections, to + rest, l.name, l.value);
    }
}

void EraseTree(ParamSections& sections, const std::string& key)
{
    // Whole sections go, with the kept lines in them.
    std::erase_if(sections, [&](const ParamSection& s) { return KeyBelow(s.key, key); });
}

// The key `name` (a sub-key path) deleted, first copied into Trash when
// `keep`; 0 when there is no such key.
int DeleteKey(ParamSections& sections, const std::string& name, bool keep)
{
    const std::string key = ParamKeyPath(name);
    // An empty name would mean the root, and deleting that would take every setting with it.
    if (name.empty() || !KeyExists(sections, key))
        return 0;
    // The copy has to come before the erase. It merges into what Trash already holds for this key,
    // replacing values of the same name.
    if (keep)
        CopyTree(sections, key, ParamTrashPath(name));
    EraseTree(sections, key);
    return 1;
}

int CopyKey(ParamSections& sections, const std::string& from, const std::string& to, bool failIfExists, bool replace)
{
    const std::string source = ParamKeyPath(from), target = ParamKeyPath(to);
    if (!KeyExists(sections, source))
        return 0;
    // With neither flag set, an existing target falls through to CopyTree and is merged into.
    if (KeyExists(sections, target)) {
        if (failIfExists)
            return 0;
        // Replacing deletes the target first, which would take the source along when it is the
        // target or lies below it, as in copying "a\b" to "a".
        if (replace && KeyBelow(source, target))
            return 0;
        if (replace)
            DeleteKey(sections, to, true);
    }
    // A copy into the source's own tree copies the tree as it was before.
    CopyTree(sections, source, target);
    return 1;
}

int DeleteByPrefix(ParamSections& sections, const std::string& key, const std::string& prefix,
                   const std::string& trash)
{
    // Only a missing key fails; an existing key in which nothing matches still gives 1.
    if (!KeyExists(sections, key))
        return 0;
    // The lines are gathered first and put into Trash after the loop, because SetParam may add a
    // section and so move the elements being iterated.
    std::vector<ParamLine> deleted;
    for (ParamSection& s : sections)
        if (SameParamName(s.key, key))
            std::erase_if(s.lines, [&](const ParamLine& l) {
                // An empty prefix, from a name ending in '\', matches every value of the key. Keys
                // below it are not touched.
                const bool match = !l.name.empty() && ParamNameHasPrefix(l.name, prefix);
                if (match)
                    deleted.push_back(l);
                return match;
            });
    // File order is kept, so the last of several duplicates is the one that stays in Trash.
    for (const ParamLine& l : deleted)
        SetParam(sections, trash, l.name, l.value);
    return 1;
}

// Counts the values of one key that `visit` takes.
template <class Visit>
int VisitValues(const std::string& file, const std::string& key, Visit visit)
{
    int count = 0;
    // Reads without the lock: writers replace the file by rename, so a whole old or new file is
    // seen.
    for (const ParamSection& s : ReadParamsFile(file))
        if (SameParamName(s.key, key))
            for (const ParamLine& l : s.lines)
                if (!l.name.empty() && visit(l))
                    ++count;
    return count;
}

int ListSubkeys(const std::string& file, const std::string& path, std::vector<std::string>& names)
{
    const std::string key = ParamKeyPath(path);
    std::vector<std::string> found;
    for (const ParamSection& s : ReadParamsFile(file)) {
        std::string rest;
        // An empty `rest` is the key itself, not a sub-key.
        if (!KeyBelow(s.key, key, &rest) || rest.empty())
            continue;
        // Takes the first part of `rest`: for "\x\y" the second '\' is at 2, giving one character,
        // "x". For "\x" find returns npos and substr stops at the end.
        const std::string child = rest.substr(1, rest.find('\\', 1) - 1);
        // Many sections can share a child, so each is listed once, in the spelling met first.
        // Names already in the caller's list are not compared.
        if (std::none_of(found.begin(), found.end(), [&](const std::string& f) { return SameParamName(f, child); }))
            found.push_back(child);
    }
    names.insert(names.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

int ListValues(const std::string& file, const std::string& path, std::vector<std::string>& names)
{
    return VisitValues(file, ParamKeyPath(path), [&](const ParamLine& l) {
        names.push_back(l.name);
        return true;
    });
}

int ReadPairs(const std::string& file, const std::string& path, std::map<std::string, std::string>& pairs)
{
    return VisitValues(file, ParamKeyPath(path), [&](const ParamLine& l) {
        // A later duplicate overwrites an earlier one, as in FindParam. The map itself tells
        // letter case apart, so "A" and "a" become two entries.
        pairs[l.name] = l.value;
        return true;
    });
}

int ListByPrefix(const std::string& file, const std::string& name, std::vector<std::string>& names)
{
    const ParamName n = SplitParamName(name);
    return VisitValues(file, n.key, [&](const ParamLine& l) {
        if (!ParamNameHasPrefix(l.name, n.value))
            return false;
        names.push_back(l.name);
        return true;
    });
}

} // namespace

int DeleteParam(const std::string& name)
{
    const ParamName n = SplitParamName(name);
    return ChangeParamsFile(UserParamsFile(), [&](ParamSections& sections) {
        const ParamLine* line = FindParam(sections, n.key, n.value);
        if (!line)
            return 0;
        // Copied out because `line` points into the lines that EraseParam is about to remove.
        const std::string value = line->value;
        EraseParam(sections, n.key, n.value);
        // Deleting "a\b" puts the value b into "Params\Trash\a".
        SetParam(sections, ParamTrashPath(SubkeyPath(name)), n.value, value);
        return 1;
    });
}

int DeleteMachineParam(const std::string&)
{
    return 0;
}

int DeleteParamKey(const std::string& name, bool keepInTrash)
{
    // Trash copy and deletion are one change, so they reach the disk together or not at all.
    return ChangeParamsFile(UserParamsFile(),
                            [&](ParamSections& sections) { return DeleteKey(sections, name, keepInTrash); });
}

int CopyParamKey(const std::string& from, const std::string& to, bool failIfExists, bool replace)
{
    return ChangeParamsFile(UserParamsFile(), [&](ParamSections& sections) {
        return CopyKey(sections, from, to, failIfExists, replace);
    });
}

int MoveParamKey(const std::string& from, const std::string& to, bool failIfExists, bool replace)
{
    // A target at or below the source would be erased with it after the copy. An empty `from` is
    // refused too, as every key lies at or below the root.
    if (KeyBelow(ParamKeyPath(to), ParamKeyPath(from)))
        return 0;
    return ChangeParamsFile(UserParamsFile(), [&](ParamSections& sections) {
        if (!CopyKey(sections, from, to, failIfExists, replace))
            return 0;
        // The source goes only after a successful copy; a refused copy leaves the file unwritten.
        EraseTree(sections, ParamKeyPath(from));
        return 1;
    });
}

int DeleteParamsByPrefix(const std::string& name, bool inUser, bool inMachine)
{
    const ParamName n = SplitParamName(name);
    int result = 1;
    if (inUser)
        result &= ChangeParamsFile(UserParamsFile(), [&](ParamSections& sections) {
            return DeleteByPrefix(sections, n.key, n.value, ParamTrashPath(SubkeyPath(name)));
        });
    // Asking for the machine store makes the result 0 even when the user values have been deleted.
    if (inMachine)
        result = 0;
    return result;
}

void EmptyParamTrash()
{
    // Gives 0 when there is no Trash key, and the file is then not rewritten.
    ChangeParamsFile(UserParamsFile(), [](ParamSections& sections) { return DeleteKey(sections, "Trash", false); });
}

int ListParamSubkeys(const std::string& key, std::vector<std::string>& names)
{
    // An empty `key` lists the root's children, Trash among them when it exists.
    return ListSubkeys(UserParamsFile(), key, names);
}

int ListMachineParamSubkeys(const std::string& key, std::vector<std::string>& names)
{
    // Without a machine file the path is empty, which reads as no sections and gives 0.
    return ListSubkeys(MachineParamsFile(), key, names);
}

int ListParamTextValues(const std::string& key, std::vector<std::string>& names)
{
    return ListValues(UserParamsFile(), key, names);
}

int ListMachineParamTextValues(const std::string& key, std::vector<std::string>& names)
{
    return ListValues(MachineParamsFile(), key, names);
}

int ReadParamPairs(const std::string& key, std::map<std::string, std::string>& pairs)
{
    return ReadPairs(UserParamsFile(), key, pairs);
}

int ReadMachineParamPairs(const std::string& key, std::map<std::string, std::string>& pairs)
{
    return ReadPairs(MachineParamsFile(), key, pairs);
}

int ListParamsByPrefix(const std::string& name, std::vector<std::string>& names)
{
    // The last part of `name` is the prefix; "a\co" lists the values of key a that start with
    // "co".
    return ListByPrefix(UserParamsFile(), name, names);
}

int ListMachineParamsByPrefix(const std::string& name, std::vector<std::string>& names)
{
    return ListByPrefix(MachineParamsFile(), name, names);
}
