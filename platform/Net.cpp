/*
 * Runs each socket on its own io_context and thread, with handlers that queue the next read after
 * each one completes. That chain of pending operations is what keeps the thread alive: once no
 * operation is left, io.run() returns and the thread ends. Close sets a flag that the handlers
 * test first, then has the I/O thread close the socket. The atomic flags are shared between that
 * thread and the callers.
 */
#include "platform/Net.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace net {

namespace asio = boost::asio;

struct Socket::Impl {
    // Declared before the sockets, which are built on it and must be destroyed before it.
    asio::io_context io;
    asio::ip::tcp::socket tcp{io};
    asio::ip::udp::socket udp{io};
    bool isUdp = false;
    SocketEvents events;
    std::thread thread;
    std::atomic<bool> closing{false};
    std::atomic<bool> connected{false};
    std::array<char, ReadSize> tcpBuffer{};
    std::vector<char> datagram = std::vector<char>(65536);  // the largest UDP datagram, whole
    asio::ip::udp::endpoint sender;

    void ReadTcp()
    {
        tcp.async_read_some(asio::buffer(tcpBuffer), [this](const boost::system::error_code& ec, std::size_t n) {
            // Closing the socket completes the pending read with an error; without this test our
            // own Close would be reported as the peer's.
            if (closing) return;
            if (ec) {
                PeerClosed();
                return;
            }
            if (events.onData && n) events.onData(tcpBuffer.data(), n);
            // Queued only after onData has returned, so the one buffer is not overwritten while
            // the callback reads it.
            ReadTcp();
        });
    }

    void ReadUdp()
    {
        udp.async_receive_from(asio::buffer(datagram), sender,
                               [this](const boost::system::error_code& ec, std::size_t n) {
                                   if (closing) return;
                                   if (ec == asio::error::operation_aborted) return;
                                   // A datagram of 1200 bytes arrives as blocks of 512, 512 and
                                   // 176; an empty one causes no call. Errors other than an abort
                                   // do not end the listening.
                                   if (!ec && events.onData)
                                       for (std::size_t at = 0; at < n; at += ReadSize)
                                           events.onData(datagram.data() + at, std::min(ReadSize, n - at));
                                   ReadUdp();
                               });
    }

    void PeerClosed()
    {
        // Cleared before onClose runs, so the callback already sees Connected() as false.
        connected = false;
        boost::system::error_code ignored;
        tcp.close(ignored);
        if (events.onClose) events.onClose();
    }

    // An operation must be queued before this call, or io.run() finds no work and returns at once.
    void Start() { thread = std::thread([this] { io.run(); }); }
};

Socket::Socket(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Socket::~Socket() { Close(); }

std::unique_ptr<Socket> Socket::ConnectTcp(const std::string& host, std::uint16_t port, SocketEvents events,
                                           std::string& error)
{
    boost::system::error_code ec;
    const auto address = asio::ip::make_address_v4(host, ec);
    if (ec) {
        error = "not an IPv4 address: " + host;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->events = std::move(events);
    Impl* s = impl.get();
    // Only a bad address is reported through `error`; a failed connection comes later through
    // onClose. Events may fire before this function has returned the Socket to its caller.
    s->tcp.async_connect(asio::ip::tcp::endpoint(address, port), [s](const boost::system::error_code& e) {
        if (s->closing) return;
        if (e) {
            s->PeerClosed();
            return;
        }
        s->connected = true;
        s->ReadTcp();
    });
    s->Start();
    return std::unique_ptr<Socket>(new Socket(std::move(impl)));
}

std::unique_ptr<Socket> Socket::ListenUdp(std::uint16_t port, SocketEvents events, std::string& error)
{
    auto impl = std::make_unique<Impl>();
    impl->isUdp = true;
    impl->events = std::move(events);
    boost::system::error_code ec;
    impl->udp.open(asio::ip::udp::v4(), ec);
    if (!ec) impl->udp.bind(asio::ip::udp::endpoint(asio::ip::address_v4::any(), port), ec);
    if (ec) {
        error = ec.message();
        return nullptr;
    }
    impl->connected = true;
    impl->ReadUdp();
    impl->Start();
    return std::unique_ptr<Socket>(new Socket(std::move(impl)));
}

std::uint16_t Socket::LocalPort() const
{
    boost::system::error_code ec;
    if (impl_->isUdp) return impl_->udp.local_endpoint(ec).port();
    return impl_->tcp.local_endpoint(ec).port();
}

bool Socket::Connected() const { return impl_ && impl_->connected; }

void Socket::Close()
{
    // The exchange lets only the first call through, so an explicit Close followed by the
    // destructor does the work once.
    if (!impl_ || impl_->closing.exchange(true)) return;
    Impl* s = impl_.get();
    // Posted so that the socket is closed on the thread whose handlers use it.
    asio::post(s->io, [s] {
        boost::system::error_code ignored;
        if (s->isUdp) {
            s->udp.close(ignored);
        } else {
            s->tcp.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            s->tcp.close(ignored);
        }
    });
    if (s->thread.joinable()) {
        if (s->thread.get_id() == std::this_thread::get_id())
            s->thread.detach();  // closed from its own event: the context ends by itself
        else
            s->thread.join();
    }
    s->connected = false;
}

}  // namespace net
