#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A serial port read on an I/O thread of its own (Boost.Asio). Every
// completed read of up to 1024 bytes goes to the read callback, on that
// thread; the link only reads. Open and close failures throw
// boost::system::system_error.
class AsyncSerialImpl;

class AsyncSerial {
public:
    enum class Parity { None = 0, Odd = 1, Even = 2 };

    AsyncSerial();
    AsyncSerial(const AsyncSerial&) = delete;
    AsyncSerial& operator=(const AsyncSerial&) = delete;
    virtual ~AsyncSerial();

    // 8 data bits, no flow control, one stop bit.
    void Open(const std::string& device, unsigned baudRate, Parity parity);
    bool IsOpen() const;
    bool ErrorStatus() const;
    void SetErrorStatus(bool error);
    // Waits for the I/O thread; throws "Error while closing the device" when
    // the port reported an error.
    void Close();

protected:
    void SetReadCallback(std::function<void(const char*, std::size_t)> callback);

private:
    void DoRead();
    void ReadEnd(const void* error, std::size_t count);
    void DoClose();

    std::shared_ptr<AsyncSerialImpl> pimpl_;
};

class CallbackAsyncSerial : public AsyncSerial {
public:
    CallbackAsyncSerial(const std::string& device, unsigned baudRate, Parity parity);
    // The callback cleared, the link closed, close errors swallowed.
    ~CallbackAsyncSerial() override;
    // An empty function reads and discards.
    void SetCallback(std::function<void(const char*, std::size_t)> callback);
};

// Port numbers 1 to 31 stand for the serial devices: 1-10 ttyUSB0-9,
// 11-20 ttyACM0-9, 21-31 ttyS0-10 (a /dev/serial/by-id name is a link to
// one of these).
std::filesystem::path SerialDeviceOfPort(int port, const std::filesystem::path& devRoot = "/dev");
// The by-id name of a port's device when there is one, else its device name.
std::string SerialPortLabel(int port, const std::filesystem::path& devRoot = "/dev");

// The existing ports in ascending order; the configured port counts as
// present while its data is being received (it is held open).
void ListSerialPorts(std::vector<int>& ports, int configuredPort, bool receiving,
                     const std::filesystem::path& devRoot = "/dev");
