/*
 * Reads a serial port on a background thread and passes the bytes to a callback, and maps port
 * numbers to Linux device files. Open configures the port and starts a thread running the
 * io_context; each finished read calls the callback and posts the next read, which keeps the
 * thread alive. Close marks the link closed, cancels the pending read from that thread and joins
 * it. The state lives in AsyncSerialImpl, shared between the owner and the reading thread through
 * an atomic flag and two mutexes.
 */
#include "nmea/SerialLink.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/serial_port.hpp>
#include <boost/system/system_error.hpp>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

class AsyncSerialImpl {
public:
    boost::asio::io_context io;
    // Built from io, so it must be declared after it; it is then also destroyed first.
    boost::asio::serial_port port{io};
    std::thread thread;
    std::atomic<bool> open{false};
    bool error = false;
    mutable std::mutex errorMutex;
    // One buffer is enough because the next read starts only after the callback returns. The
    // callback must copy whatever it wants to keep.
    char readBuffer[1024];
    std::mutex callbackMutex;  // the owner may replace the callback while reads run
    std::function<void(const char*, std::size_t)> callback;
};

AsyncSerial::AsyncSerial() : pimpl_(std::make_shared<AsyncSerialImpl>()) {}

AsyncSerial::~AsyncSerial()
{
    if (IsOpen()) {
        try {
            Close();
        } catch (...) {
        }
    }
    // Destroying a joinable std::thread ends the process, so a remaining thread is stopped and
    // joined first.
    if (pimpl_->thread.joinable()) {
        pimpl_->io.stop();
        pimpl_->thread.join();
    }
}

void AsyncSerial::Open(const std::string& device, unsigned baudRate, Parity parity)
{
    using boost::asio::serial_port_base;
    if (IsOpen()) Close();
    // Set in advance, so that any exception below leaves the error status on; it is cleared only
    // once the thread has started.
    SetErrorStatus(true);
    AsyncSerialImpl& s = *pimpl_;
    if (s.thread.joinable()) {  // ended after a read error
        s.io.stop();
        s.thread.join();
        s.io.restart();
    }
    s.port.open(device);
    try {
        s.port.set_option(serial_port_base::baud_rate(baudRate));
        const auto p = parity == Parity::Odd ? serial_port_base::parity::odd
                       : parity == Parity::Even ? serial_port_base::parity::even
                                                : serial_port_base::parity::none;
        s.port.set_option(serial_port_base::parity(p));
        s.port.set_option(serial_port_base::character_size(8));
        s.port.set_option(serial_port_base::flow_control(serial_port_base::flow_control::none));
        s.port.set_option(serial_port_base::stop_bits(serial_port_base::stop_bits::one));
    } catch (...) {
        // The port must not stay open after a refused option. The close error is dropped so that
        // the caller gets the exception that caused this.
        boost::system::error_code ignored;
        s.port.close(ignored);
        throw;
    }
    // The first read is posted before the thread starts, so the context has work.
    boost::asio::post(s.io, [this] { DoRead(); });
    s.thread = std::thread([&s] { s.io.run(); });
    SetErrorStatus(false);
    s.open = true;
}

bool AsyncSerial::IsOpen() const { return pimpl_->open; }

bool AsyncSerial::ErrorStatus() const
{
    std::lock_guard lock(pimpl_->errorMutex);
    return pimpl_->error;
}

void AsyncSerial::SetErrorStatus(bool error)
{
    std::lock_guard lock(pimpl_->errorMutex);
    pimpl_->error = error;
}

void AsyncSerial::SetReadCallback(std::function<void(const char*, std::size_t)> callback)
{
    // Waits for a callback in progress, so after this returns the former callback is no longer
    // running. For the same reason the callback must not call this itself: it runs with the mutex
    // held.
    std::lock_guard lock(pimpl_->callbackMutex);
    pimpl_->callback = std::move(callback);
}

void AsyncSerial::DoRead()
{
    AsyncSerialImpl& s = *pimpl_;
    s.port.async_read_some(boost::asio::buffer(s.readBuffer, sizeof s.readBuffer),
                           [this](const boost::system::error_code& ec, std::size_t n) { ReadEnd(&ec, n); });
}

void AsyncSerial::ReadEnd(const void* errorCode, std::size_t count)
{
    // errorCode must point to a boost::system::error_code.
    const auto& ec = *static_cast<const boost::system::error_code*>(errorCode);
    AsyncSerialImpl& s = *pimpl_;
    if (ec) {
        // A read cancelled by Close finds the link closed and does nothing.
        if (s.open) {
            DoClose();
            SetErrorStatus(true);
        }
        // Returning without a new read leaves the io_context without work, which ends its thread.
        return;
    }
    {
        std::lock_guard lock(s.callbackMutex);
        if (s.callback) s.callback(s.readBuffer, count);
    }
    DoRead();
}

