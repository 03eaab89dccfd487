// corvane-coastlines SHAPEFILE OUTPUT: builds the coastline cell file
// OUTPUT (poly-<letter>-1.dat) from a PolyLine or Polygon shapefile of
// coastlines, printing the builder's steps.

#include "charts/CoastlineBuilder.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: corvane-coastlines SHAPEFILE OUTPUT\n";
        return 2;
    }
    CoastlineBuilder builder;
    if (!builder.Build(argv[1], argv[2], std::cout)) {
        std::cerr << "corvane-coastlines: " << argv[2] << " was not written\n";
        return 1;
    }
    return 0;
}
