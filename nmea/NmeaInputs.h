#pragma once
#include "nmea/NmeaHandler.h"
#include "nmea/SerialLink.h"
#include "platform/Net.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Runs a function on the user-interface thread. The shell sets it (its
// PostToUi); without one, posted work waits in NmeaInputs::DrainPosted.
using UiPoster = std::function<void(std::function<void()>)>;

// The input settings (Config.ini).
struct NmeaInputSettings {
    int Port = 3;              // [Serial], port number (see SerialDeviceOfPort)
    int BaudRate = 4800;       // [Serial]
    int Parity = 0;            // [Serial]: 1 odd, 2 even, else none
    std::string Device;        // [Serial]: a device path used in place of Port's (/dev/ttyAMA0, a pty)
    bool ConnectAtStart = false;
    int IP[4] = {10, 0, 0, 1}; // [Wifi] IP0 to IP3
    int WifiPort = 10110;      // [Wifi] Port: TCP server port or UDP port listened on
    bool UDP = false;          // [Wifi]
};

inline constexpr int SerialBaudRates[] = {150,   300,   600,    1200,   2400,   4800,   9600,
                                          19200, 38400, 57600, 115200, 230400, 460800, 921600};

// One NMEA input at a time: the serial port or the network (TCP client or
// UDP listener). Blocks from the I/O threads are posted to the UI thread
// and handed to OnNmeaData there. Everything but the I/O callbacks runs on
// the UI thread.
class NmeaInputs {
public:
    NmeaInputs(NmeaLive& live, UiPoster poster = nullptr);
    ~NmeaInputs();
    NmeaInputs(const NmeaInputs&) = delete;
    NmeaInputs& operator=(const NmeaInputs&) = delete;

    NmeaInputSettings settings;
    // The device of the serial input; empty: settings.Device, or else the
    // configured port's device.
    std::string serialDevice;

    // Switches the input to the serial port; true when the port opened.
    bool ConnectNmeaSerial();
    void DisconnectNmeaSerial();
    // The start of the program: connects when ConnectAtStart is on and the
    // last run ended cleanly; writes the outcome to the program log.
    void StartInputs(bool cleanFinish);
    // The TCP client; false when the address is not valid (the connection
    // itself completes later, or the watchdog sees no data).
    bool ConnectNmeaTcp();
    bool ListenNmeaUdp();
    void CloseNmeaSocket();
    // The watchdog's timer: call it often (every 100 ms or so).
    void PollWatchdog();

    bool SerialOpen() const { return serialLink_ != nullptr; }
    bool SocketOpen() const { return socket_ != nullptr; }
    std::uint16_t SocketLocalPort() const { return socket_ ? socket_->LocalPort() : 0; }

    // Runs work posted while no poster is set (tests, headless use).
    int DrainPosted();

    // The I/O-thread side; public for the shell's and the tests' use.
    void OnSerialData(const char* bytes, std::size_t count);

private:
    void Post(std::function<void()> work);
    void NetworkStarted();
    void OnSocketData(int generation, std::string block);
    void OnSocketClosed(int generation);

    NmeaLive& live_;
    UiPoster poster_;
    std::unique_ptr<CallbackAsyncSerial> serialLink_;
    std::unique_ptr<net::Socket> socket_;
    int socketGeneration_ = 0;  // UI thread only; each socket's events carry theirs
    std::shared_ptr<NmeaInputs*> self_;  // posted work checks that the inputs still exist
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};
