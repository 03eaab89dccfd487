/*
 * Sends log text through one shared ostream whose buffer, CrLfFileBuf, converts line ends and
 * passes the characters on to a file. The stream lives on while Open and Close attach and detach
 * the file. Writers therefore need no IsOpen check first.
 */
#include "core/ProgramLog.h"

#include "core/DateTime.h"
#include "platform/Folders.h"

#include <fstream>
#include <mutex>
#include <streambuf>

namespace {

// Writes through to a file, each "\n" as "\r\n"; with no file open every
// character is refused, which leaves the stream failed and later writes
// dropped.
class CrLfFileBuf : public std::streambuf {
public:
    bool Open(const std::filesystem::path& path)
    {
        // filebuf::open fails while a file is open, so a second Open needs this close.
        file_.close();
        return file_.open(path, std::ios::out | std::ios::app | std::ios::binary) != nullptr;
    }
    void Close() { file_.close(); }
    bool IsOpen() const { return file_.is_open(); }

protected:
    // No put area is set, so every character written comes through here and none skips the
    // line-end conversion.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (!file_.is_open())
            return traits_type::eof();
        if (c == '\n' && traits_type::eq_int_type(file_.sputc('\r'), traits_type::eof()))
            return traits_type::eof();
        return file_.sputc(traits_type::to_char_type(c));
    }
    int sync() override { return file_.is_open() ? file_.pubsync() : 0; }

private:
    std::filebuf file_;
};

struct Log {
    // Declared before stream, which holds its address and must be destroyed first.
    CrLfFileBuf buffer;
    std::ostream stream{&buffer};
};

Log& TheLog()
{
    static Log log;
    return log;
}

DateTime UtcNow()
{
    DateTime now;
    now.SetNowUtc();
    return now;
}

} // namespace

std::filesystem::path ProgramLog::Path()
{
    return folders::Documents() / "Corvane" / "Config" / "Log.txt";
}

void ProgramLog::Open()
{
    Log& log = TheLog();
    log.buffer.Open(Path());
    // Drops the error state left by writes made while closed; otherwise a reopened log would stay
    // silent.
    log.stream.clear();
}

void ProgramLog::Close()
{
    Log& log = TheLog();
    log.stream.flush();
    log.buffer.Close();
}

bool ProgramLog::IsOpen()
{
    return TheLog().buffer.IsOpen();
}

void ProgramLog::WriteStart()
{
    TheLog().stream << UtcNow().Format(1) << " -- START\n" << std::flush;
}

std::ostream& ProgramLog::TimeStamp()
{
    std::ostream& stream = TheLog().stream;
    stream << UtcNow().Format(4);
    return stream;
}

void ProgramLog::Line(std::string_view text)
{
    // A routing run's coastline reads may report a damaged cell from their thread.
    static std::mutex lines;
    // Held from time stamp to flush, so two calls of Line cannot mix their text.
    const std::lock_guard<std::mutex> lock(lines);
    TimeStamp() << " : " << text << "\n" << std::flush;
}

void ProgramLog::WriteEnd()
{
    TheLog().stream << UtcNow().Format(1) << " -- END\n" << std::flush << "\n" << std::flush;
}
