/*
 * Plays WAV files from a cache that loads each path once and keeps the sound for later calls.
 */
#include "platform/ui/Sound.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/sound.h>

#include <map>
#include <memory>

namespace ui {

bool PlayWaveAsync(const std::filesystem::path& wavFile)
{
#if wxUSE_SOUND
    if (!wxTheApp)
        return false;
    wxLogNull quiet;  // no audio device: no message box
    static std::map<std::filesystem::path, std::unique_ptr<wxSound>> loaded;
    auto& sound = loaded[wavFile];
    if (!sound) {
        std::error_code ec;
        // A missing file leaves an empty entry, so the next call looks for it again; a file that
        // loaded badly stays cached and keeps returning false.
        if (!std::filesystem::is_regular_file(wavFile, ec))
            return false;
        sound = std::make_unique<wxSound>(wxString(wavFile.string()));
    }
    return sound->IsOk() && sound->Play(wxSOUND_ASYNC);
#else
    (void)wavFile;
    return false;
#endif
}

} // namespace ui
