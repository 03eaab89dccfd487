#pragma once
#include <functional>
#include <memory>

// A socket watched on the user-interface loop, standing in for the
// window message that carries the NMEA socket's events: while data waits
// the watch reports SocketRead (again and again until it has been read);
// when the peer closes or the socket fails it reports SocketClose once,
// with the error, and stops watching, so a dead socket never spins the loop.
namespace ui {

enum class SocketReadiness { Data, Closed, Failed, Nothing };

// What a socket holds now, without taking anything from it. error receives
// the socket's error for Failed.
SocketReadiness ProbeSocket(int fd, int* error = nullptr);

// The event one readiness report of the socket stands for: SocketRead for
// data, SocketClose for a close or a failure (error set), 0 when the
// report was spurious.
int SocketEventFor(int fd, int* error);

class SocketWatch {
public:
    SocketWatch();
    ~SocketWatch();
    SocketWatch(const SocketWatch&) = delete;
    SocketWatch& operator=(const SocketWatch&) = delete;

    // Replaces any earlier watch. onEvent(code, error) runs on the
    // user-interface thread with the codes of ui::SocketEventCode. False
    // when the toolkit's loop cannot watch the socket.
    bool Start(int fd, std::function<void(int code, int error)> onEvent);
    // Stops watching (the socket itself stays open: its owner closes it).
    void Stop();
    bool Active() const;
    int Fd() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace ui
