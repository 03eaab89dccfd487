/*
 * Checks that a folder holds both catalogue tables by comparing the start of each first row with
 * an expected header, then gives the folder to GDAL and registers its drivers. One process-wide
 * flag records the first success; until then a failed call leaves GDAL untouched and can be
 * repeated with another folder. The remaining functions turn GDAL error callbacks into text and
 * throw that text when the class is fatal.
 */
#include "vector/S57ClassRegistrar.h"

#include <cpl_conv.h>
#include <gdal.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::atomic<bool> registrarLoaded{false};

// The first row of a catalogue table, quotes removed.
bool HasHeader(const std::filesystem::path& table, const std::string& expected)
{
    std::ifstream in(table);
    std::string line;
    if (!in || !std::getline(in, line)) return false;
    std::string bare;
    for (char c : line)
        if (c != '"' && c != '\r') bare += c;
    // A prefix match, so further columns may follow the expected ones; a row shorter than the
    // header fails.
    return bare.compare(0, expected.size(), expected) == 0;
}

}  // namespace

bool S57CatalogueLoads(const std::filesystem::path& folder) { return MissingS57Tables(folder).empty(); }

std::string MissingS57Tables(const std::filesystem::path& folder)
{
    std::string missing;
    for (auto [table, header] : {std::pair{"s57objectclasses.csv", "Code,ObjectClass,Acronym"},
                                 std::pair{"s57attributes.csv", "Code,Attribute,Acronym"}})
        if (!HasHeader(folder / table, header)) missing += (missing.empty() ? "" : ", ") + std::string(table);
    return missing;
}

int InitS57ClassRegistrar(const std::filesystem::path& folder)
{
    if (registrarLoaded) return 0;
    if (!S57CatalogueLoads(folder)) return 0;
    CPLSetConfigOption("S57_CSV", folder.string().c_str());
    GDALAllRegister();  // the S-57 driver reads and writes the cells
    // Raised last, so a thread that sees true also finds the option set and the drivers
    // registered.
    registrarLoaded = true;
    return 0;
}

bool S57ClassRegistrarLoaded() { return registrarLoaded; }

std::string FormatS57ErrorReport(CPLErr errorClass, CPLErrorNum number, const char* message)
{
    // snprintf cuts a longer report to 2000 characters, prefix included, and still ends it with a
    // zero.
    char report[2001];
    const char* text = message ? message : "";
    if (errorClass == CE_Debug)
        std::snprintf(report, sizeof report, " %s", text);
    else if (errorClass == CE_Warning)
        std::snprintf(report, sizeof report, "   Warning %d: %s\n", number, text);
    else
        std::snprintf(report, sizeof report, "   ERROR %d: %s\n", number, text);
    return report;
}

void CPL_STDCALL S57ErrorHandler(CPLErr errorClass, CPLErrorNum number, const char* message)
{
    // Reports of the reader reach neither the user nor the program log.
    const std::string report = FormatS57ErrorReport(errorClass, number, message);
    if (errorClass == CE_Fatal) throw S57ReaderFatalError(report);
}
