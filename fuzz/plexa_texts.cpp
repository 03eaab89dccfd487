// The chart library's text files: a message file, then (after a NUL) its
// settings file, read through the store, its keys listed, copied, moved and
// deleted, and written back.
#include "fuzz/FuzzSupport.h"
#include "chartlib/MessageTable.h"
#include "chartlib/SettingsStore.h"

#include <cstdlib>
#include <vector>

// Splits the input at its first NUL: the part before it is loaded as messages, the part after it
// becomes the settings file that the parameter calls work on. Those calls form a chain, each
// meeting the store as the earlier ones left it, and the last two check that a written value reads
// back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process, ahead of the first settings call, so the lookup goes to the scratch
    // folder and not to the user's own configuration.
    static const bool ready = [] {
        setenv("XDG_CONFIG_HOME", (fuzz::ScratchFolder() / "config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (fuzz::ScratchFolder() / "none").c_str(), 1);
        return true;
    }();
    (void)ready;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const auto messages = fuzz::WriteScratch("messages.txt", input.substr(0, cut));
    CTranslater::Instance().LoadFile(messages.string());
    CTranslater::Instance().Get("LANG");

    // Without a NUL, cut + 1 would wrap to 0 and the messages would be taken as settings too.
    const std::string_view params = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    fuzz::WriteScratch("config/Quenhart/PlexaCV/Params.conf", params);
    ReadParam("InstDir");
    ReadParam("a\\b\\c");
    GetParamInt("n", 0, false);
    GetParamDouble("d", 0, false);
    std::vector<std::string> names;
    ListParamSubkeys("", names);
    ListParamsByPrefix("a\\b\\", names);
    CopyParamKey("a", "copy", false, false);
    MoveParamKey("copy", "moved", false, true);
    DeleteParamKey("moved", true);
    DeleteParamsByPrefix("a\\b\\x", true, false);
    EmptyParamTrash();
    // Seven characters: x, backslash, y, CR, LF, NUL, z. The NUL is added on its own because a
    // literal would end there when converted to a string.
    const std::string value = std::string("x\\y\r\n") + '\0' + "z";
    FUZZ_CHECK(WriteParam("a\\b\\c", value) == 1);
    FUZZ_CHECK(ReadParam("a\\b\\c").value_or("") == value);
    return 0;
}
