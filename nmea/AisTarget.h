#pragma once
#include "core/LonLat.h"

#include <cstdint>
#include <string>
#include <vector>

struct AisMessage;
struct NavData;
class RenderContext;
struct AisView;

// The [AIS] colour settings, Windows COLORREF values (red in the low byte).
struct AisColourSettings {
    std::int32_t ColorAisCargo = 65280;
    std::int32_t ColorAisTanker = 255;
    std::int32_t ColorAisHighSpeed = 0;
    std::int32_t ColorAisPassenger = 0xff0000;
    std::int32_t ColorAisTugs = 0x9d9d00;
    std::int32_t ColorAisFishing = 33023;
    std::int32_t ColorAisPleasure = 0xffff;
    std::int32_t ColorAisNavigationAids = 12698111;
    std::int32_t ColorAisUnspecified = 12632256;
};
extern AisColourSettings AisColours;

struct AisColour {
    float red = 211.0f / 255.0f, green = 211.0f / 255.0f, blue = 211.0f / 255.0f, alpha = 1.0f;
    static AisColour FromColorRef(std::int32_t colour);
};

// The raw rate of turn (ITU-R M.1371): sign(r) (r / 4.733)^2 degrees a
// minute; the extreme codes (turning without indicator, not available) 10.
float AisRateOfTurn(std::int8_t raw);

// Latitude 91 and longitude 181 mean "not available".
bool AisPositionAvailable(double latitude, double longitude);

// The text without trailing blanks and '@' (the six-bit fill character).
std::string TrimAisText(const std::string& text);

// A vessel, base station, aid to navigation or beacon heard on AIS. A plain
// value: `AisTarget{}` is the empty list copy, AisTarget::ForMmsi the target
// made for the first message of an MMSI. Speeds in knots, angles in
// degrees; heading 511 and course 360 mean not available.
struct AisTarget {
    std::uint32_t MMSI = 0;
    std::string mmsiText;            // nine digits, zero-padded
    std::string aisClass;            // "A" or "B" after a position report
    std::string name;
    std::int32_t shipType = 0;
    std::string shipTypeText;
    std::string country;
    AisColour colour;
    bool fixedStation = false;       // base station or aid to navigation
    std::string aidName;
    std::string aidNameExtension;
    std::int32_t aidType = 0;
    std::string aidTypeText;
    std::int32_t offPosition = 0;
    std::string positionText;        // "On Position", "Off Position" or "-"
    std::int32_t imoNumber = 0;
    std::string callSign;
    std::int32_t toBow = 0, toPort = 0, toStarboard = 0, toStern = 0;  // metres
    bool hasDimensions = false;
    float draught = 0.0f;            // metres
    std::string destination;
    std::int32_t etaMonth = 0, etaDay = 0, etaHour = 0, etaMinute = 0;
    std::int32_t utcSecond = 0;
    double lastReportTime = 0.0;     // day count, UTC
    std::int32_t navigationalStatus = 15;
    std::string navigationalStatusText;
    float latitude = 0.0f, longitude = 0.0f;
    bool hasPosition = false;
    std::int32_t positionAccuracy = 0;
    std::int32_t trueHeading = 0;
    float courseOverGround = 360.0f;
    float speedOverGround = 0.0f;
    float rateOfTurn = 0.0f;         // degrees per minute
    double range = 0.0;              // nautical miles
    double bearing = 0.0;
    bool cpaValid = false;
    double TCPA = 0.0;               // minutes, negative when past
    double CPA = 0.0;                // nautical miles
    double ownLatitude = 0.0, ownLongitude = 0.0;
    double ownLatitudeAtTcpa = 0.0, ownLongitudeAtTcpa = 0.0;
    double targetLatitudeAtTcpa = 0.0, targetLongitudeAtTcpa = 0.0;
    bool shownInReplay = false;
    bool keepInReplay = false;       // the replay window never hides it
    std::vector<LonLat> history;     // along a loaded NMEA log

    static AisTarget ForMmsi(std::uint32_t mmsi);

    // Every field but range, bearing, the CPA values, shownInReplay and history.
    void Assign(const AisTarget& other);
    void Update(const AisMessage& message, double now);
    void GetTypeColor();
    double ComputeRangeBearing(const NavData& own);
    void ComputeCpa(const NavData& own);

    void SetCountry();
    void SetShipTypeText();
    void SetNavStatusText();
    void SetAidTypeText();

    // Drawing on the map (AisTargetDrawing.cpp).
    void Draw(RenderContext& context, const AisView& view, bool selected) const;
    void DrawTracked(RenderContext& context, const AisView& view, bool selected, std::int32_t outlineColour) const;
};
