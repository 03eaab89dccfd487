/*
 * Reads and edits INI text as a list of lines, so that comments, blank lines and lines it cannot
 * parse survive an edit. Parse notes where each name and value sits, Get and Set search those
 * lines, and Text joins them again. Write runs load, Set and Save under one mutex, and ReplaceFile
 * swaps the new text in through a temporary file and a rename. Values copies a parsed Document
 * into maps keyed by folded names, for repeated look-ups with the same answers as Document::Get.
 */
#include "platform/Ini.h"

#include "platform/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

namespace ini {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The result points into the argument's own characters, which MakeLine uses to compute offsets.
// For blank text it is a view with no data pointer, so check for empty before subtracting
// pointers.
std::string_view Trim(std::string_view s)
{
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// One pair of enclosing quotes goes, as GetPrivateProfileString drops it.
std::string_view Unquote(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

bool OneLine(std::string_view s)
{
    // The length 3 is given because the literal would otherwise end at its zero byte. A line break
    // in a name or value would split it into two lines when read back.
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Next code point of UTF-8 text; a byte that starts no valid sequence
// becomes a value above the Unicode range, so it only equals itself.
char32_t NextCodePoint(std::string_view s, size_t& i)
{
    // Needs i < s.size(). Each path moves i on by at least one byte, so the callers' loops end.
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = 0;
    // 0xC0 and 0xC1 could only start overlong forms and 0xF5 upwards would pass the Unicode range,
    // so they fall through to length 0.
    if (b0 >= 0xC2 && b0 < 0xE0)
        length = 2;
    else if (b0 >= 0xE0 && b0 < 0xF0)
        length = 3;
    else if (b0 >= 0xF0 && b0 < 0xF5)
        length = 4;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0x110000 + b0;
    }
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. For C3 A9, 0xC3 gives 3, then 3 * 64 + 0x29 is 0xE9.
    char32_t cp = b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the first byte is skipped, so a valid character right after a broken start is
            // still read as itself.
            ++i;
            return 0x110000 + b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Turns away overlong forms, values past the range and surrogates, so that two different valid
    // spellings of one character cannot exist.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
        ++i;
        return 0x110000 + b0;
    }
    i += length;
    return cp;
}

// Made once and kept, so folding does not depend on the locale the program has set. It is null
// where the system has no C.UTF-8, and Fold then folds only ASCII letters.
locale_t Utf8Locale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

char32_t Fold(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    if (c > 0x10FFFF)
        return c;
    const locale_t locale = Utf8Locale();
    return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale)) : c;
}

// A name as NamesEqual sees it: trimmed, then its code points folded. Two
// names are equal exactly when their folded forms are.
std::u32string FoldedName(std::string_view name)
{
    name = Trim(name);
    std::u32string folded;
    // Each code point takes at least one byte, so the byte count is enough room.
    folded.reserve(name.size());
    for (size_t i = 0; i < name.size();)
        folded.push_back(Fold(NextCodePoint(name, i)));
    return folded;
}

std::mutex& WriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

// On false a part of the text may already be written; ReplaceFile then deletes the temporary file.
bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes the rename itself last through a crash. Errors are ignored, since the new file is already
// in place by then.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

const char* WriteStatusText(WriteStatus status)
{
    switch (status) {
    case WriteStatus::Ok: return "written";
    case WriteStatus::BadName: return "the name or value cannot be stored in an INI file";
    case WriteStatus::ReadFailed: return "the file cannot be read";
    case WriteStatus::WriteFailed: return "the file cannot be written";
    }
    return "unknown";
}

