#pragma once
#include <filesystem>
#include <string>

class wxWindow;

// The help and version page (template 724): the version, two memory
// figures and the buttons that open the manual, the version history and the
// licences document of the program folder.
wxWindow* MakeHelpPage(wxWindow* parent);

// "Version 5.3.007", and " Beta 2" when Beta is not empty; "Version" alone
// with neither a version nor a build.
std::wstring VersionText(const std::wstring& version, int build, const std::wstring& beta);

// The three documents of the page's buttons.
enum class HelpDocument { Manual, VersionHistory, Licenses };
// In the program folder; the manual is "Manuel.pdf" for exactly "French".
std::filesystem::path HelpDocumentPath(HelpDocument document, const std::filesystem::path& programFolder,
                                       const std::string& language);
