/*
 * Reads and writes the account of the GRIB service as XML. ParseGribAccount checks the file's
 * size, loads it and leaves the work to ParseGribAccountText, which validates the root element and
 * collects the models that ReadModel accepts. GribAccountText writes the same attributes that the
 * parser reads, so a name changed on one side must change on the other.
 */
#include "downloads/GribAccount.h"

#include "core/FileUtilities.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

int GribAccountValidity = -1;

namespace {

constexpr std::uintmax_t kMaxAccountBytes = 1 << 20;

// A missing attribute has an empty value in pugixml and so counts as unreadable. The number must
// take up the whole text: "12" is accepted, "12h" and " 12" are not.
bool ReadInt(const pugi::xml_node& node, const char* name, int& out)
{
    const std::string_view text = node.attribute(name).value();
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// std::from_chars also accepts "inf" and "nan", hence the isfinite test.
bool ReadFloat(std::string_view text, float& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

bool ReadFloat(const pugi::xml_node& node, const char* name, float& out)
{
    return ReadFloat(node.attribute(name).value(), out);
}

bool ReadModel(const pugi::xml_node& node, GribModel& m)
{
    m.name = node.attribute("name").value();
    m.parameters = node.attribute("parameters").value();
    m.stepText = node.attribute("steptext").value();
    std::istringstream resolution(node.attribute("resolution").value());
    // Longitude step first, then latitude: "0.25 0.5" gives 0.25 and 0.5. With one word lat stays
    // empty and does not read as a number; a third word lands in more and refuses the model.
    std::string lon, lat, more;
    resolution >> lon >> lat;
    if (m.name.empty() || !ReadFloat(lon, m.resolutionLon) || !ReadFloat(lat, m.resolutionLat) ||
        (resolution >> more))
        return false;
    return ReadInt(node, "provider", m.provider) && ReadInt(node, "steps", m.stepCount) &&
           ReadInt(node, "stepfirst", m.stepFirst) && ReadInt(node, "steplast", m.stepLast) &&
           ReadFloat(node, "north", m.northWest.lat) && ReadFloat(node, "west", m.northWest.lon) &&
           ReadFloat(node, "south", m.southEast.lat) && ReadFloat(node, "east", m.southEast.lon);
}

std::string Number(double value)
{
    // %g keeps six significant digits and drops trailing zeros: 0.25 stays 0.25, 1.0 becomes 1.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

int ParseGribAccountText(std::string_view text, GribAccount& account)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
        return -1;
    const pugi::xml_node root = doc.document_element();
    int validity = -1;
    // A validity of 0 passes: only negative values are refused, which keeps -1 free to mean
    // failure.
    if (std::string_view(root.name()) != "account" || !ReadInt(root, "validity", validity) || validity < 0)
        return -1;
    // Built aside, so that account changes only once the root has been accepted.
    GribAccount parsed;
    parsed.validity = validity;
    parsed.userText = root.attribute("user").value();
    for (const pugi::xml_node& node : root.children("model")) {
        GribModel m;
        if (ReadModel(node, m))
            parsed.models.push_back(std::move(m));
    }
    account = std::move(parsed);
    return account.validity;
}

int ParseGribAccount(const std::filesystem::path& file, int& status, std::string& userText,
                     std::vector<GribModel>& models)
{
    // Set first, so that each early return leaves status at -1 with userText and models untouched.
    status = -1;
    std::error_code ec;
    // The size is checked before anything is read, so that an oversized file is not loaded into
    // memory.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxAccountBytes)
        return -1;
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    GribAccount account;
    status = ParseGribAccountText(text, account);
    if (status == -1)
        return -1;
    userText = account.userText;
    models = std::move(account.models);
    return status;
}

std::string GribAccountText(const GribAccount& account)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("account");
    root.append_attribute("validity") = account.validity;
    root.append_attribute("user") = account.userText.c_str();
    for (const GribModel& m : account.models) {
        pugi::xml_node node = root.append_child("model");
        node.append_attribute("name") = m.name.c_str();
        node.append_attribute("provider") = m.provider;
        node.append_attribute("parameters") = m.parameters.c_str();
        // The pair goes into one attribute, in the order ReadModel splits it. The temporary string
        // lasts to the end of the statement, and pugixml copies the characters.
        node.append_attribute("resolution") = (Number(m.resolutionLon) + " " + Number(m.resolutionLat)).c_str();
        node.append_attribute("steps") = m.stepCount;
        node.append_attribute("steptext") = m.stepText.c_str();
        node.append_attribute("stepfirst") = m.stepFirst;
        node.append_attribute("steplast") = m.stepLast;
        node.append_attribute("north") = Number(m.northWest.lat).c_str();
        node.append_attribute("west") = Number(m.northWest.lon).c_str();
        node.append_attribute("south") = Number(m.southEast.lat).c_str();
        node.append_attribute("east") = Number(m.southEast.lon).c_str();
    }
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

bool WriteGribAccount(const std::filesystem::path& file, const GribAccount& account)
{
    return ReplaceFileContents(file, GribAccountText(account));
}
