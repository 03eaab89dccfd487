#pragma once
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// Text results must not depend on the machine's fonts: fontconfig is pointed
// at the program's own font file, and its cache at a temporary home. A test
// program registers it once, as a global environment.
class PinnedFonts : public ::testing::Environment {
public:
    void SetUp() override
    {
        home_ = std::make_unique<TempHome>();
        ::setenv("FONTCONFIG_FILE", CORVANE_SOURCE_DIR "/Data/Fonts/fonts.conf", 1);
    }
    void TearDown() override { home_.reset(); }

private:
    std::unique_ptr<TempHome> home_;
};
