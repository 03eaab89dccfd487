#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Sockets for the network NMEA input: a TCP client or a UDP listener, each
// on an I/O thread of its own (Boost.Asio). Received data and the peer's
// close are reported on that thread; the caller hands them on to the UI
// thread.
namespace net {

struct SocketEvents {
    // TCP: reads of at most 512 bytes. UDP: each datagram whole, in blocks
    // of at most 512 bytes.
    std::function<void(const char* data, std::size_t size)> onData;
    // The peer closed the connection or the connection failed (TCP only).
    std::function<void()> onClose;
};

class Socket {
public:
    static constexpr std::size_t ReadSize = 512;

    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Connects to a dotted IPv4 host in the background; null with `error`
    // set when the address is not valid.
    static std::unique_ptr<Socket> ConnectTcp(const std::string& host, std::uint16_t port, SocketEvents events,
                                              std::string& error);
    // Listens on every local address; port 0 takes an ephemeral port.
    static std::unique_ptr<Socket> ListenUdp(std::uint16_t port, SocketEvents events, std::string& error);

    // The local port (UDP: the one listened on).
    std::uint16_t LocalPort() const;
    // True once a TCP connection stands (always for UDP).
    bool Connected() const;
    // Shuts the socket down both ways and joins the thread; no event after.
    void Close();

    struct Impl;

private:
    explicit Socket(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
