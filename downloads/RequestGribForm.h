#pragma once
// The Request a grib window's state without the window: the selected zone
// of GribZones, its edits over the area box, and what the action button
// does with them (the service's download or the e-mail).
#include "core/GribZoneConfig.h"
#include "core/LonLat.h"
#include "downloads/GribAccount.h"
#include "downloads/GribServiceProtocol.h"

#include <filesystem>
#include <string>
#include <vector>

class RequestGribForm {
public:
    // zonesFile is Config/GribsConfig.xml; the list must hold a zone
    // (LoadGribsConfig always adds "Default").
    explicit RequestGribForm(std::filesystem::path zonesFile);

    int Selected() const { return selected_; }
    // The zone being edited: the selected one with the window's changes.
    const GribZoneConfig& Zone() const { return zone_; }
    GribZoneConfig& Edit() { return zone_; }
    // Selects zone n of GribZones; its box goes into box (north-west,
    // south-east). False for an index outside the list.
    bool Select(int n, LonLat box[2]);

    // The edits and the box into the selected zone and the file
    // (SaveGribZoneFromDialog with the provider setting).
    bool Save(const LonLat box[2]);

    // One service request per model of the zone that the account has
    // (model numbers are indices of the account's models); none chosen:
    // model 0 when the account has one.
    std::vector<GribRequest> Requests(const std::vector<GribModel>& models, const LonLat box[2]) const;
    // The mailto: URL of the e-mail request to [GreatCircle] MailAddress;
    // empty when that is no address.
    std::string MailUrl(const LonLat box[2]) const;

private:
    std::filesystem::path zonesFile_;
    int selected_ = 0;
    GribZoneConfig zone_;
};
