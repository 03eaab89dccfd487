#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// INI files with the semantics of the Windows private-profile functions, so
// that files move between both sides unchanged:
// - "[name]" opens a section; "key=value" lines hold the values;
// - section and key names compare without regard to case;
// - a value is the text after the first "=" with blanks trimmed and one
//   pair of enclosing quotes (" or ') removed;
// - the first section of a name, and in it the first key of a name, win;
// - every other line (comments, blank lines, garbage) is kept as it stands;
// - a key is replaced in place, a new key goes after the last key of its
//   section, a new section to the end of the file;
// - line ends stay as the file has them (a new file gets CRLF).
// Names and values are UTF-8; the file's other bytes are kept as they are.
namespace ini {

// Why a write failed; Ok when it did not.
enum class WriteStatus {
    Ok,
    BadName,     // an empty name, or a name or value that cannot be kept on one line
    ReadFailed,  // the file exists but cannot be read: it is left alone
    WriteFailed, // read-only file or folder, or the temporary file could not be written
};

const char* WriteStatusText(WriteStatus status);

// One INI file in memory. Load it, read and change keys, then Save: the
// whole text goes to a temporary file in the same folder, which is renamed
// over the old one, so a failed save leaves the old file as it was.
class Document {
public:
    enum class LoadStatus { Ok, Missing, ReadFailed };

    // A missing file loads as an empty document (status Missing); an
    // unreadable one too (status ReadFailed).
    LoadStatus Load(const std::filesystem::path& file);
    void Parse(std::string_view text);
    std::string Text() const;

    // The value of the key, or nothing when the section or the key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Sets the key, creating its section when needed. False, with nothing
    // changed, for a name or value that cannot be stored.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    // Whether a Set changed the text since the last Load or Parse.
    bool Modified() const { return modified_; }

    WriteStatus Save(const std::filesystem::path& file) const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n", or "" for a last line without one
        Kind kind = Kind::Other;
        size_t nameBegin = 0, nameSize = 0; // the trimmed section or key name
        size_t valueBegin = 0;              // just after "=" on a key line
        std::string_view Name() const { return std::string_view(text).substr(nameBegin, nameSize); }
    };
    static Line MakeLine(std::string text, std::string end);
    // The section's header line and one past its last key line.
    struct Range {
        size_t header;
        size_t end;
    };
    std::optional<Range> FindSection(std::string_view section) const;
    std::string NewLineEnd() const;

    std::vector<Line> lines_;
    std::string bom_; // a UTF-8 byte order mark at the start, kept
    bool modified_ = false;

    friend class Values;
};

// The values of a document taken at once, for code that reads many keys of
// one file: Get answers as Document::Get does, by name look-up rather than
// a walk over the lines.
class Values {
public:
    Values() = default;
    explicit Values(const Document& document);

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

private:
    // By folded name (NamesEqual's rule).
    using Keys = std::unordered_map<std::u32string, std::string>;
    std::unordered_map<std::u32string, Keys> sections_;
};

// One-key helpers over a Document: each call reads the file, each write
// rewrites it at once (unless the value is already there). Write creates
// the file, not its folder.
std::optional<std::string> Read(const std::filesystem::path& file, std::string_view section,
                                std::string_view key);
WriteStatus Write(const std::filesystem::path& file, std::string_view section, std::string_view key,
                  std::string_view value);

// Replaces the file's content through a temporary file in the same folder
// and a rename. A file that exists but is read-only is refused, as Windows
// refuses it; a symbolic link is followed, so the link stays a link. The
// file is written readable and writable by its owner alone (mode 0600), an
// existing one with a looser mode included.
WriteStatus ReplaceFile(const std::filesystem::path& file, std::string_view text);

// Names compare like the Windows profile functions: without regard to case
// (letters beyond ASCII too, through the C.UTF-8 locale).
bool NamesEqual(std::string_view a, std::string_view b);

} // namespace ini
