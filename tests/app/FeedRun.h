#pragma once
// A run of the program fed by a loopback NMEA server: the server, the
// program's call on it, the program and the feed, all ended with the test.
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <memory>

namespace programrun {

class FeedRun : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        if (!ToolExists("xdotool"))
            GTEST_SKIP() << "xdotool is not installed";
    }
    void TearDown() override
    {
        feed_.reset();
        Stop(pid_);
        if (peer_ >= 0)
            ::close(peer_);
        if (server_ >= 0)
            ::close(server_);
        ProgramRun::TearDown();
    }

    int server_ = -1, peer_ = -1;
    pid_t pid_ = -1;
    std::unique_ptr<loopbackfeed::RepeatingFeed> feed_;
};

} // namespace programrun
