#pragma once
#include "platform/gfx/FontCollection.h"

#include <filesystem>
#include <span>
#include <string>

// Builds the private font collection: the program's fontconfig file (its
// family mapping and folders) plus font files shipped beside it. The file is
// read once per context: when that fails, every later call gives the same
// failure without reading it again.
class PrivateFontContext {
public:
    explicit PrivateFontContext(std::filesystem::path configFile);

    // Every path must exist; NotFound otherwise and `out` is left empty.
    gfx::Status CreateFontCollection(std::span<const std::filesystem::path> fontFiles, gfx::FontCollection& out);

private:
    std::filesystem::path configFile_;
    enum class State { NotTried, Loaded, Failed } state_ = State::NotTried;
    gfx::Status failure_ = gfx::Status::Ok;
};

// The families the map window takes from the private collection.
constexpr const char* PrivateFontFamilies[] = {"Droid Sans Mono", "Caveat"};
