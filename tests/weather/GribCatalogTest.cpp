// The catalogue files Winds.xml, Waves.xml and Currents.xml: the exact text
// written, what reads back, hand-written files, and names that are not
// bare file names.
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/WriteLimit.h"

#include "core/TextConversions.h"
#include "weather/GribCatalog.h"

#include <gtest/gtest.h>

namespace {

// The numbers are multiples of a quarter, which six decimals and binary floating point both hold
// exactly, so tests can compare text and values without a tolerance.
GribEntry WindEntry()
{
    GribEntry e;
    e.Name = "gfs.grb2";
    e.Path = L"gfs";
    e.DateCreation = 16436.25;
    e.Type = 4;
    e.Edition = 2;
    e.HasWIND = e.HasPRES = true;
    e.Ref_date.SetDayCount(16436.0);
    e.First_date.SetDayCount(16436.0);
    e.Last_date.SetDayCount(16437.5);
    // The duration agrees with the dates: 16437.5 - 16436.0 = 1.5 days.
    e.Duration.SetDayCount(1.5);
    e.Lon_1 = -10.0f;
    e.Lon_2 = 5.5f;
    e.Lat_1 = 40.0f;
    e.Lat_2 = 52.25f;
    // The counts agree with the corners and the step: (5.5 + 10) / 0.25 + 1 = 63 columns and
    // (52.25 - 40) / 0.25 + 1 = 50 rows.
    e.Nx = 63;
    e.Ny = 50;
    e.Dx = e.Dy = 0.25;
    e.Selected = e.Displayed = true;
    return e;
}

// Every value set to something other than its default.
GribEntry FullEntry(const std::string& name)
{
    GribEntry e = WindEntry();
    e.Name = name;
    // The reader is expected to derive the path from the name less its last extension, so "a.grb"
    // gives "a"; a name without a dot would be kept whole.
    e.Path = Utf8ToWide(name.substr(0, name.rfind('.')));
    e.Displayed = false;
    // WindEntry leaves the intensity and the lag alone, and they are written as 100 and 0; other
    // values here show that they are really read back.
    e.Intensity = 120;
    e.Lag = -3;
    e.HasGUST = e.HasTCDC = e.HasAPCP = e.HasTEMP = e.HasCAPE = e.HasHUMID = true;
    e.HasHTSGW = e.HasWVDIR = e.HasWVPER = e.HasSWDIR = e.HasSWPER = true;
    return e;
}

// The expected text for WindEntry. Path, Loaded and the wave flags have no element here. Numbers
// with a fraction carry six decimals, flags are 0 or 1, and indentation is by tabs, which
// ChildNames relies on.
const char* const kWindFile =
    "<?xml version=\"1.0\"?>\n"
    "<gribs creator=\"Corvane\" xmlns:corvane=\"https://corvane.org/xml/1\">\n"
    "\t<grib>\n"
    "\t\t<Name>gfs.grb2</Name>\n"
    "\t\t<DateCreation>16436.250000</DateCreation>\n"
    "\t\t<Type>4</Type>\n"
    "\t\t<Edition>2</Edition>\n"
    "\t\t<HasWIND>1</HasWIND>\n"
    "\t\t<HasGUST>0</HasGUST>\n"
    "\t\t<HasPRES>1</HasPRES>\n"
    "\t\t<HasTCDC>0</HasTCDC>\n"
    "\t\t<HasAPCP>0</HasAPCP>\n"
    "\t\t<HasTEMP>0</HasTEMP>\n"
    "\t\t<HasCAPE>0</HasCAPE>\n"
    "\t\t<HasHUMID>0</HasHUMID>\n"
    "\t\t<Ref_date>16436.000000</Ref_date>\n"
    "\t\t<First_date>16436.000000</First_date>\n"
    "\t\t<Last_date>16437.500000</Last_date>\n"
    "\t\t<Duration>1.500000</Duration>\n"
    "\t\t<Lon_1>-10.000000</Lon_1>\n"
    "\t\t<Lon_2>5.500000</Lon_2>\n"
    "\t\t<Lat_1>40.000000</Lat_1>\n"
    "\t\t<Lat_2>52.250000</Lat_2>\n"
    "\t\t<Nx>63</Nx>\n"
    "\t\t<Ny>50</Ny>\n"
    "\t\t<Dx>0.250000</Dx>\n"
    "\t\t<Dy>0.250000</Dy>\n"
    "\t\t<Selected>1</Selected>\n"
    "\t\t<Displayed>1</Displayed>\n"
    "\t\t<Intensity>100</Intensity>\n"
    "\t\t<Lag>0</Lag>\n"
    "\t</grib>\n"
    "</gribs>\n";

// The children of the first grib element, in file order.
std::vector<std::string> ChildNames(const std::string& text)
{
    std::vector<std::string> names;
    // The search stops at the first closing tag, so later entries add no names. When nothing more
    // is found the position is npos, which is not below this end either.
    const size_t end = text.find("</grib>");
    // Two tabs and a bracket mark the opening tag of a child. Its closing tag follows the value
    // directly, so it is not matched, and the three characters are skipped to reach the name.
    for (size_t at = text.find("<grib>"); (at = text.find("\t\t<", at)) < end; at += 3)
        names.push_back(text.substr(at + 3, text.find('>', at) - at - 3));
    return names;
}

}  // namespace

