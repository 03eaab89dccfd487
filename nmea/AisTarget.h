#pragma once
#include <cstdint>

// A vessel, base station, aid to navigation or beacon heard on AIS. This
// holds what the stored routings need of it; the record's other fields and
// its update rules come with the AIS decoder.
struct AisTarget {
    std::uint32_t MMSI = 0;
};