// Runs on the io thread, where an escaping exception would end the process. Failures are therefore
// kept in the error status, which Close checks after the join.
void AsyncSerial::DoClose()
{
    boost::system::error_code ec;
    AsyncSerialImpl& s = *pimpl_;
    s.port.cancel(ec);
    if (ec) SetErrorStatus(true);
    s.port.close(ec);
    if (ec) SetErrorStatus(true);
}

void AsyncSerial::Close()
{
    AsyncSerialImpl& s = *pimpl_;
    if (!s.open) return;
    // A thread cannot join itself, so the read callback must not call Close.
    if (s.thread.get_id() == std::this_thread::get_id())
        throw boost::system::system_error(make_error_code(boost::system::errc::resource_deadlock_would_occur),
                                          "Cannot close the device from its own thread");
    // Must come before the cancel: the aborted read checks this flag, and would otherwise report
    // the close as a read error.
    s.open = false;
    boost::asio::post(s.io, [this] { DoClose(); });
    if (s.thread.joinable()) s.thread.join();
    // run() leaves the context stopped when it runs out of work; without the restart a later Open
    // would start a thread that returns at once.
    s.io.restart();
    if (ErrorStatus())
        throw boost::system::system_error(make_error_code(boost::system::errc::io_error),
                                          "Error while closing the device");
}

CallbackAsyncSerial::CallbackAsyncSerial(const std::string& device, unsigned baudRate, Parity parity)
{
    Open(device, baudRate, parity);
}

CallbackAsyncSerial::~CallbackAsyncSerial()
{
    // Detaches the owner's callback before closing, so bytes that still arrive are not delivered
    // to it.
    SetReadCallback(nullptr);
    if (IsOpen()) {
        try {
            Close();
        } catch (...) {
        }
    }
}

void CallbackAsyncSerial::SetCallback(std::function<void(const char*, std::size_t)> callback)
{
    SetReadCallback(std::move(callback));
}

// Ports 1-10 are ttyUSB0-9, 11-20 are ttyACM0-9 and 21-31 are ttyS0-10, so 13 gives ttyACM2. Other
// numbers give an empty path.
std::filesystem::path SerialDeviceOfPort(int port, const std::filesystem::path& devRoot)
{
    if (port >= 1 && port <= 10) return devRoot / ("ttyUSB" + std::to_string(port - 1));
    if (port >= 11 && port <= 20) return devRoot / ("ttyACM" + std::to_string(port - 11));
    if (port >= 21 && port <= 31) return devRoot / ("ttyS" + std::to_string(port - 21));
    return {};
}

std::string SerialPortLabel(int port, const std::filesystem::path& devRoot)
{
    const std::filesystem::path device = SerialDeviceOfPort(port, devRoot);
    std::error_code ec;
    // The entries in by-id are links with descriptive names; the one that resolves to this device
    // gives the label. If the directory is missing, ec makes the loop empty and the plain device
    // name is returned.
    for (const auto& entry : std::filesystem::directory_iterator(devRoot / "serial" / "by-id", ec)) {
        std::error_code ec2;
        const auto target = std::filesystem::canonical(entry.path(), ec2);
        if (!ec2 && target.filename() == device.filename()) return entry.path().filename().string();
    }
    return device.filename().string();
}

namespace {

// The kernel registers ttyS placeholders without a UART behind them; their
// sysfs type is 0 (unknown).
bool PlaceholderUart(const std::filesystem::path& device)
{
    const std::string name = device.filename().string();
    if (name.rfind("ttyS", 0) != 0) return false;
    std::FILE* f = std::fopen(("/sys/class/tty/" + name + "/type").c_str(), "r");
    // If the type cannot be read, the port counts as real and stays in the list.
    if (!f) return false;
    int type = -1;
    const bool read = std::fscanf(f, "%d", &type) == 1;
    std::fclose(f);
    return read && type == 0;
}

}  // namespace

void ListSerialPorts(std::vector<int>& ports, int configuredPort, bool receiving,
                     const std::filesystem::path& devRoot)
{
    ports.clear();
    for (int n = 1; n <= 31; ++n) {
        std::error_code ec;
        const std::filesystem::path device = SerialDeviceOfPort(n, devRoot);
        // The sysfs path is fixed, so it is consulted only for the real /dev and not for another
        // root.
        const bool present = std::filesystem::exists(device, ec) && !(devRoot == "/dev" && PlaceholderUart(device));
        // The configured port stays listed while it is receiving, even if its device file is not
        // found.
        if ((n == configuredPort && receiving) || present) ports.push_back(n);
    }
}