TEST(GribCatalog, WindsFileIsWrittenByteForByte)
{
    EXPECT_EQ(GribCatalogText({WindEntry()}, GribCatalogKind::Winds), kWindFile);
    // Without entries the root element is still written, closed in place.
    EXPECT_EQ(GribCatalogText({}, GribCatalogKind::Winds),
              "<?xml version=\"1.0\"?>\n<gribs creator=\"Corvane\" xmlns:corvane=\"https://corvane.org/xml/1\" />\n");
}

TEST(GribCatalog, EachFileHasItsOwnChildOrder)
{
    // Against the winds file, the five wave flags replace the eight meteorological ones, both
    // directions before both periods, and the reference date is left out.
    const std::vector<std::string> waves = {
        "Name", "DateCreation", "Type", "Edition", "HasHTSGW", "HasWVDIR", "HasSWDIR", "HasWVPER", "HasSWPER",
        "First_date", "Last_date", "Duration", "Lon_1", "Lon_2", "Lat_1", "Lat_2", "Nx", "Ny", "Dx", "Dy",
        "Selected", "Displayed", "Intensity", "Lag"};
    // Currents have neither flags nor creation and reference dates.
    const std::vector<std::string> currents = {
        "Name", "Type", "Edition", "First_date", "Last_date", "Duration", "Lon_1", "Lon_2", "Lat_1",
        "Lat_2", "Nx", "Ny", "Dx", "Dy", "Selected", "Displayed", "Intensity", "Lag"};
    EXPECT_EQ(ChildNames(GribCatalogText({WindEntry()}, GribCatalogKind::Waves)), waves);
    EXPECT_EQ(ChildNames(GribCatalogText({WindEntry()}, GribCatalogKind::Currents)), currents);
    // This also checks the helper on known text: 4 leading elements, 8 flags, 4 dates, 8 for the
    // grid and 4 for the display make 28.
    EXPECT_EQ(ChildNames(kWindFile).size(), 28u);
}

TEST(GribCatalog, ReadsBackWhatEachFileKeeps)
{
    const std::vector<GribEntry> written = {FullEntry("a.grb"), FullEntry("b.grb2")};
    // The same entries go through all three kinds. What a kind does not store must come back as
    // zero or false, not as the value written.
    for (const GribCatalogKind kind : {GribCatalogKind::Winds, GribCatalogKind::Waves, GribCatalogKind::Currents}) {
        const std::vector<GribEntry> read = ParseGribCatalog(GribCatalogText(written, kind), kind);
        ASSERT_EQ(read.size(), written.size());
        for (size_t i = 0; i < read.size(); ++i) {
            const GribEntry &r = read[i], &w = written[i];
            EXPECT_EQ(r.Name, w.Name);
            EXPECT_EQ(r.Path, w.Path);
            EXPECT_EQ(r.Type, w.Type);
            EXPECT_EQ(r.Edition, w.Edition);
            EXPECT_EQ(r.First_date.dayCount, w.First_date.dayCount);
            EXPECT_EQ(r.Last_date.dayCount, w.Last_date.dayCount);
            EXPECT_EQ(r.Last_date.hour, 12);  // the fields follow the day count
            EXPECT_EQ(r.Duration.dayCount, w.Duration.dayCount);
            EXPECT_EQ(r.Lon_1, w.Lon_1);
            EXPECT_EQ(r.Lon_2, w.Lon_2);
            EXPECT_EQ(r.Lat_1, w.Lat_1);
            EXPECT_EQ(r.Lat_2, w.Lat_2);
            EXPECT_EQ(r.Nx, w.Nx);
            EXPECT_EQ(r.Ny, w.Ny);
            EXPECT_EQ(r.Dx, w.Dx);
            EXPECT_EQ(r.Dy, w.Dy);
            EXPECT_EQ(r.Selected, w.Selected);
            EXPECT_EQ(r.Displayed, w.Displayed);
            EXPECT_EQ(r.Intensity, w.Intensity);
            EXPECT_EQ(r.Lag, w.Lag);
            // Loaded has no element in the file, so an entry just read starts as not loaded.
            EXPECT_FALSE(r.Loaded);
            const bool winds = kind == GribCatalogKind::Winds, waves = kind == GribCatalogKind::Waves;
            EXPECT_EQ(r.DateCreation, kind == GribCatalogKind::Currents ? 0.0 : w.DateCreation);
            EXPECT_EQ(r.Ref_date.dayCount, winds ? w.Ref_date.dayCount : 0.0);
            EXPECT_EQ(r.Ref_date.year, winds ? 2024 : 0);  // cleared when not stored
            // The eight meteorological flags, then the five wave ones.
            bool GribEntry::*const has[] = {&GribEntry::HasWIND,  &GribEntry::HasPRES,  &GribEntry::HasGUST,
                                            &GribEntry::HasTCDC,  &GribEntry::HasAPCP,  &GribEntry::HasTEMP,
                                            &GribEntry::HasCAPE,  &GribEntry::HasHUMID, &GribEntry::HasHTSGW,
                                            &GribEntry::HasWVDIR, &GribEntry::HasWVPER, &GribEntry::HasSWDIR,
                                            &GribEntry::HasSWPER};
            // Every flag was true when written, so a false one was not stored. Indices 0 to 7 are
            // expected from the winds file alone, 8 to 12 from the waves file alone, and currents
            // give none.
            for (size_t k = 0; k < std::size(has); ++k)
                EXPECT_EQ(r.*has[k], k < 8 ? winds : waves) << k;
        }
    }
}

