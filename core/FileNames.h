#pragma once
// Parts of file names held as text, and paths from such text.
//
// Names written Windows-style ("C:\dir\name.ext", "\Config\Config.ini") and
// POSIX-style are both accepted: "\" and "/" each separate folders. A "."
// inside a folder name still counts as the last "." when the file name has
// none, as callers have always seen it.

#include <filesystem>
#include <string>
#include <string_view>

// After the last "."; the whole text when there is no ".".
std::string GetExtension(std::string_view name);
std::wstring GetExtensionW(std::wstring_view name);
// Before the last "."; the whole text when there is no ".".
std::string StripExtension(std::string_view name);
std::wstring StripExtensionW(std::wstring_view name);
// After the last separator; the whole text when there is none.
std::string FileNameOf(std::string_view name);
std::wstring FileNameOfW(std::wstring_view name);
// Between the last separator and the last "." after it; everything after the
// last separator when no "." follows it.
std::string FileTitle(std::string_view name);
std::wstring FileTitleW(std::wstring_view name);

// A name that stays a file or folder inside a known folder: not empty, not
// "." or "..", no separator ("/" or "\\") and no NUL. Names read from data
// files or settings are checked so before they become paths.
bool IsBareFileName(std::string_view name);
bool IsBareFileName(std::wstring_view name);

// A path from UTF-8 or wide text, with "\" taken as a folder separator:
// ToPath("\\Config\\Config.ini") is "/Config/Config.ini".
std::filesystem::path ToPath(std::string_view text);
std::filesystem::path ToPath(std::wstring_view text);
// Folder joined with a relative text path, whatever its separators; a leading
// separator of the text does not make it absolute: JoinPath(data,
// "\\Config\\Config.ini") is data/Config/Config.ini.
std::filesystem::path JoinPath(const std::filesystem::path& folder, std::string_view text);
std::filesystem::path JoinPath(const std::filesystem::path& folder, std::wstring_view text);

// Path as UTF-8 text and as wide text (bytes that are not UTF-8 are read as
// Windows-1252 for the wide form).
std::string PathToText(const std::filesystem::path& path);
std::wstring PathToWide(const std::filesystem::path& path);
