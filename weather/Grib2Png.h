#pragma once
// The packed values of a GRIB edition 2 field in a PNG image (template 5.41),
// read with libpng. g2c's own PNG unpacking prints libpng's errors and goes
// on with what it has: a damaged image must refuse the message instead.

#include <cstddef>
#include <cstdint>
#include <string>

class GribPointValues;

// Reads the image row by row and hands each pixel, as reference + pixel x
// scale, to out: a grey pixel of any depth, or 8-bit RGB and RGBA as one
// big-endian number; the pixel may be wider than the field's nbits. The image's header has been checked against the
// field (its size, layout and chunks). False, with libpng's reason, when
// libpng finds the image damaged.
bool ReadGrib2PngValues(const uint8_t* data, size_t size, int nbits, double reference, double scale,
                        GribPointValues& out, std::string& error);
