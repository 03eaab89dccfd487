/*
 * Cuts file names held as text into folder, title and extension, and turns such text into paths.
 * Each text function is written once as a template and exposed for narrow and wide characters. The
 * path functions first bring text to UTF-8 with "/" as separator, because "\" is an ordinary
 * character in a POSIX path.
 */
#include "core/FileNames.h"

#include "core/TextConversions.h"

namespace {

// Overloads chosen by the character type; the argument's value is unused. They let one template
// pick a literal of the right width.
constexpr const char* Separators(char) { return "\\/"; }
constexpr const wchar_t* Separators(wchar_t) { return L"\\/"; }

template <typename Char>
size_t LastSeparator(std::basic_string_view<Char> name)
{
    return name.find_last_of(Separators(Char()));
}

template <typename Char>
std::basic_string<Char> Extension(std::basic_string_view<Char> name)
{
    // The folder part is not cut off first, so "a.b/file" gives "b/file".
    const size_t dot = name.rfind(Char('.'));
    return std::basic_string<Char>(dot == name.npos ? name : name.substr(dot + 1));
}

template <typename Char>
std::basic_string<Char> Stripped(std::basic_string_view<Char> name)
{
    const size_t dot = name.rfind(Char('.'));
    return std::basic_string<Char>(dot == name.npos ? name : name.substr(0, dot));
}

template <typename Char>
std::basic_string<Char> NameOf(std::basic_string_view<Char> name)
{
    const size_t sep = LastSeparator(name);
    return std::basic_string<Char>(sep == name.npos ? name : name.substr(sep + 1));
}

template <typename Char>
std::basic_string<Char> Title(std::basic_string_view<Char> name)
{
    const size_t sep = LastSeparator(name);
    const size_t start = sep == name.npos ? 0 : sep + 1;
    const size_t dot = name.rfind(Char('.'));
    // A dot before start belongs to a folder: "a.b/file" has its dot at 1 and start at 4, giving
    // "file". A dot exactly at start counts, so ".cfg" gives an empty title.
    if (dot == name.npos || dot < start)
        return std::basic_string<Char>(name.substr(start));
    return std::basic_string<Char>(name.substr(start, dot - start));
}

template <typename Char>
bool Bare(std::basic_string_view<Char> name)
{
    using View = std::basic_string_view<Char>;
    // The array holds a NUL, so the view below is given its length of 3; taken as a C string it
    // would end before the NUL.
    const Char refused[] = {Char('/'), Char('\\'), Char(0)};
    const bool dots = name.size() <= 2 && name.find_first_not_of(Char('.')) == View::npos;  // "." or ".."
    return !name.empty() && !dots && name.find_first_of(View(refused, 3)) == View::npos;
}

std::string SlashSeparated(std::string text)
{
    // Replacing single bytes is sound in UTF-8, where no byte of a multi-byte character equals
    // "\".
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

} // namespace

bool IsBareFileName(std::string_view name) { return Bare(name); }
bool IsBareFileName(std::wstring_view name) { return Bare(name); }

std::string GetExtension(std::string_view name) { return Extension(name); }
std::wstring GetExtensionW(std::wstring_view name) { return Extension(name); }
std::string StripExtension(std::string_view name) { return Stripped(name); }
std::wstring StripExtensionW(std::wstring_view name) { return Stripped(name); }
std::string FileNameOf(std::string_view name) { return NameOf(name); }
std::wstring FileNameOfW(std::wstring_view name) { return NameOf(name); }
std::string FileTitle(std::string_view name) { return Title(name); }
std::wstring FileTitleW(std::wstring_view name) { return Title(name); }

std::filesystem::path ToPath(std::string_view text)
{
    return std::filesystem::path(SlashSeparated(std::string(text)));
}

std::filesystem::path ToPath(std::wstring_view text)
{
    return std::filesystem::path(SlashSeparated(WideToUtf8(text)));
}

std::filesystem::path JoinPath(const std::filesystem::path& folder, std::string_view text)
{
    std::string relative = SlashSeparated(std::string(text));
    // Leading separators must go, because operator/ drops the folder when its right side is
    // absolute. Text made only of separators becomes empty and gives the folder itself, without a
    // trailing slash.
    const size_t first = relative.find_first_not_of('/');
    relative.erase(0, first == std::string::npos ? relative.size() : first);
    return relative.empty() ? folder : folder / relative;
}

std::filesystem::path JoinPath(const std::filesystem::path& folder, std::wstring_view text)
{
    return JoinPath(folder, std::string_view(WideToUtf8(text)));
}

std::string PathToText(const std::filesystem::path& path) { return path.native(); }
std::wstring PathToWide(const std::filesystem::path& path) { return Utf8ToWide(path.native()); }
