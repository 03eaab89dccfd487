/*
 * Loads the configuration alone on the first call and remembers the outcome, then answers each
 * request for extra font files by loading a new collection from the configuration followed by
 * those files. A failed first load is final for the context.
 */
#include "render/PrivateFonts.h"

#include <vector>

PrivateFontContext::PrivateFontContext(std::filesystem::path configFile) : configFile_(std::move(configFile)) {}

gfx::Status PrivateFontContext::CreateFontCollection(std::span<const std::filesystem::path> fontFiles,
                                                     gfx::FontCollection& out)
{
    out = gfx::FontCollection();
    if (state_ == State::NotTried) {
        gfx::FontCollection configOnly;
        const std::filesystem::path config[] = {configFile_};
        failure_ = gfx::FontCollection::Load(config, configOnly);
        state_ = gfx::Succeeded(failure_) ? State::Loaded : State::Failed;
        if (state_ == State::Loaded && fontFiles.empty()) {
            out = configOnly;
            return gfx::Status::Ok;
        }
    }
    if (state_ == State::Failed)
        return failure_;
    // The configuration stays first in the list. A failure of this load is returned but not
    // stored, so a later call tries again.
    std::vector<std::filesystem::path> paths{configFile_};
    paths.insert(paths.end(), fontFiles.begin(), fontFiles.end());
    gfx::FontCollection collection;
    const gfx::Status status = gfx::FontCollection::Load(paths, collection);
    if (gfx::Succeeded(status))
        out = collection;
    return status;
}
