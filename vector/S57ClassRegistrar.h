#pragma once
// The S-57 object class and attribute catalogue that GDAL's S-57 reader
// needs, and the error handler the SENC build puts in GDAL's error
// reporting.
#include <cpl_error.h>

#include <filesystem>
#include <stdexcept>
#include <string>

// Points GDAL's S-57 reader at the catalogue in `folder` (s57objectclasses.csv
// and s57attributes.csv) when both tables load; a later call keeps the first
// catalogue. Returns 0 in every case.
int InitS57ClassRegistrar(const std::filesystem::path& folder);
// True once a catalogue was loaded: without one GDAL would read every cell as
// anonymous "Point", "Line" and "Area" layers, so no cell is opened.
bool S57ClassRegistrarLoaded();
// True when both tables of the folder can be read and have their header rows.
bool S57CatalogueLoads(const std::filesystem::path& folder);
// The tables of the folder that are missing or unreadable, comma-separated;
// empty when both load.
std::string MissingS57Tables(const std::filesystem::path& folder);

// Thrown by S57ErrorHandler after a fatal report, so that the build unwinds
// instead of GDAL aborting the program.
class S57ReaderFatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Formats the report and drops it; a fatal report throws S57ReaderFatalError.
void CPL_STDCALL S57ErrorHandler(CPLErr errorClass, CPLErrorNum number, const char* message);
// The report text S57ErrorHandler makes (at most 2000 characters).
std::string FormatS57ErrorReport(CPLErr errorClass, CPLErrorNum number, const char* message);

// S57ErrorHandler installed for the scope's lifetime.
class S57ErrorHandlerScope {
public:
    S57ErrorHandlerScope() { CPLPushErrorHandler(S57ErrorHandler); }
    ~S57ErrorHandlerScope() { CPLPopErrorHandler(); }
    S57ErrorHandlerScope(const S57ErrorHandlerScope&) = delete;
    S57ErrorHandlerScope& operator=(const S57ErrorHandlerScope&) = delete;
};
