#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// File work that many subsystems share. Paths are std::filesystem::path;
// callers holding Windows-style text make them with ToPath or JoinPath
// (core/FileNames.h). No function throws.

// A file (not a folder) that can be opened for reading.
bool FileExists(const std::filesystem::path& file);
bool IsDirectory(const std::filesystem::path& path);
// Gives the owner write permission when the file lacks it. False when the
// file's status cannot be read or the permission cannot be set.
bool MakeWritable(const std::filesystem::path& file);
// Deletes a file of 0 bytes (made writable first). False when it is
// missing, not a regular file, not empty, or cannot be deleted.
bool DeleteIfEmpty(const std::filesystem::path& file);

// Last-write time, whole seconds, as a UTC day count.
bool GetFileDateTime(const std::filesystem::path& file, double& dayCount);
// The edition of a GRIB file's first message, found by its "GRIB" mark in
// the file's first megabyte (0 for edition 0); -1 when the file cannot be
// read or holds no mark there.
int GetGribEdition(const std::filesystem::path& file);

// Folder listings. The pattern is a folder followed by a file-name pattern
// with * and ?, matched without regard to case ("folder/*.grb",
// "folder/*"). Names without their folder are appended to the vector,
// sorted without regard to case as Windows lists them. A missing folder
// lists nothing.
// Folders, except "." and "..":
void ListSubfolders(const std::filesystem::path& pattern, std::vector<std::wstring>& names);
// Everything that is not a folder, except a file named exactly "Thumbs.db":
void ListFiles(const std::filesystem::path& pattern, std::vector<std::wstring>& names);
// The same, as UTF-8 names.
void ListFilesNarrow(const std::filesystem::path& pattern, std::vector<std::string>& names);
// Folders and everything else together, as UTF-8 names.
void ListEntriesNarrow(const std::filesystem::path& pattern, std::vector<std::string>& names);

// Unpacking of downloaded GRIB files in place: folder/name.grb2.bz2 becomes
// folder/name.grb2. Each acts only on its exact extension ("bz2", "gz",
// case-sensitive). The output is written to a temporary file and renamed
// into place only when the whole compressed stream was read without error;
// only then is the compressed file deleted and outPath set. After a failure
// (unreadable, truncated or corrupt input, no room to write) the compressed
// file stays, no partial output is left and outPath is unchanged.
enum class DecompressResult { NotThisKind, Done, Failed };
DecompressResult DecompressBz2File(const std::filesystem::path& folder, const std::string& fileName,
                                   std::filesystem::path& outPath);
DecompressResult DecompressGzFile(const std::filesystem::path& folder, const std::string& fileName,
                                  std::filesystem::path& outPath);

// Downloads over http or https (platform/Download.h).
bool DownloadToFile(const std::string& url, const std::filesystem::path& file);
// As DownloadToFile, then true only when the file can be read and its
// last-write time is not later than now plus the given seconds.
bool DownloadToFileChecked(const std::string& url, const std::filesystem::path& file, int seconds);
// The time test of DownloadToFileChecked on its own.
bool FileTimeNotAfterNowPlus(const std::filesystem::path& file, int seconds);

// Replaces a file's contents safely: the bytes go to a temporary file in
// the same folder, flushed to disk, then renamed over the file. False on
// any failure, with the old file as it was.
bool ReplaceFileContents(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);

// Renames a file that cannot be read as what it should be to
// "<name>.damaged" (then "<name>.damaged-2", ...) beside it, so that the
// next save does not write over what is left of it. The new path, or an
// empty path when the rename fails.
std::filesystem::path SetDamagedFileAside(const std::filesystem::path& file);

// The whole content of a regular file. False, with `bytes` empty, when it
// cannot be opened or read to its end.
bool ReadFileBytes(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes);
