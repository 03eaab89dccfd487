/*
 * Converts a RoutingPoint to and from its fixed-size record, in memory or through a stream, and
 * computes how far the start of a step lies from the waypoint. Encoding and decoding share one
 * visit function, so they cannot disagree on the order of fields. The stream functions move a
 * whole record at a time and leave the layout to the encode and decode pair.
 */
#include "core/RoutingPoint.h"
#include "core/LittleEndian.h"
#include "core/NavMath.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

namespace {

// The record's fields in file order, written once for both directions:
// Field(io, x) puts x when io is a LittleEndianWriter and gets it when io is
// a LittleEndianReader. Note BSP, SOG, HDG, COG and cloud cover before
// temperature before CAPE: the file order differs from the order in memory.
template <class Io, class Point>
void VisitRecord(Io& io, Point& p)
{
    auto field = [&io](auto& value) { Transfer(io, value); };
    // Returns a reference so that a reader can store into the point; with a const point it becomes
    // a const reference. The validity flag beside the value is passed over.
    auto weather = [&](StepWeather which) -> auto& { return p.weatherValues[static_cast<std::size_t>(which)].value; };

    // The numbers count fields, not bytes. The widths add up to the record size: 6 bools of 1
    // byte, 9 int32 of 4, 4 float coordinates of 4 and 36 doubles of 8 give 6 + 36 + 16 + 288 =
    // 346.
    field(p.legIndex);                           //  1
    field(p.startTime.dayCount);                 //  2
    field(p.valid);                              //  3
    field(p.vmgClamped);                         //  4
    field(p.timeStep);                           //  5
    field(p.previousPosition.lon);               //  6
    field(p.previousPosition.lat);               //  7
    field(p.bearingAtStart);                     //  8
    field(p.currentDirection);                   //  9
    field(p.currentSpeed);                       // 10
    field(p.currentGain);                        // 11
    field(p.windResult);                         // 12
    field(p.currentResult);                      // 13
    field(p.waveResult);                         // 14
    field(p.windDirection);                      // 15
    field(p.windSpeed);                          // 16
    field(p.waterWindDirection);                 // 17
    field(p.waterWindSpeed);                     // 18
    field(p.trueWindAngle);                      // 19
    field(p.windSpeedChange);                    // 20
    field(p.apparentWindAngle);                  // 21
    field(p.apparentWindSpeed);                  // 22
    field(p.tack);                               // 23
    field(p.engineOn);                           // 24
    field(p.boatSpeed);                          // 25
    field(p.speedOverGround);                    // 26
    field(p.heading);                            // 27
    field(p.courseOverGround);                   // 28
    field(p.stepDistance);                       // 29
    field(p.night);                              // 30
    field(weather(StepWeather::Gust));           // 31
    field(weather(StepWeather::Pressure));       // 32
    field(weather(StepWeather::Rain));           // 33
    field(weather(StepWeather::CloudCover));     // 34
    field(weather(StepWeather::Temperature));    // 35
    field(weather(StepWeather::Cape));           // 36
    field(weather(StepWeather::WaveHeight));     // 37
    field(weather(StepWeather::WaveDirection));  // 38
    field(weather(StepWeather::WavePeriod));     // 39
    field(weather(StepWeather::SwellDirection)); // 40
    field(weather(StepWeather::SwellPeriod));    // 41
    field(p.targetIndex);                        // 42
    field(p.time.dayCount);                      // 43
    field(p.position.lon);                       // 44
    field(p.position.lat);                       // 45
    field(p.distanceToWaypoint);                 // 46
    field(p.bearingToWaypoint);                  // 47
    field(p.cumulativeDistance);                 // 48
    field(p.fuelUsed);                           // 49
    field(p.engineTime);                         // 50
    field(p.poolIndex);                          // 51
    field(p.parentIndex);                        // 52
    field(p.kept);                               // 53
    field(p.arrived);                            // 54
    field(p.isochroneNumber);                    // 55
}

} // namespace

RoutingPointRecord EncodeRoutingPoint(const RoutingPoint& point)
{
    RoutingPointRecord record{};
    LittleEndianWriter writer(record);
    VisitRecord(writer, point);
    return record;
}

RoutingPoint DecodeRoutingPoint(std::span<const std::uint8_t, RoutingPointRecordSize> record)
{
    RoutingPoint point;
    LittleEndianReader reader(record);
    VisitRecord(reader, point);
    // These members are derived from decoded ones, so they can be set only after the visit.
    point.previousPositionDrawn = point.previousPosition;
    point.positionDrawn = point.position;
    point.startTime.UpdateFields();
    point.time.UpdateFields();
    return point;
}

// Returns the stream's state after the write, so a stream that had already failed also gives
// false. True means the stream accepted the bytes, which may still sit in its buffer.
bool WriteRoutingPoint(const RoutingPoint& point, std::ostream& out)
{
    const RoutingPointRecord record = EncodeRoutingPoint(point);
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    return static_cast<bool>(out);
}

bool ReadRoutingPoint(RoutingPoint& point, std::istream& in)
{
    RoutingPointRecord record;
    in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
    // A stream already at its end and one that stops inside a record both give false; the return
    // value does not tell them apart.
    if (in.gcount() != static_cast<std::streamsize>(record.size()))
        return false;
    point = DecodeRoutingPoint(record);
    return true;
}

double DistanceToWaypointAtStart(const RoutingPoint& p)
{
    // A step of no length starts where it ends, so the stored distance is already the answer.
    if (p.previousPosition.lon == p.position.lon && p.previousPosition.lat == p.position.lat)
        return p.distanceToWaypoint;
    // Direct problem on the sphere from the step's end.
    const double lat1 = p.position.lat * nav::DegToRad, lon1 = p.position.lon * nav::DegToRad;
    // Dividing metres by the sphere's radius makes d an angle in radians, as the formulas below
    // need.
    const double course = p.bearingToWaypoint * nav::DegToRad, d = p.distanceToWaypoint / nav::EarthRadius;
    const double lat2 =
        std::asin(std::clamp(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(course), -1.0, 1.0));
    // lon2 may pass 180 degrees and needs no wrapping, because only the squared sine of half a
    // longitude difference is used below. With a stored distance of 0 the waypoint falls on the
    // step's end and the result is the step's length.
    const double lon2 = lon1 + std::atan2(std::sin(course) * std::sin(d) * std::cos(lat1),
                                          std::cos(d) - std::sin(lat1) * std::sin(lat2));
    // In double throughout: the float form of the waypoint would cost metres.
    const double plat = p.previousPosition.lat * nav::DegToRad, plon = p.previousPosition.lon * nav::DegToRad;
    // Haversine formula from the step's start to the waypoint. With the step's end at 0, 0,
    // bearing 90 and d = 0.1, the waypoint is at longitude 0.1 rad; a start at longitude -0.02 on
    // the equator gives 0.12 times the radius.
    const double sdlat = std::sin((lat2 - plat) / 2), sdlon = std::sin((lon2 - plon) / 2);
    const double h = sdlat * sdlat + std::cos(plat) * std::cos(lat2) * sdlon * sdlon;
    // Rounding can push the root just above 1 for nearly opposite points, where asin would return
    // NaN; the clamp above guards the latitude likewise.
    return 2 * nav::EarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}
