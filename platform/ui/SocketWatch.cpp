/*
 * Turns the toolkit's readiness reports into socket events. Each report reaches OnReady, which
 * peeks at the socket through SocketEventFor to learn what it means, and passes a code to the
 * handler. A close or failure ends the watch before the handler hears of it.
 */
#include "platform/ui/SocketWatch.h"

#include "platform/ui/UiMessage.h"

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <cerrno>
#include <sys/socket.h>

namespace ui {

SocketReadiness ProbeSocket(int fd, int* error)
{
    char byte;
    // MSG_PEEK leaves the byte for the real reader, and MSG_DONTWAIT keeps a spurious report from
    // blocking the loop.
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0)
        return SocketReadiness::Data;
    if (n == 0) {
        // A stream socket's orderly close (a datagram socket has no close).
        int type = 0;
        socklen_t length = sizeof type;
        // An empty datagram also reads as 0 bytes, but it is a message still waiting to be taken,
        // not a close.
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM)
            return SocketReadiness::Data;
        return SocketReadiness::Closed;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return SocketReadiness::Nothing;
    if (error)
        *error = errno;
    return SocketReadiness::Failed;
}

// An orderly close gives SocketClose with error 0, a reset gives it with ECONNRESET. Unlike
// ProbeSocket, this needs a non-null error.
int SocketEventFor(int fd, int* error)
{
    *error = 0;
    switch (ProbeSocket(fd, error)) {
    case SocketReadiness::Data:
        return SocketRead;
    case SocketReadiness::Closed:
    case SocketReadiness::Failed:
        return SocketClose;
    case SocketReadiness::Nothing:
        break;
    }
    return 0;
}

struct SocketWatch::Impl : public wxEventLoopSourceHandler {
    SocketWatch* owner = nullptr;
    int fd = -1;
    std::function<void(int, int)> onEvent;
    std::unique_ptr<wxEventLoopSource> source;

    void OnReadWaiting() override { OnReady(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { OnReady(); }

    void OnReady()
    {
        if (fd < 0)
            return;
        int error = 0;
        const int code = SocketEventFor(fd, &error);
        if (code == 0)
            return;
        // A copy, because the handler may call Start, which replaces onEvent while the handler is
        // still running.
        auto handler = onEvent;
        if (code == SocketClose)
            owner->Stop();  // a closed or failed socket stays readable: never watch it again
        if (handler)
            handler(code, error);
    }
};

SocketWatch::SocketWatch() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

SocketWatch::~SocketWatch() { Stop(); }

bool SocketWatch::Start(int fd, std::function<void(int, int)> onEvent)
{
    Stop();
    impl_->fd = fd;
    impl_->onEvent = std::move(onEvent);
    if (fd < 0)
        return false;
    impl_->source.reset(
        wxEventLoopBase::AddSourceForFD(fd, impl_.get(), wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION));
    if (!impl_->source) {
        // Active goes by fd alone, so a failed start must reset it.
        impl_->fd = -1;
        return false;
    }
    return true;
}

void SocketWatch::Stop()
{
    impl_->source.reset();
    impl_->fd = -1;
}

bool SocketWatch::Active() const { return impl_->fd >= 0; }

int SocketWatch::Fd() const { return impl_->fd; }

} // namespace ui
