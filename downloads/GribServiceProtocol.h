#pragma once
// The GRIB service's protocol, as small as the request needs. The service
// lives at one address, the setting [GreatCircle] ServiceUrl (http or
// https; empty until the user sets it). Every call is a multipart/form-data
// post or a plain GET below that address:
//
//   POST <address>/login    user, password
//       200: the account, an XML text (Config/Account.xml once kept):
//       <account validity="30" user="Subscription until 30 June">
//         <model name="GFS 0.5" provider="1" parameters="wind prmsl"
//                resolution="0.5 0.5" steps="41" steptext="3 h"
//                stepfirst="0" steplast="120"
//                north="60" west="-30" south="20" east="10"/>
//       </account>
//       validity is a whole number of days, -1 (or missing) for none.
//   POST <address>/request  user, password, model, provider, parameters,
//                           resolution, steps, steptext, stepfirst,
//                           steplast, north, west, south, east
//       200: text, one file name per line (LF or CRLF, blank lines left out)
//   GET  <address>/files/<name, percent-encoded>
//       200: the file, a GRIB file or one packed by bzip2 (.bz2) or gzip (.gz)
//
// Parameter names are those of GribsConfig.xml: wind temp gust prmsl r tcc
// cape apcp curr swh wvdir swdir, blank-separated.
#include "core/LonLat.h"
#include "platform/Download.h"

#include <string>
#include <string_view>
#include <vector>

// One request: what the service is asked for.
struct GribRequest {
    std::string model;
    int provider = 1;
    std::string parameters;  // blank-separated names
    float resolutionLon = 0.5f, resolutionLat = 0.5f;
    int stepCount = 0;
    std::string stepText;
    int stepFirst = 0, stepLast = 0;  // hours
    LonLat northWest, southEast;
};

// The request's parameters as the menu's models leave them for dialog 611.
extern GribRequest CurrentGribRequest;

// <address>/<call>, one slash between; empty when the address is no http
// or https address.
std::string ServiceCallUrl(std::string_view address, std::string_view call);
// <address>/files/<name, percent-encoded>.
std::string ServiceFileUrl(std::string_view address, std::string_view name);

net::FormFields LoginForm(const std::string& user, const std::string& password);
net::FormFields RequestForm(const std::string& user, const std::string& password, const GribRequest& request);

// The names of a request's reply. False, with nothing kept, when a line is
// not a bare file name (a path, "..", a control character) or when there
// is none: such a reply is refused whole.
bool ParseFileListReply(std::string_view reply, std::vector<std::string>& names);

// RFC 3986 percent-encoding: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string PercentEncode(std::string_view text);