TEST(GribCatalog, WrittenFilesAreWellFormedForXmllint)
{
    TempFolder dir("catalog");
    // The names hold the characters that XML text must escape, and two-byte UTF-8 letters that
    // must pass through unchanged.
    std::vector<GribEntry> entries = {FullEntry("a&b <c>.grb"), FullEntry("\xC3\xA9t\xC3\xA9.grb2")};
    for (const GribCatalogKind kind : {GribCatalogKind::Winds, GribCatalogKind::Waves, GribCatalogKind::Currents}) {
        const auto file = dir / "Catalog.xml";
        ASSERT_TRUE(SaveGribCatalog(file, entries, kind));
        int status = -1;
        // The count is asked for only when the file parses. The parser's complaints are sent to
        // the same output, so a failure shows them, while a good file leaves just the number.
        const std::string count =
            CommandOutput("xmllint --noout '" + file.string() + "' 2>&1 && xmllint --xpath 'count(/gribs/grib)' '" +
                              file.string() + "'",
                          &status);
        EXPECT_EQ(status, 0) << count;
        EXPECT_EQ(count, "2\n");
        const std::string names = CommandOutput("xmllint --xpath '/gribs/grib/Name/text()' '" + file.string() + "'");
        // xmllint prints text nodes in escaped form, so this shows the ampersand and brackets as
        // they stand in the file.
        EXPECT_EQ(names, "a&amp;b &lt;c&gt;.grb\n\xC3\xA9t\xC3\xA9.grb2\n");
        EXPECT_EQ(LoadGribCatalog(file, kind).size(), 2u);
    }
}

