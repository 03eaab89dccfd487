#pragma once
// The GRIB service account, Config/Account.xml: the login reply of the
// service (GribServiceProtocol.h) as the program keeps it.
#include "core/LonLat.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One model the account may download.
struct GribModel {
    std::string name;
    int provider = 1;
    std::string parameters;  // the parameter map: blank-separated names
    float resolutionLon = 0, resolutionLat = 0;
    int stepCount = 0;
    std::string stepText;
    int stepFirst = 0, stepLast = 0;  // hours
    LonLat northWest, southEast;
};

struct GribAccount {
    int validity = -1;  // days; -1 no valid account
    std::string userText;
    std::vector<GribModel> models;  // in file order
};

// The validity of the account the last login test kept; -1 when no valid
// account is known (also after a failed parse).
extern int GribAccountValidity;

// The account of an XML text. -1, and nothing else filled, for a text that
// is not one, or whose validity is missing, not a number or below 0.
// Models without a name or with a number that does not read are left out;
// the others keep their order.
int ParseGribAccountText(std::string_view text, GribAccount& account);
// The same of a file (at most 1 MiB): the status, the user text and the
// models; -1 for a missing or broken file or no valid account.
int ParseGribAccount(const std::filesystem::path& file, int& status, std::string& userText,
                     std::vector<GribModel>& models);

// The account as the program writes it: only the fields above, so nothing
// else a reply held (a credential echoed back) reaches the file.
std::string GribAccountText(const GribAccount& account);
// Through a temporary file and a rename; false when that failed.
bool WriteGribAccount(const std::filesystem::path& file, const GribAccount& account);
