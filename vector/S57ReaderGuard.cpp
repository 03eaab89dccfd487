#include "vector/S57ReaderGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_ADDRESS_SANITIZER 1
#endif

// Set by the sanitizers when present: their report would run the fuzzer's
// callback, which saves the input as a finding of its own.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

std::atomic<bool> InProcess{false};
// Set in a child: the reads it makes itself need no child of their own.
bool InChild = false;
std::atomic<int> ReadersStarted{0};
// The child's end of the progress pipe, and when it last wrote to it.
int ProgressFd = -1;
std::chrono::steady_clock::time_point LastProgress;

// The child's exit codes; anything else (or a signal) is a death.
constexpr int ExitRead = 0;
constexpr int ExitFailed = 3;
constexpr int ExitOutOfMemory = 4;

// The reply ends with its own length and this mark, so that a child that
// died while writing is never taken for one that finished.
constexpr std::uint32_t ReplyMark = 0x52373553;  // "S57R"

void AppendTrailer(std::string& reply)
{
    const std::uint64_t size = reply.size();
    S57ReplyWriter out(reply);
    out.Put(size);
    out.Put(ReplyMark);
}

bool StripTrailer(std::string& reply)
{
    constexpr std::size_t Trailer = sizeof(std::uint64_t) + sizeof(std::uint32_t);
    if (reply.size() < Trailer) return false;
    S57ReplyReader in(std::string_view(reply).substr(reply.size() - Trailer));
    const auto size = in.Get<std::uint64_t>();
    const auto mark = in.Get<std::uint32_t>();
    if (!in.AtEnd() || mark != ReplyMark || size != reply.size() - Trailer) return false;
    reply.resize(reply.size() - Trailer);
    return true;
}

std::uint64_t AddressSpaceBytes()
{
    unsigned long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return std::uint64_t(pages) * std::uint64_t(::sysconf(_SC_PAGESIZE));
}

// A crash in the child ends it quietly, without a core file. The handlers
// the program installed (the toolkit's for SIGTERM and SIGINT, which only
// note the signal for a main loop the child never runs) are undone, so that
// a request to end ends the child at once, and the child goes with the
// thread that waits for it.
void PrepareChild(pid_t parent)
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGPIPE, SIGTERM, SIGINT, SIGHUP,
                    SIGQUIT}) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
    sigset_t all;
    ::sigemptyset(&all);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        ::sigaddset(&all, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &all, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(ExitFailed);  // the parent ended before the line above
    const struct rlimit noCore {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
#ifndef CORVANE_ADDRESS_SANITIZER
    const std::uint64_t now = AddressSpaceBytes();
    if (now > 0) {
        const struct rlimit memory {rlim_t(now + S57ReaderMemoryLimitBytes), rlim_t(now + S57ReaderMemoryLimitBytes)};
        ::setrlimit(RLIMIT_AS, &memory);
    }
#endif
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

[[noreturn]] void RunChild(const std::function<bool(std::string&)>& work, int replyFd, int progressFd,
                           pid_t parent)
{
    PrepareChild(parent);
    InChild = true;
    ProgressFd = progressFd;
    LastProgress = std::chrono::steady_clock::now();
    std::string reply;
    int code = ExitFailed;
    try {
        if (work(reply)) {
            AppendTrailer(reply);
            code = WriteAll(replyFd, reply) ? ExitRead : ExitFailed;
        }
    } catch (const std::bad_alloc&) {
        code = ExitOutOfMemory;
    } catch (...) {
        code = ExitFailed;
    }
    ::_exit(code);
}

}  // namespace

void RunS57ReadersInProcess(bool inProcess)
{
    InProcess = inProcess;
}

int S57ReadersStarted() { return ReadersStarted.load(); }

void S57ReaderProgress()
{
    if (ProgressFd < 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - LastProgress < std::chrono::milliseconds(100)) return;
    LastProgress = now;
    const char beat = 1;
    // A full pipe already tells the parent enough.
    [[maybe_unused]] const ssize_t n = ::write(ProgressFd, &beat, 1);
}

S57GuardedRead RunS57Reader(const std::function<bool(std::string& reply)>& work, std::chrono::milliseconds limit,
                            std::chrono::milliseconds quiet)
{
    S57GuardedRead result;
    if (InProcess || InChild) {
        // The same round as through the pipe, without the child.
        std::string reply;
        if (!work(reply)) return result;
        AppendTrailer(reply);
        if (!StripTrailer(reply)) return result;
        result.outcome = S57ReadOutcome::Read;
        result.reply = std::move(reply);
        return result;
    }

    result.outcome = S57ReadOutcome::NotStarted;
    int ends[2], beats[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return result;
    if (::pipe2(beats, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return result;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child > 0) ++ReadersStarted;
    if (child == 0) {
        ::close(ends[0]);
        ::close(beats[0]);
        RunChild(work, ends[1], beats[1], parent);
    }
    ::close(ends[1]);
    ::close(beats[1]);
    if (child < 0) {
        ::close(ends[0]);
        ::close(beats[0]);
        return result;
    }

    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + limit;
    auto quietDeadline = start + quiet;
    std::string reply;
    bool hung = false;
    char buffer[1 << 16];
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::min(deadline, quietDeadline) - now);
        if (left.count() <= 0) {
            hung = true;
            break;
        }
        struct pollfd p[2] = {{ends[0], POLLIN, 0}, {beats[0], POLLIN, 0}};
        const int ready = ::poll(p, 2, int(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        if (p[1].revents & POLLIN) {
            while (::read(beats[0], buffer, sizeof buffer) > 0) {
            }
            quietDeadline = std::chrono::steady_clock::now() + quiet;
        }
        if (p[1].revents & (POLLHUP | POLLERR)) {
            ::close(beats[0]);
            beats[0] = -1;  // left out of the next polls
        }
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child closed its end: it ended or is ending
        reply.append(buffer, std::size_t(n));
        quietDeadline = std::chrono::steady_clock::now() + quiet;
    }
    ::close(ends[0]);
    if (beats[0] >= 0) ::close(beats[0]);
    result.outcome = S57ReadOutcome::Failed;

    // A child that closed the pipe gets until the deadline to end as well.
    if (hung) ::kill(child, SIGKILL);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, hung ? 0 : WNOHANG);
        if (done == child) break;
        if (done < 0) {
            if (errno == EINTR) continue;
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            hung = true;
            ::kill(child, SIGKILL);
            continue;
        }
        ::usleep(1000);
    }
    if (hung) {
        result.outcome = S57ReadOutcome::ReaderHung;
        return result;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == ExitFailed) return result;
    if (WIFEXITED(status) && WEXITSTATUS(status) == ExitRead && StripTrailer(reply)) {
        result.outcome = S57ReadOutcome::Read;
        result.reply = std::move(reply);
        return result;
    }
    result.outcome = S57ReadOutcome::ReaderDied;
    return result;
}

std::string S57RefusalText(S57ReadOutcome outcome)
{
    switch (outcome) {
    case S57ReadOutcome::ReaderDied: return "the S-57 reader stopped on this cell (damaged cell)";
    case S57ReadOutcome::ReaderHung: return "the S-57 reader did not finish this cell (damaged cell)";
    case S57ReadOutcome::NotStarted: return "the S-57 reader could not be started (out of processes or memory)";
    default: return "";
    }
}
