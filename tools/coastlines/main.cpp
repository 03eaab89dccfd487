// corvane-coastlines SHAPEFILE OUTPUT: builds the coastline cell file
// OUTPUT (poly-<letter>-1.dat) from a PolyLine or Polygon shapefile of
// coastlines, printing the builder's steps; with LAKES, a shapefile of lake
// shores, the cells' lake rings too.
// corvane-coastlines --check FILE: exit status 0 when every cell of the
// cell file is whole, 1 (with what is wrong) otherwise.

#include "charts/CoastlineBuilder.h"
#include "charts/CoastlineReader.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        std::string problem;
        if (CheckCoastlineFile(argv[2], problem)) return 0;
        std::cerr << "corvane-coastlines: " << argv[2] << ": " << problem << "\n";
        return 1;
    }
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: corvane-coastlines SHAPEFILE OUTPUT [LAKES] | --check FILE\n";
        return 2;
    }
    CoastlineBuilder builder;
    const bool written =
        argc == 4 ? builder.Build(argv[1], argv[3], argv[2], std::cout) : builder.Build(argv[1], argv[2], std::cout);
    if (!written) {
        std::cerr << "corvane-coastlines: " << argv[2] << " was not written\n";
        return 1;
    }
    return 0;
}
