/*
 * Encodes GRIB messages through one ecCodes handle made from a sample. The constructor puts the
 * grid into that handle, SetProduct and SetLong change its keys between messages, and Write gives
 * it the values and appends the encoded result to the open file. The ecCodes calls after the
 * handle's creation that return an error code pass it to CheckEcCodes, which ends the program on
 * failure.
 */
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
    SetLong("Ni", grid.ni);
    SetLong("Nj", grid.nj);
    SetDouble("latitudeOfFirstGridPointInDegrees", grid.la1);
    SetDouble("longitudeOfFirstGridPointInDegrees", grid.lo1);
    SetDouble("latitudeOfLastGridPointInDegrees", grid.la2);
    SetDouble("longitudeOfLastGridPointInDegrees", grid.lo2);
    SetDouble("iDirectionIncrementInDegrees", grid.di);
    SetDouble("jDirectionIncrementInDegrees", grid.dj);
}

GribFileWriter::~GribFileWriter()
{
    codes_handle_delete(h_);
    std::fclose(out_);
}

void GribFileWriter::SetLong(const char* key, long value) { CheckEcCodes(codes_set_long(h_, key, value), key); }

void GribFileWriter::SetDouble(const char* key, double value)
{
    CheckEcCodes(codes_set_double(h_, key, value), key);
}

void GribFileWriter::SetProduct(long discipline, long category, long number, long surface, long forecastHours)
{
    SetLong("discipline", discipline);
    SetLong("parameterCategory", category);
    SetLong("parameterNumber", number);
    SetLong("typeOfFirstFixedSurface", surface);
    // The height is the scaled value divided by ten to the scale factor: 10 / 10^0 = 10 m. Other
    // surface types leave both keys as the handle has them.
    if (surface == 103) {
        SetLong("scaleFactorOfFirstFixedSurface", 0);
        SetLong("scaledValueOfFirstFixedSurface", 10);
    }
    SetLong("forecastTime", forecastHours);
}

void GribFileWriter::Write(const std::vector<double>& values, const char* packing)
{
    CheckEcCodes(codes_set_double_array(h_, "values", values.data(), values.size()), "values");
    // Set after the values, so that ecCodes re-encodes the ones already in the handle. With null
    // the handle's current packing stays in force, including one chosen by an earlier call.
    if (packing) {
        size_t len = std::strlen(packing);
        CheckEcCodes(codes_set_string(h_, "packingType", packing, &len), "packing");
    }
    // The handle keeps ownership of these bytes: they are written out at once and not freed here.
    const void* message = nullptr;
    size_t size = 0;
    CheckEcCodes(codes_get_message(h_, &message, &size), "message");
    std::fwrite(message, 1, size, out_);
}