// Does not trim: callers pass names already trimmed. Both texts must end together, so "ab" and
// "abc" differ although the loop finds no unequal pair.
bool NamesEqual(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (Fold(NextCodePoint(a, i)) != Fold(NextCodePoint(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

// Only notes offsets and never changes the text, which is why saving gives back the original
// spacing. A line that is neither section nor key is returned with its default kind.
Document::Line Document::MakeLine(std::string text, std::string end)
{
    Line line;
    line.text = std::move(text);
    line.end = std::move(end);
    const std::string_view t = line.text;
    const size_t first = t.find_first_not_of(kBlanks);
    if (first == std::string_view::npos || t[first] == ';' || t[first] == '#')
        return line;
    if (t[first] == '[') {
        // For "[ Net ]" the bracket closes at 6, so the name begins at 2 with size 3. Text after
        // the bracket is kept but plays no part in the name.
        const size_t close = t.find(']', first + 1);
        if (close == std::string_view::npos)
            return line;
        const std::string_view name = Trim(t.substr(first + 1, close - first - 1));
        line.kind = Kind::Section;
        // An empty name from Trim has no pointer into the line, so its offset is set by hand.
        line.nameBegin = name.empty() ? first + 1 : static_cast<size_t>(name.data() - t.data());
        line.nameSize = name.size();
        return line;
    }
    // The first '=' divides the line: in " a = b=c" the key is "a" and valueBegin is 4. The
    // value's blanks stay in the line and are trimmed on reading.
    const size_t equals = t.find('=', first);
    if (equals == std::string_view::npos)
        return line;
    const std::string_view name = Trim(t.substr(first, equals - first));
    if (name.empty())
        return line;
    line.kind = Kind::Key;
    line.nameBegin = static_cast<size_t>(name.data() - t.data());
    line.nameSize = name.size();
    line.valueBegin = equals + 1;
    return line;
}

void Document::Parse(std::string_view text)
{
    lines_.clear();
    bom_.clear();
    modified_ = false;
    // Held apart because a mark before "[" would keep the first line from being seen as a section.
    // Text puts it back in front.
    if (text.substr(0, kBom.size()) == kBom) {
        bom_ = kBom;
        text.remove_prefix(kBom.size());
    }
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        // A last line without a line end keeps an empty `end`, so Text gives back the same bytes.
        // Text that does end in a newline adds no empty line after it.
        if (newline == std::string_view::npos) {
            lines_.push_back(MakeLine(std::string(text), ""));
            break;
        }
        std::string_view body = text.substr(0, newline);
        std::string end = "\n";
        // The line end is kept per line, so a file with mixed ends is not evened out.
        if (!body.empty() && body.back() == '\r') {
            body.remove_suffix(1);
            end = "\r\n";
        }
        lines_.push_back(MakeLine(std::string(body), std::move(end)));
        text.remove_prefix(newline + 1);
    }
}

Document::LoadStatus Document::Load(const std::filesystem::path& file)
{
    // Clears first, so a missing or unreadable file leaves an empty, unmodified document and not
    // the earlier one.
    Parse({});
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Looked at before `ec`, which can be set for a missing file too; otherwise a first save would
    // count as a read failure.
    if (status.type() == std::filesystem::file_type::not_found)
        return LoadStatus::Missing;
    if (ec || std::filesystem::is_directory(status))
        return LoadStatus::ReadFailed;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return LoadStatus::ReadFailed;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return LoadStatus::ReadFailed;
    Parse(text);
    return LoadStatus::Ok;
}

std::string Document::Text() const
{
    std::string text = bom_;
    for (const Line& line : lines_) {
        text += line.text;
        text += line.end;
    }
    return text;
}

std::optional<Document::Range> Document::FindSection(std::string_view section) const
{
    section = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind != Kind::Section || !NamesEqual(lines_[i].Name(), section))
            continue;
        // The end lies one past the last key, leaving trailing blank lines and comments outside.
        // With the header at 2, keys at 3 and 4, a blank line at 5 and the next section at 6, the
        // end is 5, and a new key goes in there. A section without keys ends right after its
        // header.
        Range range{i, i + 1};
        for (size_t k = i + 1; k < lines_.size() && lines_[k].kind != Kind::Section; ++k) {
            if (lines_[k].kind == Kind::Key)
                range.end = k + 1;
        }
        return range;
    }
    return std::nullopt;
}

// The first matching key of the first matching section wins. A key with nothing after '=' gives an
// empty string, while nullopt means there is no such key.
std::optional<std::string> Document::Get(std::string_view section, std::string_view key) const
{
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    key = Trim(key);
    for (size_t i = range->header + 1; i < range->end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Key && NamesEqual(line.Name(), key))
            return std::string(Unquote(Trim(std::string_view(line.text).substr(line.valueBegin))));
    }
    return std::nullopt;
}

Values::Values(const Document& document)
{
    // The first section of a name and, in it, the first key of a name.
    Keys* keys = nullptr;
    for (const Document::Line& line : document.lines_) {
        if (line.kind == Document::Kind::Section) {
            const auto [it, first] = sections_.try_emplace(FoldedName(line.Name()));
            // Null for a repeated section, so its keys are passed over as FindSection would never
            // reach them. Keys before the first section are skipped in the same way.
            keys = first ? &it->second : nullptr;
        } else if (line.kind == Document::Kind::Key && keys) {
            keys->try_emplace(FoldedName(line.Name()),
                              Unquote(Trim(std::string_view(line.text).substr(line.valueBegin))));
        }
    }
}

