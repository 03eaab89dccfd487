#pragma once
// The serialised form of RoutingConfig that ends every routing file:
// the polar name, the boat name, a fixed block of 391 bytes, the four polar
// names of the boat sweep and a fixed block of 36 bytes, little-endian.
// Strings are an int32 length and that many bytes; the boat name takes one
// Windows-1252 byte per character ("?" for a character without one).
#include "core/RoutingConfig.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class LittleEndianReader;

inline constexpr std::size_t RoutingConfigMainBlockSize = 391;
inline constexpr std::size_t RoutingConfigPolarBlockSize = 36;

// Appends the record. The reserved fields are written as 0.
void WriteRoutingConfig(const RoutingConfig& config, std::vector<std::uint8_t>& out);

// Reads one record into `config`. False when a length is negative or the
// bytes end before the record does; `config` is then as it was. The fields
// the record does not hold keep their values, and the calendar fields of
// the schedule dates are derived from their day counts.
bool ReadRoutingConfig(RoutingConfig& config, LittleEndianReader& in);