TEST(GribCatalog, HandWrittenEntries)
{
    // The entries cover a grib element that is not directly under the root, children out of order,
    // an unknown element, spaces around a number, and several spellings of true and false.
    const std::string text =
        "<?xml version=\"1.0\"?>\n<gribs>\n"
        "<other><grib><Name>skipped.grb</Name></grib></other>\n"
        "<grib><Lag>2</Lag><Dx>0.1</Dx><Name>order.grb</Name><Dy>0.5</Dy><Selected>true</Selected>"
        "<HasWIND>2</HasWIND><HasPRES>-1</HasPRES><HasGUST>0</HasGUST><Unknown>7</Unknown>"
        "<First_date> 16436.5 </First_date></grib>\n"
        "<grib><Name>yes.grb</Name><Selected>Yes</Selected><Displayed>1</Displayed></grib>\n"
        "<grib><Name>t.grb</Name><Selected>T</Selected><Displayed>y</Displayed></grib>\n"
        "<grib><Name>no.grb</Name><Selected>no</Selected><Displayed>false</Displayed></grib>\n"
        "<grib><Name>zero.grb</Name><Selected>0</Selected><Lon_1>junk</Lon_1></grib>\n"
        "</gribs>\n";
    const std::vector<GribEntry> e = ParseGribCatalog(text, GribCatalogKind::Winds);
    // The nested entry is passed over, which leaves five of six. The checks below index the list,
    // so a wrong count has to stop the test here.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].Name, "order.grb");
    EXPECT_EQ(e[0].Path, L"order");
    EXPECT_EQ(e[0].Lag, 2);
    EXPECT_EQ(e[0].Dx, 0.10000000149011612);  // read as a 32-bit float
    EXPECT_EQ(e[0].Dy, 0.5);
    EXPECT_TRUE(e[0].Selected);
    // Any non-zero number counts as true, here 2 and -1.
    EXPECT_TRUE(e[0].HasWIND);
    EXPECT_TRUE(e[0].HasPRES);
    EXPECT_FALSE(e[0].HasGUST);
    EXPECT_EQ(e[0].First_date.dayCount, 16436.5);
    // Missing values read as 0, not as the defaults of a new entry.
    EXPECT_EQ(e[0].Intensity, 0);
    EXPECT_EQ(e[0].Type, 0);
    EXPECT_FALSE(e[0].Displayed);
    // In entry order the texts are true, Yes, T, no and 0; for Displayed they are absent, 1, y,
    // false and absent.
    const bool selected[] = {true, true, true, false, false};
    const bool displayed[] = {false, true, true, false, false};
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].Selected, selected[i]) << e[i].Name;
        EXPECT_EQ(e[i].Displayed, displayed[i]) << e[i].Name;
    }
    // Text that is no number reads as 0 and does not cost the entry.
    EXPECT_EQ(e[4].Lon_1, 0.0f);

    // The name is complete, but the text breaks off before its closing tags, so nothing is taken
    // from it.
    EXPECT_TRUE(ParseGribCatalog("<gribs><grib><Name>a.grb</Name>", GribCatalogKind::Winds).empty());
    EXPECT_TRUE(ParseGribCatalog("", GribCatalogKind::Waves).empty());
    EXPECT_TRUE(LoadGribCatalog("/nonexistent/Winds.xml", GribCatalogKind::Winds).empty());
}

// Names become paths in the library's folder: only bare file names are
// taken, and they are kept whole, whatever their characters and length.
TEST(GribCatalog, NamesAreBareFileNamesKeptWhole)
{
    // The name mixes two-byte and three-byte characters with 300 letters, longer than the 255
    // bytes that common file systems allow for a name, so any shortening would show.
    const std::string longName = "pr\xC3\xA9vision-\xE2\x98\x82-" + std::string(300, 'x') + ".grb2";
    std::string text = "<gribs>";
    for (const std::string& name : {std::string("../outside.grb"), std::string("sub/inner.grb"), std::string(".."),
                                   std::string("."), std::string(""), std::string("/etc/passwd"), longName})
        text += "<grib><Name>" + name + "</Name></grib>";
    // An entry without a name is dropped too, whatever else it holds.
    text += "<grib><Intensity>100</Intensity></grib></gribs>";
    const std::vector<GribEntry> e = ParseGribCatalog(text, GribCatalogKind::Waves);
    // Of eight entries one is left: those with a folder part, a dot name, an empty name or no name
    // are gone.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].Name, longName);
    // The five characters taken off are ".grb2".
    EXPECT_EQ(e[0].Path, Utf8ToWide(longName.substr(0, longName.size() - 5)));

    // A second trip through the writer shows that it does not shorten the name either.
    const std::vector<GribEntry> back =
        ParseGribCatalog(GribCatalogText(e, GribCatalogKind::Waves), GribCatalogKind::Waves);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Name, longName);
}

// A catalogue that cannot be written leaves the old one whole.
TEST(GribCatalog, AFailedSaveKeepsTheOldFile)
{
    TempFolder dir("catalog");
    const auto file = dir / "Winds.xml";
    ASSERT_TRUE(SaveGribCatalog(file, {WindEntry()}, GribCatalogKind::Winds));
    // Fifty entries need far more than the 1000 allowed below, so the save must fail part of the
    // way.
    std::vector<GribEntry> many(50, FullEntry("many.grb"));
    {
        // The inner block confines the limit to this one save.
        WriteLimit limit(1000);
        EXPECT_FALSE(SaveGribCatalog(file, many, GribCatalogKind::Winds));
    }
    // Comparing with the full text shows that the failed save neither emptied the file nor wrote
    // part of the new list into it.
    EXPECT_EQ(dir.Read("Winds.xml"), kWindFile);
    // A save into a folder that does not exist reports failure as well.
    EXPECT_FALSE(SaveGribCatalog(dir / "missing" / "Winds.xml", many, GribCatalogKind::Winds));
}
