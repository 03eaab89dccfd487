#pragma once
// Two real instrument logs as one live feed: a sailing boat's log
// (instruments and GLL fixes) with a harbour's AIS log interleaved by the
// time since each log's start, sent faster than real time by a feeder
// thread. The AIS log's own-ship sentences (its GPS and !AIVDO) are left
// out: the boat is the first log's.
#include "ProgramRunFixture.h"
#include "support/RealData.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace programrun {

struct FeedLine {
    double second;     // since its log's start
    std::string text;  // with CR LF
};

// Seconds of the day of an "hhmmss[.ss]" field; -1 when it is not one.
inline double SecondsOfDay(const std::string& field)
{
    if (field.size() < 6 || !std::all_of(field.begin(), field.begin() + 6, ::isdigit))
        return -1;
    return std::stoi(field.substr(0, 2)) * 3600 + std::stoi(field.substr(2, 2)) * 60 + std::atof(field.c_str() + 4);
}

// Field n (0 the identifier) of a sentence, before its checksum.
inline std::string NmeaField(const std::string& sentence, int n)
{
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        at = sentence.find(',', at);
        if (at == std::string::npos)
            return {};
        ++at;
    }
    const std::size_t end = sentence.find_first_of(",*\r\n", at);
    return sentence.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The lines of a log, each at the time of the last timed sentence before
// it (ZDA, GLL, RMC, GGA, GBS), counted from the first one.
inline std::vector<FeedLine> TimedLines(const std::filesystem::path& log, bool keepOwnShip)
{
    std::vector<FeedLine> lines;
    std::ifstream in(log, std::ios::binary);
    double start = -1, now = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() < 7)
            continue;
        const std::string code = line.substr(3, 3);
        double t = -1;
        if (code == "ZDA" || code == "RMC" || code == "GGA" || code == "GBS")
            t = SecondsOfDay(NmeaField(line, 1));
        else if (code == "GLL")
            t = SecondsOfDay(NmeaField(line, 5));
        if (t >= 0) {
            if (start < 0)
                start = t;
            now = t - start;
        }
        const bool ownShip = line[0] == '$' || line.rfind("!AIVDO", 0) == 0;
        if (!keepOwnShip && ownShip)
            continue;
        lines.push_back({now, line + "\r\n"});
    }
    return lines;
}

// The sailing log with the AIS log's reports merged in by time.
inline std::vector<FeedLine> InterleavedRealFeed()
{
    std::vector<FeedLine> boat = TimedLines(RealDataFile("nmea/signalk_plaka.log"), true);
    const std::vector<FeedLine> ais = TimedLines(RealDataFile("nmea/signalk_nais400-merrimac.log"), false);
    std::vector<FeedLine> all;
    std::merge(boat.begin(), boat.end(), ais.begin(), ais.end(), std::back_inserter(all),
               [](const FeedLine& a, const FeedLine& b) { return a.second < b.second; });
    return all;
}

// Sends the feed on a socket (or a pty master) at `pace` log seconds per
// real second, in blocks of what is due every 50 ms. It can hold for a
// while and tells how many lines went out; `extra` adds text to every block
// sent after the feed's first `extraAfter` log seconds.
class RealFeeder {
public:
    RealFeeder(int fd, std::vector<FeedLine> lines, double pace, bool socket = true)
        : fd_(fd), lines_(std::move(lines)), pace_(pace), socket_(socket)
    {
    }
    ~RealFeeder() { Stop(); }

    void Start()
    {
        thread_ = std::thread([this] { Run(); });
    }
    void Stop()
    {
        on_ = false;
        if (thread_.joinable())
            thread_.join();
    }
    // While held the feed's clock stands still; a sentence the program does
    // not read (the log's own $GPWCV) goes out twice a second, so that the
    // input is not taken for lost.
    void Hold(bool held) { held_ = held; }
    std::size_t Sent() const { return sent_; }
    const std::vector<FeedLine>& Lines() const { return lines_; }
    void SetExtra(double afterSecond, std::string text)
    {
        std::lock_guard lock(mutex_);
        extraAfter_ = afterSecond;
        extra_ = std::move(text);
    }
    double LogSecond() const { return logSecond_; }

private:
    void Run()
    {
        using namespace std::chrono;
        double logTime = 0;
        auto last = steady_clock::now();
        while (on_ && sent_ < lines_.size()) {
            std::this_thread::sleep_for(50ms);
            const auto now = steady_clock::now();
            const double real = duration<double>(now - last).count();
            last = now;
            if (held_) {
                if (++heldTicks_ % 10 == 0) {
                    static const std::string alive = "$GPWCV,,N,,D*5F\r\n";
                    Send(alive);
                }
                continue;
            }
            logTime += real * pace_;
            logSecond_ = logTime;
            std::string block;
            std::size_t n = sent_;
            while (n < lines_.size() && lines_[n].second <= logTime)
                block += lines_[n++].text;
            {
                std::lock_guard lock(mutex_);
                if (!extra_.empty() && logTime > extraAfter_)
                    block += extra_;
            }
            if (block.empty())
                continue;
            if (!Send(block))
                return;
            sent_ = n;
        }
    }
    bool Send(const std::string& block)
    {
        const ssize_t done = socket_ ? ::send(fd_, block.data(), block.size(), MSG_NOSIGNAL)
                                     : ::write(fd_, block.data(), block.size());
        return done == ssize_t(block.size());
    }

    int fd_;
    std::vector<FeedLine> lines_;
    double pace_;
    bool socket_;
    std::atomic<bool> on_{true}, held_{false};
    int heldTicks_ = 0;
    std::atomic<std::size_t> sent_{0};
    std::atomic<double> logSecond_{0};
    std::mutex mutex_;
    double extraAfter_ = 0;
    std::string extra_;
    std::thread thread_;
};

} // namespace programrun
