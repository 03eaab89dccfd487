/*
 * Turns a zone's settings into a request, either as the fields for the service or as a one-line
 * e-mail opened through a mailto URL. Both forms take their variables from ZoneParameters, which
 * follows the order of the GribVariables table. Wherever a box is passed, box[0] is the north-west
 * corner and box[1] the south-east. Saving edits the shared GribZones list first and then writes
 * the whole list.
 */
#include "downloads/GribZoneRequest.h"

#include "downloads/GribsConfig.h"
#include "platform/DesktopOpener.h"

#include <cstdio>

namespace {

std::string Degrees(float value, char sign)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g%c", double(value), sign);
    return text;
}

} // namespace

std::string ZoneParameters(const GribZoneConfig& zone)
{
    std::string list;
    for (const GribVariable& v : GribVariables())
        if (zone.*v.member)
            list += (list.empty() ? "" : " ") + std::string(v.name);
    return list;
}

bool SaveGribZoneFromDialog(int index, const GribZoneConfig& dialog, const LonLat box[2],
                            const std::filesystem::path& file, int provider)
{
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (index < 0 || std::size_t(index) >= GribZones.size())
        return false;
    // A reference into the list: the zone is changed in memory even if the write then fails. Its
    // name and provider are not taken from the dialog.
    GribZoneConfig& zone = GribZones[std::size_t(index)];
    zone.models = dialog.models;
    for (const GribVariable& v : GribVariables())
        zone.*v.member = dialog.*v.member;
    zone.duration = dialog.duration;
    zone.step = dialog.step;
    zone.lon1 = box[0].lon;
    zone.lat1 = box[0].lat;
    zone.lon2 = box[1].lon;
    zone.lat2 = box[1].lat;
    return WriteGribsConfig(file, provider);
}

GribRequest ZoneRequest(const GribZoneConfig& zone, const GribModel& model, const LonLat box[2])
{
    GribRequest r;
    r.model = model.name;
    r.provider = model.provider;
    r.parameters = ZoneParameters(zone);
    r.resolutionLon = model.resolutionLon;
    r.resolutionLat = model.resolutionLat;
    // A step below 1 becomes 1, which also keeps the division below from dividing by zero; a
    // negative duration becomes 0, giving one step.
    const int step = zone.step > 0 ? zone.step : 1;
    const int duration = zone.duration > 0 ? zone.duration : 0;
    // Both ends count: 72 hours by 3 gives 72 / 3 + 1 = 25 steps, from 0 to 72.
    r.stepCount = duration / step + 1;
    r.stepText = std::to_string(step) + " h";
    r.stepFirst = 0;
    r.stepLast = duration;
    r.northWest = box[0];
    r.southEast = box[1];
    return r;
}

std::string MailRequestText(const GribZoneConfig& zone, const LonLat box[2])
{
    std::string names = ZoneParameters(zone);
    for (char& ch : names)
        if (ch == ' ')
            ch = ',';
    return "GRIB " + Degrees(box[0].lat, 'N') + "," + Degrees(box[1].lat, 'N') + "," + Degrees(box[0].lon, 'E') + "," +
           Degrees(box[1].lon, 'E') + " " + std::to_string(zone.step) + "h/" + std::to_string(zone.duration) + "h " +
           names;
}

std::string MailRequestUrl(const std::string& address, const std::string& text)
{
    const std::size_t at = address.find('@');
    // Needs text on both sides of the "@" and no second one: "@host", "name@" and "a@b@c" all give
    // an empty URL.
    if (at == std::string::npos || at == 0 || at + 1 == address.size() || address.find('@', at + 1) != std::string::npos)
        return {};
    for (unsigned char ch : address)
        if (ch <= 0x20 || ch == 0x7F || std::string_view("?&,;%<>\"()[]\\").find(char(ch)) != std::string_view::npos)
            return {};
    // The two halves are encoded apart because PercentEncode would turn the "@" into %40.
    return "mailto:" + PercentEncode(address.substr(0, at)) + "@" + PercentEncode(address.substr(at + 1)) +
           "?subject=" + PercentEncode("GRIB request") + "&body=" + PercentEncode(text);
}

bool OpenMailRequest(const std::string& url, const std::string& launcher)
{
    // rfind from position 0 tests only the start of the string. The empty URL of a refused address
    // therefore fails here and the launcher is not started.
    return url.rfind("mailto:", 0) == 0 && OpenWithDesktop(url, launcher);
}
