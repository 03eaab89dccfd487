/*
 * Receives NMEA bytes from a serial link or a network socket and hands them to OnNmeaData on the
 * thread that runs posted work. The I/O callbacks copy their block and pass it to Post, which
 * gives it to the poster or queues it for DrainPosted. Opening one kind of input first closes
 * both, so a failed attempt leaves no input at all. The receiving flags turn true with the first
 * block, not with the opening.
 */
#include "nmea/NmeaInputs.h"

#include "core/ProgramLog.h"

#include <cstring>

NmeaInputs::NmeaInputs(NmeaLive& live, UiPoster poster)
    : live_(live), poster_(std::move(poster)), self_(std::make_shared<NmeaInputs*>(this))
{
}

// Dropping self_ first turns work still queued elsewhere into no-ops. The links are reset by hand
// because members die in reverse order of declaration, which would take posted_ and postedMutex_
// away before the links whose callbacks use them.
NmeaInputs::~NmeaInputs()
{
    self_.reset();
    serialLink_.reset();
    socket_.reset();
}

void NmeaInputs::Post(std::function<void()> work)
{
    // The work holds a weak reference, so it does not keep the inputs alive. Testing it just
    // before the call is enough because destruction happens on the same thread as the work.
    std::weak_ptr<NmeaInputs*> alive = self_;
    auto guarded = [alive, work = std::move(work)] {
        if (alive.lock()) work();
    };
    if (poster_) {
        poster_(std::move(guarded));
        return;
    }
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(guarded));
}

int NmeaInputs::DrainPosted()
{
    int n = 0;
    for (;;) {
        std::function<void()> work;
        {
            // The lock covers only the removal. Work runs unlocked, so it may call Post itself,
            // and what it adds is run before this returns.
            std::lock_guard lock(postedMutex_);
            if (posted_.empty()) return n;
            work = std::move(posted_.front());
            posted_.pop_front();
        }
        work();
        ++n;
    }
}

void NmeaInputs::OnSerialData(const char* bytes, std::size_t count)
{
    if (count == 0) return;
    if (count > 1024) count = 1024;
    std::string block(bytes, count);  // the link's buffer is reused by the next read
    Post([this, block = std::move(block)] {
        if (!serialLink_) return;  // data of a link closed since
        live_.receivingSerial = true;
        OnNmeaData(live_, int(block.size()), block.c_str());
    });
}

bool NmeaInputs::ConnectNmeaSerial()
{
    CloseNmeaSocket();
    serialLink_.reset();
    const std::string device = !serialDevice.empty()     ? serialDevice
                               : !settings.Device.empty() ? settings.Device
                                                          : SerialDeviceOfPort(settings.Port).string();
    const auto parity = settings.Parity == 1   ? AsyncSerial::Parity::Odd
                        : settings.Parity == 2 ? AsyncSerial::Parity::Even
                                               : AsyncSerial::Parity::None;
    // An empty device or a baud rate of 0 or less skips the opening and ends in the same branch as
    // a failed one.
    if (!device.empty() && settings.BaudRate > 0) {
        try {
            serialLink_ = std::make_unique<CallbackAsyncSerial>(device, unsigned(settings.BaudRate), parity);
        } catch (const std::exception&) {
            serialLink_.reset();
        }
    }
    if (serialLink_ && serialLink_->IsOpen()) {
        serialLink_->SetCallback([this](const char* b, std::size_t n) { OnSerialData(b, n); });
        live_.receivingSerial = false;
        live_.inputStarted = true;
        *live_.traceSampleDue = true;
    } else {
        serialLink_.reset();
        live_.receivingSerial = false;
    }
    UpdateNmeaInputState(live_);
    return serialLink_ != nullptr;
}

void NmeaInputs::DisconnectNmeaSerial()
{
    serialLink_.reset();
    live_.receivingSerial = false;
    UpdateNmeaInputState(live_);
}

void NmeaInputs::StartInputs(bool cleanFinish)
{
    live_.Start();
    if (cleanFinish && settings.ConnectAtStart)
        ProgramLog::Line(ConnectNmeaSerial() ? "Serial connected" : "Serial not connected");
    ProgramLog::Line("NMEA parser");
}

void NmeaInputs::NetworkStarted()
{
    live_.receivingNetwork = false;
    *live_.traceSampleDue = true;
    live_.inputStarted = true;
    UpdateNmeaInputState(live_);
    if (live_.settings.ShowBoat && live_.shell.redrawMainWindow) live_.shell.redrawMainWindow();
}

bool NmeaInputs::ConnectNmeaTcp()
{
    serialLink_.reset();
    live_.receivingSerial = false;
    CloseNmeaSocket();
    char host[64];
    // Four ints of at most 11 characters, three points and the end byte make 48, so 64 always
    // suffices.
    std::snprintf(host, sizeof host, "%d.%d.%d.%d", settings.IP[0], settings.IP[1], settings.IP[2], settings.IP[3]);
    if (settings.WifiPort <= 0 || settings.WifiPort > 65535) return false;
    std::string error;
    net::SocketEvents events;
    // Both callbacks keep this number by value. If socket 1 is replaced by socket 2, a block still
    // queued from socket 1 no longer matches and is dropped.
    const int generation = ++socketGeneration_;
    events.onData = [this, generation](const char* d, std::size_t n) { OnSocketData(generation, std::string(d, n)); };
    events.onClose = [this, generation] { OnSocketClosed(generation); };
    socket_ = net::Socket::ConnectTcp(host, std::uint16_t(settings.WifiPort), std::move(events), error);
    if (!socket_) return false;
    NetworkStarted();
    return true;
}

bool NmeaInputs::ListenNmeaUdp()
{
    serialLink_.reset();
    live_.receivingSerial = false;
    CloseNmeaSocket();
    // Port 0 is accepted here, unlike for TCP.
    if (settings.WifiPort < 0 || settings.WifiPort > 65535) return false;
    std::string error;
    net::SocketEvents events;
    const int generation = ++socketGeneration_;
    events.onData = [this, generation](const char* d, std::size_t n) { OnSocketData(generation, std::string(d, n)); };
    socket_ = net::Socket::ListenUdp(std::uint16_t(settings.WifiPort), std::move(events), error);
    if (!socket_) return false;
    NetworkStarted();
    return true;
}

void NmeaInputs::CloseNmeaSocket()
{
    if (socket_) socket_->Close();
    socket_.reset();
    live_.receivingNetwork = false;
    UpdateNmeaInputState(live_);
}

// On the socket's thread.
void NmeaInputs::OnSocketData(int generation, std::string block)
{
    // The block is the received text up to its first zero byte.
    const auto zero = block.find('\0');
    if (zero != std::string::npos) block.resize(zero);
    if (block.empty()) return;
    // The generation is compared inside the posted work because socketGeneration_ belongs to the
    // UI thread.
    Post([this, generation, block = std::move(block)] {
        if (generation != socketGeneration_ || !socket_) return;  // data of a socket closed since
        live_.receivingNetwork = true;
        UpdateNmeaInputState(live_);
        OnNmeaData(live_, int(block.size()), block.c_str());
    });
}

void NmeaInputs::OnSocketClosed(int generation)
{
    // Closing is posted so that the socket is not destroyed inside its own callback.
    Post([this, generation] {
        if (generation != socketGeneration_ || !socket_) return;
        CloseNmeaSocket();
        if (live_.shell.redrawMainWindow) live_.shell.redrawMainWindow();
    });
}

void NmeaInputs::PollWatchdog()
{
    if (live_.watchdog.Poll()) OnNmeaWatchdog(live_);
}
