/*
 * Keeps message texts in one process-wide map. Built-in texts go in first, then LoadFile feeds a
 * file line by line to ParseLine, whose entries overwrite those of the same key. An unknown key
 * comes back from Get as its own text.
 */
#include "chartlib/MessageTable.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

std::string Trim(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement is not scanned again; from
    // must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

CTranslater& CTranslater::Instance()
{
    // Never deleted, so texts can still be fetched while other static objects are being destroyed.
    static CTranslater* instance = new CTranslater;
    return *instance;
}

void CTranslater::LoadDefaults()
{
    texts_["LANG"] = "FR";
    texts_["ERRINVALIDLOCALE"] = "Attention: La locale definie de le fichier de langue est invalide";
}

std::string CTranslater::Get(const std::string& key)
{
    if (texts_.empty())
        LoadDefaults();
    auto it = texts_.find(key);
    return it == texts_.end() ? key : it->second;
}

int CTranslater::ParseLine(const std::string& line)
{
    // The first colon splits the line and only the key is trimmed: "A : x:y" stores " x:y" under
    // "A".
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return 0;
    const std::string key = Trim(line.substr(0, colon));
    if (key.empty() || key[0] == '#')
        return 0;
    std::string text = line.substr(colon + 1);
    ReplaceAll(text, "\\n", "\n");
    ReplaceAll(text, "\\t", "\t");
    texts_[key] = text;
    return 1;
}

int CTranslater::LoadFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    int stored = 0;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::size_t n = std::strlen(buffer);
        while (n > 0 && (buffer[n - 1] == '\r' || buffer[n - 1] == '\n'))
            --n;
        if (ParseLine(std::string(buffer, n)))
            stored = 1;
    }
    std::fclose(file);
    return stored;
}
