// Config/Account.xml: what reads as an account and what does not, and the
// file the program writes back.
#include "downloads/GribAccount.h"
#include "downloads/GribFileCheck.h"
#include "support/TempFolder.h"
#include "weather/CatalogueFixtures.h"

#include <gtest/gtest.h>

namespace {

// Model swaps "%s" for a name by plain text replacement, not by a printf call. The two resolutions
// differ on purpose of the later check: "0.5 0.25" must read as longitude step first, then
// latitude step, so a swapped pair fails.
const std::string kModel = R"(<model name="%s" provider="1" parameters="wind" resolution="0.5 0.25" steps="41"
  steptext="3 h" stepfirst="0" steplast="120" north="60" west="-30" south="20" east="10"/>)";

// Puts the name over the two characters of "%s" without escaping it, so a name must not hold a
// quote, "<" or "&". Model("") gives a model element with an empty name, which the first test
// expects to be left out.
std::string Model(const std::string& name)
{
    std::string m = kModel;
    return m.replace(m.find("%s"), 2, name);
}

TEST(GribAccount, FilesThatReadAndFilesThatDoNot)
{
    // One status serves for two checks, because the parser both returns it and writes it to its
    // out parameter. The names are compared in file order.
    struct Case {
        std::string text;
        int status;
        std::vector<std::string> models;
    };
    const Case cases[] = {
        {"<account validity=\"30\" user=\"u\">" + Model("A") + Model("B") + "</account>", 30, {"A", "B"}},
        {"<account validity=\"0\"/>", 0, {}},                                // valid, no model
        {"<account validity=\"-1\">" + Model("A") + "</account>", -1, {}},  // no valid account
        {"<account>" + Model("A") + "</account>", -1, {}},                  // no validity
        {"<account validity=\"30 days\"/>", -1, {}},
        {"<account validity=\"30\">" + Model("A"), -1, {}},                 // cut off
        {"<html><body>Service down</body></html>", -1, {}},
        {"", -1, {}},
        // A model that does not read is left out; the others keep their order.
        {"<account validity=\"5\">" + Model("A") + "<model name=\"bad\" steps=\"x\"/>" + Model("") + Model("C") +
             "</account>",
         5, {"A", "C"}},
    };
    TempFolder folder("account");
    for (const Case& c : cases) {
        const auto file = folder.Write("Account.xml", c.text);
        // No case expects 99, so a parse that forgets to set the status is caught.
        int status = 99;
        std::string user;
        std::vector<GribModel> models;
        EXPECT_EQ(ParseGribAccount(file, status, user, models), c.status) << c.text;
        EXPECT_EQ(status, c.status) << c.text;
        std::vector<std::string> names;
        for (const GribModel& m : models)
            names.push_back(m.name);
        EXPECT_EQ(names, c.models) << c.text;
    }
    // Zero is itself a readable status, as the case without models shows, so the -1 below must
    // have been written by the call for the missing file.
    int status = 0;
    std::string user;
    std::vector<GribModel> models;
    EXPECT_EQ(ParseGribAccount(folder / "missing.xml", status, user, models), -1);
    EXPECT_EQ(status, -1);
}

TEST(GribAccount, WrittenBackWithItsOwnFieldsOnly)
{
    GribAccount account;
    // The same marker word stands in an attribute and in a child element the account has no field
    // for, so one search of the written file covers both ways of copying it through.
    ASSERT_EQ(ParseGribAccountText("<account validity=\"7\" user=\"Until June\" password=\"secret\">" + Model("GFS") +
                                       "<token>secret</token></account>",
                                   account),
              7);
    // at() throws on an empty list, so a model that did not read shows as a failed test instead of
    // an undefined access.
    const GribModel& m = account.models.at(0);
    EXPECT_EQ(m.provider, 1);
    EXPECT_EQ(m.parameters, "wind");
    EXPECT_FLOAT_EQ(m.resolutionLon, 0.5f);
    EXPECT_FLOAT_EQ(m.resolutionLat, 0.25f);
    EXPECT_EQ(m.stepCount, 41);
    EXPECT_EQ(m.stepText, "3 h");
    EXPECT_EQ(m.stepLast, 120);
    EXPECT_FLOAT_EQ(m.northWest.lon, -30);
    EXPECT_FLOAT_EQ(m.southEast.lat, 20);

    TempFolder folder("account");
    ASSERT_TRUE(WriteGribAccount(folder / "Account.xml", account));
    const std::string text = folder.Read("Account.xml");
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    GribAccount back;
    // The written text goes through the same parser again, which shows that the writer's
    // attributes are the ones the reader expects.
    ASSERT_EQ(ParseGribAccountText(text, back), 7);
    EXPECT_EQ(back.userText, "Until June");
    ASSERT_EQ(back.models.size(), 1u);
    EXPECT_EQ(back.models[0].stepText, "3 h");
    EXPECT_FLOAT_EQ(back.models[0].southEast.lon, 10);
}

TEST(GribFileCheck, WholeMessagesOnly)
{
    fixtures::GribFolder made;
    ASSERT_TRUE(fixtures::MakeWindFile(made, "w2.grb2", 2));
    ASSERT_TRUE(fixtures::MakeWindFile(made, "w1.grb1", 1));
    const std::string two = made.Read("w2.grb2"), one = made.Read("w1.grb1");
    struct Case {
        std::string bytes;
        bool whole;
        const char* why;
    };
    // A GRIB message opens with "GRIB", has its edition number in the eighth byte, hence
    // replace(7, 1), and closes with "7777", hence the last four bytes turned to "7776". The other
    // broken cases keep whole messages and add bytes after them, or hold no message.
    const Case cases[] = {
        {two, true, "edition 2"},
        {one, true, "edition 1"},
        {one + two, true, "both, back to back"},
        {two.substr(0, two.size() - 1), false, "the last byte cut"},
        {two + "GRIB", false, "a stray head after the messages"},
        {two + std::string(8, '\0'), false, "padding after the messages"},
        {std::string(two).replace(two.size() - 4, 4, "7776"), false, "no end section"},
        {std::string(two).replace(7, 1, "\x03"), false, "edition 3"},
        {"GRIB", false, "a head alone"},
        {"<html>Service down</html>", false, "an error page"},
        {"", false, "nothing"},
    };
    for (const Case& c : cases) {
        // The same bytes are judged in memory and then from a file, and the two checks must agree.
        EXPECT_EQ(HoldsWholeGribMessages(c.bytes), c.whole) << c.why;
        EXPECT_EQ(IsWholeGribFile(made.Write("check", c.bytes)), c.whole) << c.why;
    }
}

} // namespace
