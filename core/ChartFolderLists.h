#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The chart folders the user has chosen, one list per chart family, each
// kept in an XML file of the Config folder:
//
//   <?xml version="1.0"?>
//   <Charts creator="Corvane" xmlns:corvane="...">
//   	<dir path="/home/me/Charts/" />
//   </Charts>
//
// Paths are UTF-8 text.
extern std::vector<std::string> BsbFolders;      // Config/DirBsb.xml
extern std::vector<std::string> Cm93Folders;     // Config/DirCM93.xml
extern std::vector<std::string> MbTilesFolders;  // Config/MBTiles.xml
extern std::vector<std::string> S57Folders;      // Config/DirS57.xml
extern std::vector<std::string> PlexaFolders;    // Config/DirPlexa.xml

inline constexpr const char* CorvaneXmlNamespace = "https://corvane.org/xml/1";

// The list of a file: every non-empty path of the root Charts's dir
// children, in order; empty when the file is missing or is not such a list.
std::vector<std::string> ReadFolderList(const std::filesystem::path& file);
// Replaces the file (through a temporary file and a rename) by the list;
// false, logged, when it could not be written.
bool WriteFolderList(const std::filesystem::path& file, const std::vector<std::string>& folders);

// Each refills its list from its file in the data folder's Config folder.
void ReadBsbFolderList();
void ReadCm93FolderList();
void ReadMbTilesFolderList();
void ReadS57FolderList();
void ReadPlexaFolderList();
// Each rewrites its file from its list.
bool WriteBsbFolderList();
bool WriteCm93FolderList();
bool WriteMbTilesFolderList();
bool WriteS57FolderList();
bool WritePlexaFolderList();
