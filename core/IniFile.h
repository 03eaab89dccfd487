#pragma once
#include "platform/Ini.h"

#include <filesystem>
#include <string>
#include <string_view>

// A settings file: the path of an INI file, read and written key by key.
// Nothing is cached and no file stays open: every call goes to the file
// (IniValues below reads it once for many keys).
// The stored forms hold for every settings file, and files written by
// earlier runs (on Windows too) read back the same:
// - booleans "1" / "0", read true when the value starts with 1, Y, y, T, t;
// - doubles as a blank and six significant digits (" 12.5", " 1e-05"), or
//   as many more as needed to read back the same value (" 1234567");
// - floats the same without the blank, exact as floats;
// - an empty or missing value reads as the caller's default.
// Texts are stored as UTF-8; bytes that are not UTF-8 (a file written by
// Windows in its ANSI code page) read as Windows-1252.

// The typed readers over the values of a settings file; IniFile asks the
// file for each key, IniValues asks the values it read at once.
class IniReader {
public:
    IniReader() = default;
    IniReader(const IniReader&) = default;
    IniReader& operator=(const IniReader&) = default;
    virtual ~IniReader() = default;

    bool ReadBool(std::wstring_view section, std::wstring_view key, bool fallback) const;
    int ReadInt(std::wstring_view section, std::wstring_view key, int fallback) const;
    double ReadDouble(std::wstring_view section, std::wstring_view key, double fallback) const;
    float ReadFloat(std::wstring_view section, std::wstring_view key, float fallback) const;
    // At most maxLength characters (255 unless asked); longer values are cut.
    std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                            std::wstring_view fallback, size_t maxLength = 255) const;

protected:
    // The key's value as stored; empty when the key is missing.
    virtual std::string Value(std::wstring_view section, std::wstring_view key) const = 0;
};

class IniFile : public IniReader {
public:
    IniFile() = default;
    explicit IniFile(std::filesystem::path file) : path_(std::move(file)) {}

    // Keeps the path, then tells whether the file exists and can be read;
    // the path stays either way, so a writer can create the file later.
    bool Open(const std::filesystem::path& file);
    const std::filesystem::path& Path() const { return path_; }

    // Each returns true when the key was written.
    bool WriteBool(std::wstring_view section, std::wstring_view key, bool value) const;
    bool WriteInt(std::wstring_view section, std::wstring_view key, int value) const;
    bool WriteDouble(std::wstring_view section, std::wstring_view key, double value) const;
    bool WriteFloat(std::wstring_view section, std::wstring_view key, float value) const;
    bool WriteText(std::wstring_view section, std::wstring_view key, const wchar_t* value) const;
    bool WriteString(std::wstring_view section, std::wstring_view key, std::wstring value) const;

    // The stored text of each form, as the writers above store it, for code
    // that writes many keys into one ini::Document at once.
    static std::string BoolText(bool value);
    static std::string IntText(int value);
    static std::string DoubleText(double value);
    static std::string FloatText(float value);

private:
    std::string Value(std::wstring_view section, std::wstring_view key) const override;
    bool Write(std::wstring_view section, std::wstring_view key, std::string_view value) const;

    std::filesystem::path path_;
};

// A settings file read once, for code that reads many of its keys: the file
// is opened and parsed here, and later changes to it are not seen. A
// missing or unreadable file reads as one without keys.
class IniValues : public IniReader {
public:
    IniValues() = default;
    explicit IniValues(const std::filesystem::path& file);
    explicit IniValues(const IniFile& file) : IniValues(file.Path()) {}

private:
    std::string Value(std::wstring_view section, std::wstring_view key) const override;

    ini::Values values_;
};
