// Objects.xml, the drawing objects' file: read, written back, and once
// written it must read and write again to the same bytes.
#include "fuzz/FuzzSupport.h"
#include "navobjects/ShapeList.h"

#include <iterator>

namespace {

std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = fuzz::WriteScratch("Objects.xml", data, size);
    const std::filesystem::path copy = fuzz::ScratchFolder() / "Copy.xml";

    ShapeList list(path);
    FUZZ_CHECK(list.SelectedIndex >= -1 && list.SelectedIndex < int(list.Shapes.size()));
    list.FilePath = copy;
    if (!list.Save()) return 0;
    ShapeList first(copy);
    if (!first.Save()) return 0;
    const std::string once = FileText(copy);
    ShapeList second(copy);
    FUZZ_CHECK(second.Shapes.size() == first.Shapes.size());
    if (!second.Save()) return 0;
    FUZZ_CHECK(FileText(copy) == once);
    return 0;
}
