#include "vector/CM93CoverageSet.h"

bool cm93covrset::Add(std::unique_ptr<M_COVR_Desc>& desc)
{
    if (!desc || Find(desc->cell_index, desc->object_id, desc->subcell)) return false;
    ++cell_counts[desc->cell_index];
    descs.push_back(std::move(desc));
    return true;
}

M_COVR_Desc* cm93covrset::Find(int cellIndex, int objectId, int subcell) const
{
    if (!cell_counts.contains(cellIndex)) return nullptr;
    for (const auto& d : descs)
        if (d->cell_index == cellIndex && d->object_id == objectId && d->subcell == subcell) return d.get();
    return nullptr;
}
