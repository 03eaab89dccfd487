#pragma once
// An NMEA feed the running program calls on: a TCP server on a free loopback
// port and the sentences it sends.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

namespace loopbackfeed {

// "$...*hh\r\n" with the checksum of the text between the first character
// and the star.
inline std::string Sentence(const std::string& body)
{
    unsigned char sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return body + tail;
}

// A TCP server on a free loopback port: its socket (-1 when none) and port.
inline int ListenOnLoopback(int& port)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 1) != 0 ||
        ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(server);
        return -1;
    }
    port = ntohs(address.sin_port);
    return server;
}

// The program's call on the server (closed then), or -1 after 30 s.
inline int AcceptCall(int server)
{
    pollfd waiting{server, POLLIN, 0};
    const bool called = ::poll(&waiting, 1, 30000) == 1;
    const int peer = called ? ::accept(server, nullptr, nullptr) : -1;
    ::close(server);
    return peer;
}

// RMC and GGA of a fix at 48 30 N, 4 15 W now, at 5.5 kn on the course given.
inline std::string FixAt4830N00415W(const std::string& course)
{
    char stamp[32], date[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%H%M%S", std::gmtime(&now));
    std::strftime(date, sizeof date, "%d%m%y", std::gmtime(&now));
    return Sentence(std::string("$GPRMC,") + stamp + ",A,4830.000,N,00415.000,W,5.5," + course + "," + date + ",,,A") +
           Sentence(std::string("$GPGGA,") + stamp + ",4830.000,N,00415.000,W,1,08,0.9,10.0,M,46.9,M,,");
}

// The settings that make the program call the server at its start.
inline std::string NetworkInputAt(int port)
{
    return "[Wifi]\nIP0=127\nIP1=0\nIP2=0\nIP3=1\nPort=" + std::to_string(port) + "\nUDP=0\n";
}

// The block `make` gives sent to the peer twice a second on a thread of its
// own, from construction to destruction (also when an assertion leaves the
// test early): a silence of 3 s would mark the input lost.
class RepeatingFeed {
public:
    RepeatingFeed(int peer, std::function<std::string()> make)
        : thread_([this, peer, make = std::move(make)] {
              while (on_) {
                  const std::string block = make();
                  if (::send(peer, block.data(), block.size(), MSG_NOSIGNAL) != ssize_t(block.size()))
                      return;
                  std::this_thread::sleep_for(std::chrono::milliseconds(500));
              }
          })
    {
    }
    ~RepeatingFeed()
    {
        on_ = false;
        thread_.join();
    }
    RepeatingFeed(const RepeatingFeed&) = delete;
    RepeatingFeed& operator=(const RepeatingFeed&) = delete;

private:
    std::atomic<bool> on_{true};
    std::thread thread_;
};

} // namespace loopbackfeed
