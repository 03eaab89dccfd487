#include "bench/GribFileWriter.h"

#include <cstdlib>
#include <cstring>

namespace {

void CheckEcCodes(int err, const char* what)
{
    if (err != 0) {
        std::fprintf(stderr, "ecCodes: %s: %s\n", what, codes_get_error_message(err));
        std::exit(1);
    }
}

}  // namespace

GribFileWriter::GribFileWriter(const std::string& path, const char* sample, const Grid& grid)
    : out_(std::fopen(path.c_str(), "wb")), h_(codes_grib_handle_new_from_samples(nullptr, sample))
{
    if (!h_ || !out_)
        std::exit(1);
    SetLong("Ni", grid.ni, "Ni");
    SetLong("Nj", grid.nj, "Nj");
    CheckEcCodes(codes_set_double(h_, "latitudeOfFirstGridPointInDegrees", grid.la1), "la1");
    CheckEcCodes(codes_set_double(h_, "longitudeOfFirstGridPointInDegrees", grid.lo1), "lo1");
    CheckEcCodes(codes_set_double(h_, "latitudeOfLastGridPointInDegrees", grid.la2), "la2");
    CheckEcCodes(codes_set_double(h_, "longitudeOfLastGridPointInDegrees", grid.lo2), "lo2");
    CheckEcCodes(codes_set_double(h_, "iDirectionIncrementInDegrees", grid.di), "di");
    CheckEcCodes(codes_set_double(h_, "jDirectionIncrementInDegrees", grid.dj), "dj");
}

GribFileWriter::~GribFileWriter()
{
    codes_handle_delete(h_);
    std::fclose(out_);
}

void GribFileWriter::SetLong(const char* key, long value, const char* what)
{
    CheckEcCodes(codes_set_long(h_, key, value), what);
}

void GribFileWriter::SetProduct(long discipline, long category, long number, long surface, long forecastHours)
{
    SetLong("discipline", discipline, "discipline");
    SetLong("parameterCategory", category, "category");
    SetLong("parameterNumber", number, "number");
    SetLong("typeOfFirstFixedSurface", surface, "surface");
    if (surface == 103) {
        SetLong("scaleFactorOfFirstFixedSurface", 0, "scale");
        SetLong("scaledValueOfFirstFixedSurface", 10, "value");
    }
    SetLong("forecastTime", forecastHours, "forecast");
}

void GribFileWriter::Write(const std::vector<double>& values, const char* packing)
{
    CheckEcCodes(codes_set_double_array(h_, "values", values.data(), values.size()), "values");
    if (packing) {
        size_t len = std::strlen(packing);
        CheckEcCodes(codes_set_string(h_, "packingType", packing, &len), "packing");
    }
    const void* message = nullptr;
    size_t size = 0;
    CheckEcCodes(codes_get_message(h_, &message, &size), "message");
    std::fwrite(message, 1, size, out_);
}
