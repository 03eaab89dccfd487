#pragma once
#include <cstdint>

// The English texts of AIS codes: country of an MMSI's MID, ship and cargo
// type, navigational status, type of aid to navigation.

// Colour groups of ship types; each names an [AIS] colour setting.
enum class AisColourGroup {
    Cargo, Tanker, HighSpeed, Passenger, Tugs, Fishing, Pleasure, NavigationAids, Unspecified
};

// The maritime identification digits of an MMSI; `fixedStation` reads a
// station MMSI (00MIDxxxx).
int AisMidOfMmsi(std::uint32_t mmsi, bool fixedStation);
// Country name of a MID; "" when outside 201-775 or not in the table.
const char* AisCountryOfMid(int mid);
// "-" for a code outside the table.
const char* AisShipTypeText(int shipType);
AisColourGroup AisShipTypeGroup(int shipType);
// nullptr for codes 9 to 13, which leave the text as it was; "-" outside 0-15.
const char* AisNavStatusText(int status);
const char* AisAidTypeText(int aidType);
