// corvane-coastlines SHAPEFILE OUTPUT: builds the coastline cell file
// OUTPUT (poly-<letter>-1.dat) from a PolyLine or Polygon shapefile of
// coastlines, printing the builder's steps.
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
    if (argc != 3) {
        std::cerr << "usage: corvane-coastlines SHAPEFILE OUTPUT | --check FILE\n";
        return 2;
    }
    CoastlineBuilder builder;
    if (!builder.Build(argv[1], argv[2], std::cout)) {
        std::cerr << "corvane-coastlines: " << argv[2] << " was not written\n";
        return 1;
    }
    return 0;
}
