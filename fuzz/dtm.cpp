// .dtm bathymetry caches: read and asked depths on a lattice around the
// header's box.
#include "fuzz/BathyLattice.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    BathyGrid grid;
    if (grid.ReadDtm(in, size) != BathyStatus::Ok) return 0;
    fuzz::CheckAndAskDepths(grid);
    return 0;
}
