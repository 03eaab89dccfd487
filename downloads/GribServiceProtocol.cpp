/*
 * Builds the URLs and form fields sent to the service and reads the file list it returns, without
 * doing any transfer itself. ServiceFileUrl builds on ServiceCallUrl, so both give an empty string
 * for an unusable address, and callers test for that. ParseFileListReply accepts a list whole or
 * not at all, because its names become paths on disk.
 */
#include "downloads/GribServiceProtocol.h"

#include "core/FileNames.h"

#include <cstdio>

GribRequest CurrentGribRequest;

namespace {

std::string Number(double value)
{
    // %g keeps six significant digits and drops trailing zeros, so a float 0.1 widened to double
    // is sent as "0.1", not 0.10000000149.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

std::string ServiceCallUrl(std::string_view address, std::string_view call)
{
    std::string base(address);
    if (!net::IsWebUrl(base))
        return {};
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/" + std::string(call);
}

std::string ServiceFileUrl(std::string_view address, std::string_view name)
{
    const std::string base = ServiceCallUrl(address, "files/");
    return base.empty() ? base : base + PercentEncode(name);
}

net::FormFields LoginForm(const std::string& user, const std::string& password)
{
    return {{"user", user}, {"password", password}};
}

net::FormFields RequestForm(const std::string& user, const std::string& password, const GribRequest& r)
{
    // The resolution is one field, longitude first; the two corners are split into four edges.
    return {
        {"user", user},
        {"password", password},
        {"model", r.model},
        {"provider", std::to_string(r.provider)},
        {"parameters", r.parameters},
        {"resolution", Number(r.resolutionLon) + " " + Number(r.resolutionLat)},
        {"steps", std::to_string(r.stepCount)},
        {"steptext", r.stepText},
        {"stepfirst", std::to_string(r.stepFirst)},
        {"steplast", std::to_string(r.stepLast)},
        {"north", Number(r.northWest.lat)},
        {"west", Number(r.northWest.lon)},
        {"south", Number(r.southEast.lat)},
        {"east", Number(r.southEast.lon)},
    };
}

bool ParseFileListReply(std::string_view reply, std::vector<std::string>& names)
{
    std::vector<std::string> found;
    std::size_t start = 0;
    // Runs up to and including size(), where the last line is empty after a final line feed and is
    // skipped; start then passes size() and the loop ends.
    while (start <= reply.size()) {
        std::size_t end = reply.find('\n', start);
        if (end == std::string_view::npos)
            end = reply.size();
        std::string_view line = reply.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty()) {
            if (!IsBareFileName(line) || line.front() == '.')
                return false;
            // Read as unsigned, so bytes from 0x80 up, as in UTF-8 names, are not taken for
            // control characters where char is signed.
            for (unsigned char ch : line)
                if (ch < 0x20 || ch == 0x7F)
                    return false;
            found.emplace_back(line);
        }
        start = end + 1;
    }
    if (found.empty())
        return false;
    // The caller's list is replaced only here, so a refused reply leaves it untouched.
    names = std::move(found);
    return true;
}

std::string PercentEncode(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                           ch == '-' || ch == '.' || ch == '_' || ch == '~';
        if (plain) {
            out += char(ch);
        } else {
            out += '%';
            // High four bits first: byte 0xE9 becomes "%E9". The unsigned type keeps both indexes
            // within 0 to 15.
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}
