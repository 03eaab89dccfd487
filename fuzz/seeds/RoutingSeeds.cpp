// Polar, sail-set and routing-point seeds: the shipped polar and sail set,
// the tables of the routing tests, and point records from the encoder.
#include "fuzz/seeds/Seeds.h"

#include "core/RoutingPoint.h"
#include "routing/RoutingFile.h"
#include "routing/SailSet.h"

#include <cmath>
#include <fstream>

namespace seeds {

// Shipped files go in whole and race files as short inline texts. Test literals are filtered by
// their form, and for sails also by the reader's own verdict. Point records and routing files come
// from the program's encoders, fed with one ordinary point and one with extreme values.
void AddRoutingSeeds(Corpus& corpus)
{
    const std::filesystem::path data = SourceDir() / "Data";
    corpus.Add("polar", "shipped", FileBytes(data / "Polars" / "First 31.7.pol"));
    corpus.Add("sail", "shipped", FileBytes(data / "Sails" / "First 31.7.sail"));
    corpus.Add("race_files", "dcc", "h;h;h;h;h;h;h;ftp.race.example;crew;h;pos.txt\r\nAlbatros;ALB;;;;255;;;;;;Anne\r\n\r\n");
    corpus.Add("race_files", "ids", "17;Albatros\n9;Twin\n");
    // The second record is the sparse case: a time without seconds and nothing on either side of
    // the slash.
    corpus.Add("race_files", "report", "header\n7;1;47.3512N;5.0712W;03/04/24 10:40:00;123.5/7.25\n"
                                       "8;17;5.0712S;0.0000E;03/04/24 10:50;/\n");
    corpus.Add("race_files", "cl10", "first\n1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;5;x;y;"
                                     "47.1;-3.1;47.2;-3.2;47.3;-3.0;47.15;-2.9\n");
    int n = 0;
    for (const std::string& text : TestFolderLiterals("routing")) {
        const std::string name = "test_" + std::to_string(n++);
        // A polar has tabs and starts with "TWS/TWA"; rfind from position 0 looks at the start
        // only. Skipped literals still use up a number.
        if (text.find('\t') != std::string::npos && text.rfind("TWS/TWA", 0) == 0) corpus.Add("polar", name, text);
    }
    // The sail-set tests' files; those the reader refuses (another kind of
    // file) are named so.
    const std::filesystem::path scratch = corpus.Scratch("sail") / "x.sail";
    n = 0;
    for (const std::string& text : TestLiterals(SourceDir() / "tests" / "routing" / "SailSetTest.cpp")) {
        if (text.find('\t') == std::string::npos) continue;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // SailSet opens it. Truncating keeps the tail of a longer earlier text out.
        std::ofstream(scratch, std::ios::binary | std::ios::trunc) << text;
        bool ok = false;
        SailSet read(scratch, ok);
        // Refused and accepted texts share one counter, which moves only for texts with a tab.
        corpus.Add("sail", (ok ? "test_" : kRefused + "test_") + std::to_string(n++), text);
    }

    RoutingPoint p;
    p.legIndex = 1;
    p.startTime.Set(5, 3, 2024, 12, 0, 0, 0);
    // The values agree with each other: 12:00 to 12:30 is the 1800 second step, and wind from 270
    // less heading 225 is the angle of 45.
    p.time.Set(5, 3, 2024, 12, 30, 0, 0);
    p.valid = true;
    p.timeStep = 1800;
    p.previousPosition = {-4.5f, 48.3f};
    p.position = {-4.6f, 48.25f};
    p.windDirection = 270;
    p.windSpeed = 7.5;
    p.trueWindAngle = 45;
    p.heading = 225;
    p.boatSpeed = 3.1;
    p.engineOn = true;
    p.night = true;
    p.isochroneNumber = 3;
    p.Weather(StepWeather::Pressure) = {true, 1013.25};
    const RoutingPointRecord one = EncodeRoutingPoint(p);
    corpus.Add("routing_point", "one_point", std::string_view(reinterpret_cast<const char*>(one.data()), one.size()));
    // The copy keeps the other fields and gets a NaN time, a huge start time and a position far
    // off the globe but still finite as a float.
    RoutingPoint q = p;
    q.time.dayCount = std::nan("");
    q.startTime.dayCount = 1e300;
    q.position = {1e30f, -1e30f};
    const RoutingPointRecord odd = EncodeRoutingPoint(q);
    // The records follow each other without a separator, the second starting at one.size().
    corpus.Add("routing_point", "two_points",
               std::string(reinterpret_cast<const char*>(one.data()), one.size()) +
                   std::string(reinterpret_cast<const char*>(odd.data()), odd.size()));

    // Routing files: an empty result, and one of every part.
    RoutingResults results;
    RoutingConfig config;
    config.BoatName = L"Zo\u00EB";
    config.PolarName1 = "Class 40";
    // This must be encoded before results is filled below, or the seed would not be the empty
    // case.
    corpus.Add("routing_file", "empty", EncodeRoutingFile(0.0, {}, results, config));
    results.track = {p, q};
    // The second leg is left empty, as is the second entry of the edges below, so empty inner
    // lists are encoded next to filled ones.
    results.legIsochrones = {{p}, {}};
    results.allIsochrones = {{q, p}};
    results.isochroneEdges = {{{-4.5f, 48.3f, -4.6f, 48.25f}}, {}};
    results.pool = {p};
    results.statistics[3] = 12.5;
    corpus.Add("routing_file", "every_part", EncodeRoutingFile(2.0 / 24, {{-4.5f, 48.3f}, {-4.7f, 48.2f}}, results, config));
}

}  // namespace seeds
