#pragma once
// The SENC build of a real cell against GDAL's full read of it.

inline constexpr const char* RealCellBuildName = "SencBuild/US4MD81M";
inline constexpr const char* RealCellGdalName = "GdalFullRead/US4MD81M";
inline constexpr const char* RealCellBareName = "GdalBareRead/US4MD81M";

void RegisterRealCellBenchmarks();

// Peak resident memory in MB of one build and one GDAL read, each in a child
// process; -1 where it could not be measured (no real data).
struct RealCellPeaks {
    double buildMegabytes = -1, gdalMegabytes = -1;
};
RealCellPeaks MeasureRealCellPeaks();
void RemoveRealCellScratch();
