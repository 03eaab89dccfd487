/*
 * Provides two loopback servers that never answer, for testing how a client copes with silence.
 * The first only listens, so the kernel completes the connection and nothing reads from it. The
 * second owns one of the first kind and runs a thread that accepts, reads and discards, and counts
 * connections taken and ended. A port of 0 means the set-up failed, so check it before connecting.
 */
#pragma once
// A server that takes the connection and never answers: the listening
// socket's queue completes the handshake, nothing accepts or reads.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

class SilentServer {
public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the kernel pick a free one; getsockname reads it back after
        // the bind.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int Port() const { return port_; }
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A server that takes every connection, reads what the peer sends and never
// answers: it counts the connections taken and those the peer has ended.
class HoldingServer {
public:
    HoldingServer()
    {
        if (listening_.Port() == 0)
            return;
        thread_ = std::thread([this] { Run(); });
    }
    ~HoldingServer()
    {
        // The flag must be set before the join. The thread sees it within about 50 ms, the time
        // limit of its poll.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    HoldingServer(const HoldingServer&) = delete;
    HoldingServer& operator=(const HoldingServer&) = delete;
    int Port() const { return listening_.Port(); }
    int Taken() const { return taken_; }
    int Ended() const { return ended_; }

private:
    void Run()
    {
        // Entry 0 is the listening socket and the peers follow it, so the loops over peers start
        // at 1.
        std::vector<pollfd> fds{{listening_.Fd(), POLLIN, 0}};
        while (!stop_) {
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int peer = ::accept(listening_.Fd(), nullptr, nullptr);
                if (peer >= 0) {
                    fds.push_back({peer, POLLIN, 0});
                    ++taken_;
                }
            }
            // The index advances only when the entry is kept, because an erase moves the next peer
            // into the same place.
            for (std::size_t i = 1; i < fds.size();) {
                char buffer[4096];
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                    // Zero means that the peer closed its side and a negative value is an error;
                    // both count as ended.
                    if (n <= 0) {
                        ::close(fds[i].fd);
                        fds.erase(fds.begin() + std::ptrdiff_t(i));
                        ++ended_;
                        continue;
                    }
                }
                fds[i].revents = 0;
                ++i;
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i)
            ::close(fds[i].fd);
    }

    SilentServer listening_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> taken_{0}, ended_{0};
};
