#pragma once
#include "platform/gfx/GfxTypes.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoContext PangoContext;

namespace gfx {

// A private set of fonts: a fontconfig configuration of our own (its
// folders and family aliases) plus font files added to it, independent of
// the machine's font setup. Text formats are made on one.
// Copies share the same collection.
class FontCollection {
public:
    FontCollection() = default;

    // Builds a collection from fontconfig files (".conf": parsed as
    // configuration) and font files (any other name: added as fonts), in
    // order. NotFound when a path does not exist, BadData when fontconfig
    // refuses one.
    static Status Load(std::span<const std::filesystem::path> paths, FontCollection& out);

    explicit operator bool() const { return impl_ != nullptr; }

    struct Match {
        std::string family;
        std::string style;
        std::filesystem::path file;
    };
    // The font a request for family at weight resolves to.
    Match Resolve(const std::string& family, int weight = 400) const;

    // True when the family, after the collection's aliases, resolves to a
    // font of one of the names it stands for, and not to a fallback.
    bool Provides(const std::string& family) const;

    PangoFontMap* NativeFontMap() const;
    // A context for laying out text in DIP, with the rendering options of
    // every surface: grey antialiasing, no hinting, unrounded positions, so
    // that text measures the same at every DPI.
    PangoContext* NativeContext() const;
    // A new context with the same settings, the caller's to unref.
    PangoContext* NewNativeContext() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace gfx
