/*
 * Tells the user and the log about files that could not be read, after renaming a damaged one.
 */
#include "app/DamagedUserFiles.h"

#include "app/ShowMessage.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/LanguageTable.h"
#include "core/ProgramLog.h"
#include "navobjects/GpxFileSets.h"

void SetDamagedUserFileAside(const std::filesystem::path& file, int titleLine)
{
    // Done first because both the log line and the message name the new path; when it is empty,
    // both leave that part out.
    const std::filesystem::path aside = SetDamagedFileAside(file);
    ProgramLog::Line("Damaged file: " + PathToText(file) + (aside.empty() ? "" : " kept as " + PathToText(aside)));
    std::wstring text = LanguageTable.Wide(titleLine) + L"\n" + PathToWide(file);
    if (!aside.empty())
        text += L"\n\n" + LanguageTable.Wide(1093) + L"\n" + PathToWide(aside);
    ShowMessage(L"Corvane", text, 0);
}

void SayUnreadableMarkFiles()
{
    const std::wstring text = MarkFiles.UnreadableText();
    // An empty text means no message and no log lines.
    if (text.empty())
        return;
    for (const auto& file : MarkFiles.Unreadable) ProgramLog::Line("Mark file not read: " + PathToText(file));
    ShowMessage(L"Corvane", text, 0);
}
