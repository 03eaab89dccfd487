// A TXT file of cell names beside an S-57 cell: the title of the cell.
#include "fuzz/FuzzSupport.h"
#include "vector/s57chart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path text = fuzz::WriteScratch("cells/NAMES.TXT", data, size);
    const std::wstring name = s57chart::FindCellNameInTxt(text.parent_path() / "GB5X01NE.000");
    FUZZ_CHECK(name.size() <= size);
    return 0;
}
