#pragma once
// GDAL's reading of an S-57 cell runs in a child process, so that a damaged
// cell that crashes the reader, exhausts its memory or hangs it is refused
// while the program goes on. The child is a fork of the calling thread: it
// runs only the reader and the cell code (no window system, no lock another
// thread may hold but GDAL's own), sends its reply through a pipe and ends
// with _exit.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

enum class S57ReadOutcome {
    Read,        // the work succeeded and its whole reply came back
    Failed,      // the work returned false: the cell is refused as before
    ReaderDied,  // the child crashed or ran out of memory
    ReaderHung,  // the child ran past the time limit and was killed
    NotStarted,  // no child could be made (out of processes or memory)
};

struct S57GuardedRead {
    S57ReadOutcome outcome = S57ReadOutcome::Failed;
    std::string reply;  // what the work appended, when Read
};

// Far longer than the largest cell takes to build.
constexpr std::chrono::milliseconds S57ReaderTimeLimit{std::chrono::minutes(2)};
// Far longer than a reader goes between two signs of progress: GDAL's open
// of the largest cell, or a header read, takes a few seconds at most. A
// reader stuck in a damaged cell is stopped after this, so the window that
// waits for it is not held for the whole time limit.
constexpr std::chrono::milliseconds S57ReaderQuietLimit{std::chrono::seconds(10)};

// Runs `work` in a child and returns its reply. The child's address space
// may grow by MemoryLimitBytes at most (not under AddressSanitizer, which
// reserves its shadow memory up front). The child is stopped at `limit`, or
// when it is `quiet` without calling S57ReaderProgress.
S57GuardedRead RunS57Reader(const std::function<bool(std::string& reply)>& work,
                            std::chrono::milliseconds limit = S57ReaderTimeLimit,
                            std::chrono::milliseconds quiet = S57ReaderQuietLimit);

// How many reader children this process has started.
int S57ReadersStarted();

// Called by the work as it reads: tells the waiting parent that the reader
// moves on. Cheap enough for every feature; does nothing outside a child.
void S57ReaderProgress();
constexpr std::uint64_t S57ReaderMemoryLimitBytes = std::uint64_t(3) << 30;

// For the fuzz target, whose coverage and sanitizers must see our code: the
// work runs in this process and its reply goes through the same checks.
void RunS57ReadersInProcess(bool inProcess);

// Why a cell was refused, for the log and the user; empty for Read and Failed.
std::string S57RefusalText(S57ReadOutcome outcome);

// The reply's values, in the child's own byte order.
class S57ReplyWriter {
public:
    explicit S57ReplyWriter(std::string& out) : out_(out) {}
    template <class T>
    void Put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        out_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void PutText(std::string_view text)
    {
        Put(std::uint32_t(text.size()));
        out_.append(text);
    }

private:
    std::string& out_;
};

// Reads a reply back; every read is checked against the bytes left, and
// Ok() stays false after one that did not fit.
class S57ReplyReader {
public:
    explicit S57ReplyReader(std::string_view bytes) : bytes_(bytes) {}
    template <class T>
    T Get()
    {
        T value{};
        if (!ok_ || bytes_.size() < sizeof value) {
            ok_ = false;
            return value;
        }
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_.remove_prefix(sizeof value);
        return value;
    }
    std::string GetText()
    {
        const auto size = Get<std::uint32_t>();
        if (!ok_ || bytes_.size() < size) {
            ok_ = false;
            return {};
        }
        std::string text(bytes_.substr(0, size));
        bytes_.remove_prefix(size);
        return text;
    }
    // Whether a count of items of `itemBytes` each can be held by what is left.
    bool Holds(std::uint64_t count, std::size_t itemBytes) const
    {
        return ok_ && count <= bytes_.size() / itemBytes;
    }
    bool Ok() const { return ok_; }
    bool AtEnd() const { return ok_ && bytes_.empty(); }

private:
    std::string_view bytes_;
    bool ok_ = true;
};