std::optional<std::string> Values::Get(std::string_view section, std::string_view key) const
{
    const auto s = sections_.find(FoldedName(section));
    if (s == sections_.end())
        return std::nullopt;
    const auto k = s->second.find(FoldedName(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

// New lines take the first line end found in the file; a file that has none gets the Windows one.
std::string Document::NewLineEnd() const
{
    for (const Line& line : lines_) {
        if (!line.end.empty())
            return line.end;
    }
    return "\r\n";
}

// Changes the first matching key, or adds the key and, if need be, the section. False means a name
// or value was refused and nothing changed.
bool Document::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    // What the parser would not read back as the same section, key and value.
    if (section.empty() || key.empty() || !OneLine(section) || !OneLine(key) || !OneLine(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        key.front() == '[' || key.front() == ';' || key.front() == '#')
        return false;

    const std::string end = NewLineEnd();
    auto range = FindSection(section);
    if (range) {
        for (size_t i = range->header + 1; i < range->end; ++i) {
            Line& line = lines_[i];
            if (line.kind != Kind::Key || !NamesEqual(line.Name(), key))
                continue;
            // Compares the raw text after '=', blanks included. An equal value leaves modified_ as
            // it was, which lets Write skip the save.
            if (std::string_view(line.text).substr(line.valueBegin) == value)
                return true;
            // Everything up to and including '=' is kept, so the key's spelling and indentation
            // stay as the user wrote them.
            line = MakeLine(line.text.substr(0, line.valueBegin) + std::string(value), line.end);
            modified_ = true;
            return true;
        }
    } else {
        // Without a line end here the new header would be glued to the file's last line.
        if (!lines_.empty() && lines_.back().end.empty())
            lines_.back().end = end;
        lines_.push_back(MakeLine("[" + std::string(section) + "]", end));
        range = Range{lines_.size() - 1, lines_.size()};
    }
    // A new key closes the section, even when the section was the file's
    // last line without a line end.
    if (range->end == lines_.size() && !lines_.empty() && lines_.back().end.empty())
        lines_.back().end = end;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(range->end),
                  MakeLine(std::string(key) + "=" + std::string(value), end));
    modified_ = true;
    return true;
}

// Does not clear modified_, so Modified still tells whether the document was changed since it was
// parsed.
WriteStatus Document::Save(const std::filesystem::path& file) const
{
    return ReplaceFile(file, Text());
}

// Because rename swaps the file in one step, a reader sees either the whole old text or the whole
// new one. On a failure up to and including the rename the old file is left as it was.
WriteStatus ReplaceFile(const std::filesystem::path& file, std::string_view text)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = file;
    // Renaming over a link would replace the link itself, so the file it points to becomes the
    // target.
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        target = fs::weakly_canonical(file, ec);
        if (ec)
            return WriteStatus::WriteFailed;
    }

    // Settings files hold the stored password's cipher text: the user's alone.
    struct stat st {};
    mode_t mode = 0600;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return WriteStatus::WriteFailed;
        // Windows refuses a read-only file; so do we, also for root.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            return WriteStatus::WriteFailed;
        // Keeps only the owner's bits and makes sure of read and write: 0644 becomes 0600 and 0755
        // becomes 0700.
        mode = (st.st_mode & 0700) | 0600; // a looser file is tightened
    } else if (errno != ENOENT) {
        // Only a missing file may go on, as a new one with mode 0600; any other error of stat
        // stops here.
        return WriteStatus::WriteFailed;
    }

    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Shared by all threads, so that two saves in this process do not try the same name. O_EXCL
    // covers names already taken, for which the next number is tried, up to 100 times.
    static std::atomic<unsigned> counter{0};
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / (tempfiles::Prefix(target) + std::to_string(counter++));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return WriteStatus::WriteFailed;
    }
    if (fd < 0)
        return WriteStatus::WriteFailed;

    // Each step runs only if the one before it succeeded, and the data is synced before the rename
    // makes it visible. close stands on the left of && so that it runs even after a failure.
    bool ok = WriteAll(fd, text);
    if (ok)
        ok = ::fchmod(fd, mode) == 0;
    if (ok)
        ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return WriteStatus::WriteFailed;
    }
    SyncFolder(folder);
    return WriteStatus::Ok;
}

// Loads and parses the whole file for one key, so Values suits many look-ups better. A missing
// file, a failed read and a missing key all give nullopt.
std::optional<std::string> Read(const std::filesystem::path& file, std::string_view section,
                                std::string_view key)
{
    Document document;
    if (document.Load(file) != Document::LoadStatus::Ok)
        return std::nullopt;
    return document.Get(section, key);
}

WriteStatus Write(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  std::string_view value)
{
    // One writer at a time, so that two threads writing keys of the same
    // file cannot lose each other's key.
    std::lock_guard lock(WriteMutex());
    Document document;
    const auto loaded = document.Load(file);
    // Going on after a failed read would save a file holding nothing but this one key. A missing
    // file is fine: the empty document becomes the new file.
    if (loaded == Document::LoadStatus::ReadFailed)
        return WriteStatus::ReadFailed;
    if (!document.Set(section, key, value))
        return WriteStatus::BadName;
    // An unchanged value leaves the file alone, so such a call succeeds even where the file could
    // not be written.
    if (loaded == Document::LoadStatus::Ok && !document.Modified())
        return WriteStatus::Ok;
    return document.Save(file);
}

} // namespace ini
