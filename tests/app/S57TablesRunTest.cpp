// The program started from a folder whose Data/Enc lacks the S-57
// object-class tables: a new folder given in the S-57 folder dialog builds
// nothing, a box names both missing files (read back by tesseract), and the
// database built before is kept as it was.
#include "HarbourCellRun.h"

#include "support/ShellCommand.h"

#include <algorithm>
#include <cctype>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// A program folder beside the repository's: its Data/ entries linked to the
// shipped ones, but Data/Enc a folder of its own without `missing`.
std::filesystem::path ProgramFolderWithout(const std::filesystem::path& at, std::initializer_list<const char*> missing)
{
    const std::filesystem::path shipped = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data";
    std::filesystem::create_directories(at / "Data" / "Enc");
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().filename() != "Enc")
            std::filesystem::create_directory_symlink(entry.path(), at / "Data" / entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "Enc"))
        if (std::find(missing.begin(), missing.end(), entry.path().filename().string()) == missing.end())
            std::filesystem::create_symlink(entry.path(), at / "Data" / "Enc" / entry.path().filename());
    return at;
}

// The text of a box of the screen as tesseract reads it, lower case and
// without spaces (a long line may wrap anywhere).
std::string ReadBoxText(const Picture& shot, const WindowBox& box, const std::filesystem::path& scratch)
{
    const std::filesystem::path file = scratch / "box.pgm";
    {
        std::ofstream out(file, std::ios::binary);
        out << "P5\n" << 2 * box.width << " " << 2 * box.height << "\n255\n";
        for (int y = 0; y < 2 * box.height; ++y)
            for (int x = 0; x < 2 * box.width; ++x) {
                const uint32_t c = shot.At(std::clamp(box.x + x / 2, 0, shot.width - 1),
                                           std::clamp(box.y + y / 2, 0, shot.height - 1));
                out.put(char((int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF)) / 3));
            }
    }
    std::string text = CommandOutput("tesseract '" + file.string() + "' - 2>/dev/null");
    std::string flat;
    for (char c : text)
        if (!std::isspace(uint8_t(c)))
            flat += char(std::tolower(uint8_t(c)));
    return flat;
}

TEST_F(ProgramRun, WithoutTheObjectClassTablesAFolderBuildNamesThemAndKeepsTheDatabase)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideRunFolder();
    ASSERT_TRUE(ProvideHarbourDatabase(home_.path(), data_, {"HARBOR01.000"}));
    const std::filesystem::path database = data_ / "Config" / "DatabaseS57";
    const std::string built = ReadFile(database);
    WriteRunConfig(HarbourViewConfig(6000));
    std::filesystem::create_directories(home_.path() / "MoreCharts");
    const std::filesystem::path program =
        ProgramFolderWithout(home_.path() / "Program", {"s57objectclasses.csv", "s57attributes.csv"});

    const pid_t pid = StartToLoop(program);
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    WindowBox options;
    ASSERT_TRUE(AddS57FolderOnVectorPage(d, scratch, "~/MoreCharts/", data_ / "Config" / "DirS57.xml", options))
        << VisibleWindowNames(d, scratch);

    // The box over the options dialog: the smallest window titled so.
    WindowBox box;
    for (int i = 0; i < 100 && box.id.empty(); ++i) {
        for (const std::string& id : WindowIds(d, "^Corvane$", scratch)) {
            const WindowBox w = WindowGeometry(d, id, scratch);
            if (w.width > 0 && w.width < 900 && (box.id.empty() || w.width * w.height < box.width * box.height))
                box = w;
        }
        if (box.id.empty())
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(box.id.empty()) << "no message box\n" << VisibleWindowNames(d, scratch) << Output();
    XDoTool(d, {"windowraise", box.id});
    const Picture shot = SettledScreenshot(d, scratch / "box.ppm");
    ASSERT_TRUE(shot.Valid());
    const std::string text = ReadBoxText(shot, box, scratch);
    EXPECT_NE(text.find("s57objectclasses.csv"), std::string::npos) << text;
    EXPECT_NE(text.find("s57attributes.csv"), std::string::npos) << text;
    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", box.id}) && XDoTool(d, {"key", "Return"}));
    const auto open = [&] {
        const std::vector<std::string> ids = WindowIds(d, "^Corvane$", scratch);
        return std::find(ids.begin(), ids.end(), box.id) != ids.end();
    };
    for (int i = 0; i < 50 && open(); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(open()) << "the box stayed";
    EXPECT_TRUE(CloseOptionsDialog(d, options));

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    EXPECT_EQ(ReadFile(database), built) << "the database was touched";
}

}  // namespace
