#pragma once
// The Request a grib window's work without the window: the selected zone
// of GribZones edited over the area box, saved into GribsConfig.xml, and
// the request it makes for the service or for an e-mail.
#include "core/GribZoneConfig.h"
#include "core/LonLat.h"
#include "downloads/GribAccount.h"
#include "downloads/GribServiceProtocol.h"
#include "downloads/GribsConfig.h"

#include <filesystem>
#include <string>
#include <vector>

// The zone's variables as a blank-separated parameter list.
std::string ZoneParameters(const GribZoneConfig& zone);

// Copies the dialog's settings (models, variables, duration, step) and the
// box (north-west, south-east corner) into zone `index` of GribZones and
// writes GribsConfig.xml; false for an index outside the list or a failed
// write.
bool SaveGribZoneFromDialog(int index, const GribZoneConfig& dialog, const LonLat box[2],
                            const std::filesystem::path& file, int provider);

// The service request of a zone for one model of the account: the zone's
// variables, its box, steps of `step` hours from 0 to `duration`, the
// model's resolution.
GribRequest ZoneRequest(const GribZoneConfig& zone, const GribModel& model, const LonLat box[2]);

// The e-mail request, one line:
//   GRIB <north>N,<south>N,<west>E,<east>E <step>h/<duration>h <names>
// with signed degrees and the parameter names comma-separated, e.g.
//   GRIB 51N,50N,0E,1E 1h/24h wind,prmsl
std::string MailRequestText(const GribZoneConfig& zone, const LonLat box[2]);
// mailto:<address>?subject=GRIB%20request&body=<text>, percent-encoded;
// empty when the address is not one mailbox (one "@", no blank, no
// control character, none of ?&,;%<>"()[]\).
std::string MailRequestUrl(const std::string& address, const std::string& text);
// Opens the URL with the launcher (xdg-open), by its argument vector with
// no shell; false when it cannot start or ends with an error.
bool OpenMailRequest(const std::string& url, const std::string& launcher = "xdg-open");
