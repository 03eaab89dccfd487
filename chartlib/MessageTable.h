#pragma once
// The library's message texts by key; a message file puts other texts in place.
#include <map>
#include <string>

class CTranslater {
public:
    static CTranslater& Instance();
    // The key's text, the key itself when none.
    std::string Get(const std::string& key);
    // 1 when at least one line was stored.
    int LoadFile(const std::string& path);
    // A line without its line end: "key:text"; 1 when stored.
    int ParseLine(const std::string& line);
    void LoadDefaults();

private:
    CTranslater() { LoadDefaults(); }
    std::map<std::string, std::string> texts_;
};
