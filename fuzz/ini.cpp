// INI files: the private-profile document (every byte kept, a key set is
// read back, also after the text is parsed again) and the settings-file
// class over it. The first bytes give the lengths of a section, a key and
// a value; the rest is the file.
#include "fuzz/FuzzSupport.h"
#include "core/IniFile.h"
#include "core/TextConversions.h"
#include "platform/Ini.h"

namespace {

std::string_view Trimmed(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string_view Unquoted(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Bytes in(data, size);
    const std::size_t sectionLength = in.Byte() % 16, keyLength = in.Byte() % 16, valueLength = in.Byte() % 32;
    std::string_view rest = in.Rest();
    auto take = [&rest](std::size_t n) {
        const std::string_view s = rest.substr(0, std::min(n, rest.size()));
        rest.remove_prefix(s.size());
        return std::string(s);
    };
    const std::string section = take(sectionLength), key = take(keyLength), value = take(valueLength);
    const std::string_view text = rest;

    ini::Document doc;
    doc.Parse(text);
    FUZZ_CHECK(doc.Text() == text);
    doc.Get(section, key);
    if (doc.Set(section, key, value)) {
        const std::string expected(Unquoted(Trimmed(value)));
        FUZZ_CHECK(doc.Get(section, key) == expected);
        ini::Document again;
        again.Parse(doc.Text());
        FUZZ_CHECK(again.Get(section, key) == expected);
        FUZZ_CHECK(again.Text() == doc.Text());
    }

    const std::filesystem::path path = fuzz::WriteScratch("fuzz.ini", text);
    IniFile file(path);
    const std::wstring wideSection = Utf8ToWide(section), wideKey = Utf8ToWide(key);
    file.ReadString(wideSection, wideKey, L"-");
    file.ReadString(wideSection, wideKey, L"", 8);
    file.ReadInt(wideSection, wideKey, -1);
    file.ReadDouble(wideSection, wideKey, -1.0);
    file.ReadFloat(wideSection, wideKey, -1.0f);
    file.ReadBool(wideSection, wideKey, false);
    if (file.WriteString(wideSection, wideKey, Utf8ToWide(value)))
        FUZZ_CHECK(file.ReadString(wideSection, wideKey, L"", 1u << 20) == Utf8ToWide(std::string(Unquoted(Trimmed(value)))));
    return 0;
}
