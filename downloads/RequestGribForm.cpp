/*
 * Edits a working copy of one grib zone apart from the shared GribZones list: Select copies a zone
 * in, Save stores it, and Requests and MailUrl read the copy with the caller's box, so unsaved
 * edits already count.
 */
#include "downloads/RequestGribForm.h"

#include "core/Settings.h"
#include "downloads/GribZoneRequest.h"
#include "downloads/GribsConfig.h"

RequestGribForm::RequestGribForm(std::filesystem::path zonesFile) : zonesFile_(std::move(zonesFile))
{
    // Taking the front of an empty list would be undefined.
    if (GribZones.empty())
        GribZones.push_back(DefaultGribZone());
    zone_ = GribZones.front();
}

bool RequestGribForm::Select(int n, LonLat box[2])
{
    if (n < 0 || std::size_t(n) >= GribZones.size())
        return false;
    selected_ = n;
    zone_ = GribZones[std::size_t(n)];
    box[0] = {zone_.lon1, zone_.lat1};
    box[1] = {zone_.lon2, zone_.lat2};
    return true;
}

bool RequestGribForm::Save(const LonLat box[2])
{
    const bool saved = SaveGribZoneFromDialog(selected_, zone_, box, zonesFile_, Settings.GreatCircle.Provider);
    // Reads the stored zone back, so the copy matches the list after a save.
    if (saved)
        zone_ = GribZones[std::size_t(selected_)];
    return saved;
}

std::vector<GribRequest> RequestGribForm::Requests(const std::vector<GribModel>& models, const LonLat box[2]) const
{
    std::vector<GribRequest> requests;
    // Numbers outside the account's list are skipped: with 3 models, a 5 gives no request.
    for (int m : zone_.models)
        if (m >= 0 && std::size_t(m) < models.size())
            requests.push_back(ZoneRequest(zone_, models[std::size_t(m)], box));
    if (requests.empty() && !models.empty())
        requests.push_back(ZoneRequest(zone_, models.front(), box));
    return requests;
}

std::string RequestGribForm::MailUrl(const LonLat box[2]) const
{
    return MailRequestUrl(Settings.GreatCircle.MailAddress, MailRequestText(zone_, box));
}
