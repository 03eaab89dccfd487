#pragma once
// The composite chart's benchmarks, run by the CM93 benchmark program.
#include "bench/RatioReporter.h"

void RegisterCompositeBenchmarks();
// The quilt and its regions, each over drawing the reference scale alone.
void PrintCompositeRatios(const RatioReporter& reporter);
void RemoveCompositeTree();
