/*
 * Keeps the chart folder lists in step with their XML files. The readers and writers of the
 * families differ only in file name and global list; the work is done by ReadFolderList and
 * WriteFolderList. ListFile takes the path from DataFolder at each call, so DataFolder must be set
 * before the first of them runs.
 */
#include "core/ChartFolderLists.h"

#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/ProgramLog.h"
#include "platform/Ini.h"

#include <pugixml.hpp>

#include <sstream>

std::vector<std::string> BsbFolders, Cm93Folders, MbTilesFolders, S57Folders, PlexaFolders;

std::vector<std::string> ReadFolderList(const std::filesystem::path& file)
{
    std::vector<std::string> folders;
    pugi::xml_document doc;
    if (!doc.load_file(file.c_str()))
        return folders;
    // In pugixml a missing Charts gives an empty node with no children, and a missing path
    // attribute gives an empty string, so neither needs a check of its own.
    for (pugi::xml_node dir : doc.child("Charts").children("dir")) {
        const char* path = dir.attribute("path").value();
        if (*path)
            folders.emplace_back(path);
    }
    return folders;
}

bool WriteFolderList(const std::filesystem::path& file, const std::vector<std::string>& folders)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Charts");
    root.append_attribute("creator") = "Corvane";
    root.append_attribute("xmlns:corvane") = CorvaneXmlNamespace;
    for (const std::string& folder : folders)
        root.append_child("dir").append_attribute("path") = folder.c_str();
    // The document is built as text in memory first, so that ReplaceFile gets the complete new
    // contents in one call.
    std::ostringstream text;
    doc.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    const ini::WriteStatus status = ini::ReplaceFile(file, text.str());
    if (status != ini::WriteStatus::Ok) {
        ProgramLog::Line("Folder list not written: " + PathToText(file) + ": " + ini::WriteStatusText(status));
        return false;
    }
    return true;
}

namespace {

std::filesystem::path ListFile(const char* name) { return DataFolder / "Config" / name; }

} // namespace

// The list is replaced, not extended: a file that cannot be loaded leaves it empty.
void ReadBsbFolderList() { BsbFolders = ReadFolderList(ListFile("DirBsb.xml")); }
void ReadCm93FolderList() { Cm93Folders = ReadFolderList(ListFile("DirCM93.xml")); }
void ReadMbTilesFolderList() { MbTilesFolders = ReadFolderList(ListFile("MBTiles.xml")); }
void ReadS57FolderList() { S57Folders = ReadFolderList(ListFile("DirS57.xml")); }
void ReadPlexaFolderList() { PlexaFolders = ReadFolderList(ListFile("DirPlexa.xml")); }

bool WriteBsbFolderList() { return WriteFolderList(ListFile("DirBsb.xml"), BsbFolders); }
bool WriteCm93FolderList() { return WriteFolderList(ListFile("DirCM93.xml"), Cm93Folders); }
bool WriteMbTilesFolderList() { return WriteFolderList(ListFile("MBTiles.xml"), MbTilesFolders); }
bool WriteS57FolderList() { return WriteFolderList(ListFile("DirS57.xml"), S57Folders); }
bool WritePlexaFolderList() { return WriteFolderList(ListFile("DirPlexa.xml"), PlexaFolders); }
