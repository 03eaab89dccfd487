#pragma once
// The program's text log, <Documents>/Corvane/Config/Log.txt, appended to by
// every run: a start line "dd/mm/yyyy hh:mm:ss -- START", event lines
// "HH:MM:SS : text", an end line "... -- END" and an empty line. Times are
// UTC; lines end with CR LF. A log that cannot be opened, or is closed,
// drops every write silently. Used from the user-interface thread only, but
// for Line, which other threads may call too.

#include <filesystem>
#include <ostream>
#include <string_view>

class ProgramLog {
public:
    // Opens the file for appending. The folder is not created: when it is
    // missing the log stays closed.
    static void Open();
    static void Close();
    static bool IsOpen();
    static std::filesystem::path Path();

    static void WriteStart();
    // Writes the current UTC time "HH:MM:SS" and returns the stream, to which
    // the caller appends " : ", its text and "\n" (written as CR LF), then
    // flushes.
    static std::ostream& TimeStamp();
    // One event line: TimeStamp, " : ", the text, a line end, flushed.
    static void Line(std::string_view text);
    static void WriteEnd();
};
