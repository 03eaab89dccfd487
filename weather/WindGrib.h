#pragma once
// One loaded meteorological GRIB file: at every grid point of every step the
// wind (direction and speed), and the gust, pressure, cloud cover, rain,
// temperature, CAPE and humidity the file holds.
//
// Asking a value:
//   WeatherSample s;                       // cleared
//   if (grib.WeatherAt(lon, lat, dayCount, s)) ... s.windSpeed (knots) ...
//   double dir, kn;
//   if (grib.WindAt(lon, lat, dayCount, dir, kn, false)) ...
// Positions are degrees as floats (longitude in [-180, 180]), times DateTime
// day counts (UTC). Every query is const and touches four point records per
// step: safe to call from several threads while nothing loads the file.

#include "weather/GribData.h"
#include "weather/WeatherColorTables.h"
#include "weather/WeatherSample.h"

#include <array>
#include <cstdint>
#include <vector>

// m/s to knots, as the program has always converted GRIB winds.
inline constexpr double kMsToKnots = 1.9433722907500877;

class WindGrib : public GribData {
public:
    // Presence flags, in order.
    enum Flag { kWind, kGust, kCloud, kCape, kRain, kHumidity, kTemperature, kPressure, kFlagCount };
    // The scalar fields a point record may hold besides the wind.
    enum Field { kFieldPressure, kFieldGust, kFieldCloud, kFieldRain, kFieldTemperature,
                 kFieldCape, kFieldHumidity, kFieldCount };
    // Slots of the wind in every point record: radians towards which the air
    // moves, counter-clockwise from east, in [0, 2 pi); speed in m/s.
    static constexpr int kSlotAngle = 0;
    static constexpr int kSlotSpeed = 1;

    struct IsobarCrossing {
        float longitude;
        float latitude;
        int level;  // whole hPa
    };

    WindGrib() = default;

    bool LoadGrib1(const std::string& path) { return GribData::LoadGrib1(path); }
    bool LoadGrib2(const std::string& path) { return GribData::LoadGrib2(path); }
    bool BuildGrid() override;
    void SetColorTables(int count, const uint32_t* colours, int interval)
    {
        colorTables.Set(count, colours, interval);
    }

    // Slot of a field in the point records, -1 when the file lacks it.
    int Slot(Field field) const { return slot_[field]; }
    // The step holds a value of the field somewhere (the layers' test).
    bool StepHasField(int step, Field field) const;

    bool PressureAt(float lon, float lat, double time, double& out) const;
    bool PressureAtStep(float lon, float lat, int step, double& out) const;
    bool PressureBetweenSteps(float lon, float lat, double time, double& out, int step) const;
    bool CloudAt(float lon, float lat, double time, int& out) const;
    bool CloudAtStep(float lon, float lat, int step, int& out) const;
    bool CloudBetweenSteps(float lon, float lat, double time, int& out, int step) const;
    bool RainAt(float lon, float lat, double time, double& out) const;
    bool RainAtStep(float lon, float lat, int step, double& out) const;
    bool RainBetweenSteps(float lon, float lat, double time, double& out, int step) const;
    bool TemperatureAt(float lon, float lat, double time, double& out) const;
    bool TemperatureAtStep(float lon, float lat, int step, double& out) const;
    bool TemperatureBetweenSteps(float lon, float lat, double time, double& out, int step) const;
    bool CapeAt(float lon, float lat, double time, double& out) const;
    bool CapeAtStep(float lon, float lat, int step, double& out) const;
    bool CapeBetweenSteps(float lon, float lat, double time, double& out, int step) const;
    bool HumidityAt(float lon, float lat, double time, int& out) const;
    bool HumidityAtStep(float lon, float lat, int step, int& out) const;
    bool HumidityBetweenSteps(float lon, float lat, double time, int& out, int step) const;

    // Direction in degrees the wind comes from, speed in knots after both
    // factors; with gust set the speed is the gust's.
    bool WindAt(float lon, float lat, double time, double& direction, double& speed, bool gust) const;
    bool WindAtStep(float lon, float lat, int step, double& direction, double& speed, bool gust) const;
    bool WindSpeedBetweenSteps(float lon, float lat, double time, double& speed, int step,
                               bool gust) const;

    bool WeatherAt(float lon, float lat, double time, WeatherSample& sample) const;
    bool WeatherAtStep(float lon, float lat, int step, WeatherSample& sample) const;

    // The crossings of whole-hPa levels along one grid edge of a step,
    // between points a and b (a west of b on a horizontal edge, south of it
    // on a vertical one) with pressures va and vb.
    void AddIsobarCrossings(int step, size_t a, size_t b, double va, double vb, bool horizontal);
    void SetTimeShift(int hours);
    void RestoreTimeShift();

    // The field code a message becomes, or -1: the catalogue's header scan
    // counts what the loader keeps.
    int ChooseGrib1(const Grib1Message& message) const override;
    int ChooseGrib2(const Grib2Field& field) const override;

    std::array<uint8_t, kFlagCount> flags{};
    WeatherColorTables colorTables;
    int previousTimeShift = 0;
    std::vector<IsobarCrossing> isobarCrossings;

protected:
    void MarkPresent(int code) override;
    void ClearPresent() override;

private:
    bool Cell(float lon, float lat, int step, GribCell& cell, const float*& values) const;
    bool HasWind(const GribTimeStep& step, const GribCell& cell) const;
    void SampleCell(const float* values, const GribCell& cell, WeatherSample& sample) const;
    double Bilinear(const float* values, const GribCell& cell, int slot) const;
    bool FieldAtStep(Field field, Flag flag, float lon, float lat, int step, double& out) const;
    bool FieldAt(Field field, Flag flag, float lon, float lat, double time, double& out) const;
    bool FieldBetweenSteps(Field field, float lon, float lat, double time, double& out, int step) const;

    std::array<int, kFieldCount> slot_{-1, -1, -1, -1, -1, -1, -1};
};
