// The Request a grib window's work: the zone saved with the box into
// GribsConfig.xml (checked by xmllint), the service request of a zone, and
// the e-mail request handed to the mail program without a shell.
#include "core/Settings.h"
#include "downloads/GribZoneRequest.h"
#include "downloads/GribsConfig.h"
#include "downloads/RequestGribForm.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// One value of the file by xmllint.
std::string XPath(const std::filesystem::path& file, const std::string& path)
{
    // string() gives the node's text with its entities resolved, and an empty string if there is
    // no such node. The expression and file name stand in single quotes for the shell, so neither
    // may contain one.
    std::string out = CommandOutput("xmllint --xpath 'string(" + path + ")' '" + file.string() + "'");
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST(GribZoneRequest, TheSelectedZoneIsSavedWithTheBox)
{
    TempFolder folder("zones");
    const auto file = folder / "GribsConfig.xml";
    // The form works on this global list, so it must be filled before a zone is selected.
    GribZones = {DefaultGribZone(), DefaultGribZone()};
    GribZones[1].name = "Biscay & <co>";
    RequestGribForm form(file);
    LonLat box[2];
    // Select fills the box from the zone, north-west corner first, and returns false for an index
    // past the end, as 2 is with two zones.
    ASSERT_TRUE(form.Select(1, box));
    EXPECT_FLOAT_EQ(box[0].lat, 51);
    EXPECT_FALSE(form.Select(2, box));
    // The models are positions in the account's list, not names, so 0 and 2 pick the first and
    // third model further down.
    form.Edit().models = {0, 2};
    form.Edit().swh = form.Edit().prmsl = true;
    form.Edit().wind = false;
    form.Edit().duration = 72;
    form.Edit().step = 3;
    box[0] = {-10.5f, 51.25f};
    box[1] = {1.0f, 43.0f};
    Settings.GreatCircle.Provider = 1;
    ASSERT_TRUE(form.Save(box));

    int status = 0;
    // With --noout xmllint just parses, and a status of 0 means the file is well formed, which the
    // "&" and "<" in the zone name put to the test.
    CommandOutput("xmllint --noout '" + file.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    // XPath counts from 1, so config[2] is GribZones[1]. config[1] is checked too, to show that
    // the other zone kept its duration.
    EXPECT_EQ(XPath(file, "/GribsConfig/config[2]/@lon1"), "-10.5");
    EXPECT_EQ(XPath(file, "/GribsConfig/config[2]/models"), "0 2");
    EXPECT_EQ(XPath(file, "/GribsConfig/config[2]/name"),
              "Biscay & <co>");
    EXPECT_EQ(XPath(file, "/GribsConfig/config[1]/duration"), "24");

    LoadGribsConfig(file);
    ASSERT_EQ(GribZones.size(), 2u);
    const GribZoneConfig& zone = GribZones[1];
    EXPECT_TRUE(zone.swh && zone.prmsl && !zone.wind);
    EXPECT_EQ(zone.duration, 72);
    EXPECT_FLOAT_EQ(zone.lat2, 43.0f);
    EXPECT_FALSE(SaveGribZoneFromDialog(5, zone, box, file, 1));

    // Requests: one per model the account has; model 1 is not there.
    GribModel a, c;
    a.name = "A";
    a.resolutionLon = 0.25f;
    c.name = "C";
    const std::vector<GribModel> models = {a, GribModel(), c};
    form.Select(1, box);
    std::vector<GribRequest> requests = form.Requests(models, box);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].model, "A");
    EXPECT_EQ(requests[1].model, "C");
    EXPECT_EQ(requests[0].parameters, "prmsl swh");
    // 72 hours in steps of 3 make 24 intervals and, with step 0 counted, 25 steps.
    EXPECT_EQ(requests[0].stepCount, 25);
    EXPECT_EQ(requests[0].stepLast, 72);
    EXPECT_EQ(requests[0].stepText, "3 h");
    EXPECT_FLOAT_EQ(requests[0].resolutionLon, 0.25f);
    EXPECT_FLOAT_EQ(requests[0].northWest.lon, -10.5f);
    // None of the three models has position 7, so the request falls back to the first model. With
    // no models at all there is nothing to fall back to and the list is empty.
    form.Edit().models = {7};
    requests = form.Requests(models, box);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].model, "A");
    EXPECT_TRUE(form.Requests({}, box).empty());
}

TEST(GribZoneRequest, TheEMailRequest)
{
    GribZoneConfig zone = DefaultGribZone();
    zone.prmsl = true;
    const LonLat box[2] = {{-10.5f, 51.0f}, {1.0f, 43.0f}};
    const std::string text = MailRequestText(zone, box);
    EXPECT_EQ(text, "GRIB 51N,43N,-10.5E,1E 1h/24h wind,prmsl");
    // Space, comma and slash are percent-encoded, as in "1h/24h" becoming 1h%2F24h, while the
    // minus sign stays.
    EXPECT_EQ(MailRequestUrl("grib@example.org", text),
              "mailto:grib@example.org?subject=GRIB%20request&body=GRIB%2051N%2C43N%2C-10.5E%2C1E%201h%2F24h%20wind%2Cprmsl");
    // Some of these would add a field of their own to the URL, such as a copy address or a second
    // body, so they give no URL.
    for (const char* bad : {"", "grib", "@example.org", "grib@", "a@b@c", "grib@example.org?cc=x", "a b@c",
                            "a@b&body=x", "a\n@b"})
        EXPECT_EQ(MailRequestUrl(bad, text), "") << bad;

    // The launcher gets the URL as one argument, no shell in between.
    TempFolder folder("mail");
    // The script writes each argument followed by "|" into a file beside itself. One "|" after the
    // whole URL therefore proves a single argument.
    const auto launcher = folder.Write("launcher", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\n");
    ::chmod(launcher.c_str(), 0755);
    const std::string url = MailRequestUrl("grib@example.org", "a;b $(touch x) `y`");
    ASSERT_FALSE(url.empty());
    EXPECT_TRUE(OpenMailRequest(url, launcher.string()));
    EXPECT_EQ(folder.Read("launcher.args"), url + "|");
    EXPECT_FALSE(OpenMailRequest("http://example.org", launcher.string()));
    EXPECT_FALSE(OpenMailRequest(url, (folder / "none").string()));
}

} // namespace
