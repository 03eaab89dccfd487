#pragma once
// The settings file's text: "[Params\a\b]" section lines naming a key path,
// "name=value" lines below them with '\' escapes, other lines kept as they
// are. Key paths and names compare without letter case.
#include <functional>
#include <string>
#include <vector>

struct ParamLine {
    std::string name; // empty for a line kept as it is
    std::string value;
    std::string raw;
};

struct ParamSection {
    std::string key;
    std::vector<ParamLine> lines;
};

using ParamSections = std::vector<ParamSection>;

std::string EscapeParamText(const std::string& text);
std::string UnescapeParamText(const std::string& text);

// Empty for a missing or unreadable file.
ParamSections ReadParamsFile(const std::string& path);
// Runs `change` on the file's sections under the file's lock and writes them
// back (temporary file, then rename) when it returns non-zero; the result is
// 0 when the file could not be written.
int ChangeParamsFile(const std::string& path, const std::function<int(ParamSections&)>& change);

// A setting name split into its key path below the root ("Params\a\b")
// and its value name.
struct ParamName {
    std::string key;
    std::string value;
};
ParamName SplitParamName(const std::string& name);
// The root, or the key `path` below it; the root's Trash key the same way.
std::string ParamKeyPath(const std::string& path);
std::string ParamTrashPath(const std::string& path);
// Key paths and value names a file line can hold.
bool ValidParamName(const ParamName& name);

bool SameParamName(const std::string& a, const std::string& b);
// Whether `name` starts with `prefix`, without letter case.
bool ParamNameHasPrefix(const std::string& name, const std::string& prefix);
// The part of `key` after `parent` when `key` is `parent` or a key below it
// ("" or "\x\y"); false otherwise.
bool KeyBelow(const std::string& key, const std::string& parent, std::string* rest = nullptr);
bool KeyExists(const ParamSections& sections, const std::string& key);

const ParamLine* FindParam(const ParamSections& sections, const std::string& key, const std::string& name);
void SetParam(ParamSections& sections, const std::string& key, const std::string& name, const std::string& value);
bool EraseParam(ParamSections& sections, const std::string& key, const std::string& name);
// Adds an empty section for a key that has none.
void CreateKey(ParamSections& sections, const std::string& key);
