#pragma once
// GRIB edition 2 messages written with g2c's encoder, for what ecCodes
// cannot write (PNG packing, second-order spatial differencing, constant
// fields in complex packing): a 16 x 31 grid from 60 N to the equator and 0
// to 30 E, every 2 degrees, by default of 2 m temperature at 6 h.

extern "C" {
#include <grib2.h>
}

#include <algorithm>
#include <vector>

namespace fixtures {

constexpr int kG2cNi = 16, kG2cNj = 31;

// What a message holds: parameter category and number, first fixed
// surface and its value, forecast hours.
struct G2cProduct {
    g2int category = 0, number = 0, surfaceType = 103, surfaceValue = 2, hours = 6;
    g2int decimalScale = 2;  // of the packing
};
inline const G2cProduct kG2cWindU{2, 2, 103, 10, 0};
inline const G2cProduct kG2cWindV{2, 3, 103, 10, 0};
inline const G2cProduct kG2cMeanSeaLevel{3, 1, 101, 0, 0, 0};
inline const G2cProduct kG2cTemperature{0, 0, 103, 2, 0};

// One field of a message: what it is, its values and its bit map
// indicator (0 with `bitmap`, 254 for the bit map of the field before, which
// the encoder is given again as `bitmap`, 255 for none).
struct G2cField {
    G2cProduct product;
    std::vector<float> values;
    g2int bitmapIndicator = 255;
    std::vector<g2int> bitmap;
};

// A message of the fields in order (sections 4 to 7 repeated), written
// with g2c's encoder, its points in the scanning mode's order.
inline std::vector<unsigned char> G2cMessageOf(int packing, const std::vector<G2cField>& fields,
                                               g2int scanningMode = 0)
{
    std::vector<unsigned char> cgrib(400000);
    g2int listsec0[2] = {0, 2};
    g2int listsec1[13] = {98, 0, 2, 1, 1, 2024, 3, 5, 12, 0, 0, 0, 1};
    g2_create(cgrib.data(), listsec0, listsec1);
    g2int igds[5] = {0, kG2cNi * kG2cNj, 0, 0, 0};
    g2int igdstmpl[19] = {6, 0, 0, 0, 0, 0, 0, kG2cNi, kG2cNj, 0, 0,
                          60000000, 0, 48, 0, 30000000, 2000000, 2000000, scanningMode};
    g2_addgrid(cgrib.data(), igds, igdstmpl, nullptr, 0);
    for (const G2cField& f : fields) {
        const G2cProduct& product = f.product;
        g2int ipdstmpl[15] = {product.category, product.number, 2, 0, 96, 0, 0, 1, product.hours,
                              product.surfaceType, 0, product.surfaceValue, 255, 0, 0};
        g2int idrstmpl[18] = {0, 0, product.decimalScale, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
        std::vector<float> values = f.values;
        std::vector<g2int> bmap = f.bitmap;
        g2_addfield(cgrib.data(), 0, ipdstmpl, nullptr, 0, packing, idrstmpl, values.data(), kG2cNi * kG2cNj,
                    f.bitmapIndicator, bmap.empty() ? nullptr : bmap.data());
    }
    const g2int length = g2_gribend(cgrib.data());
    cgrib.resize(size_t(std::max<g2int>(length, 0)));
    return cgrib;
}

// A message of one field written with g2c's encoder: ecCodes can write
// neither PNG nor second-order spatial differencing.
inline std::vector<unsigned char> G2cMessage(int packing, const std::vector<float>& field,
                                      const std::vector<g2int>* bitmap, const G2cProduct& product = {},
                                      g2int scanningMode = 0)
{
    return G2cMessageOf(packing, {{product, field, bitmap ? 0 : 255, bitmap ? *bitmap : std::vector<g2int>()}},
                        scanningMode);
}

}  // namespace fixtures
