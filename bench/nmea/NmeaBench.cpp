// Sentences per second of the NMEA parser over a generated mixed log of a
// million sentences, and the AIS lines of that log decoded by us and by
// gpsd's gpsdecode in the same run.
#include "nmea/NmeaParser.h"
#include "tests/nmea/AisEncoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kSentences = 1000000;

// The generated input, built once by TheLogs. The AIS lines exist both in memory for our parser
// and as a file for gpsdecode; main deletes the file at the end.
struct Logs {
    std::string mixed;     // every sentence
    std::string ais;       // the AIS lines alone
    int aisSentences = 0;
    std::filesystem::path aisFile;
};

std::string S(const char* body) { return WithChecksum(body); }

// A type 1 position report. The widths add up to 168 bits, which is 28 six-bit characters and fits
// one sentence. The moduli 1000 and 777 share no factor, so a position pair comes back only after
// 777,000 rounds.
AisBits ClassA(std::uint32_t mmsi, int i)
{
    AisBits b;
    b.Put(1, 6).Put(0, 2).Put(mmsi, 30).Put(0, 4).Put(i % 60, 8).Put(i % 300, 10).Put(1, 1)
        .Position(-4.0 + (i % 1000) * 1e-4, 28).Position(48.0 + (i % 777) * 1e-4, 27).Put(i % 3600, 12)
        .Put(i % 360, 9).Put(i % 60, 6).Put(0, 25);
    return b;
}

// A type 18 report, also 168 bits long. The heading of 511 is the AIS value for not available.
AisBits ClassB(std::uint32_t mmsi, int i)
{
    AisBits b;
    b.Put(18, 6).Put(0, 2).Put(mmsi, 30).Put(0, 8).Put(i % 200, 10).Put(0, 1).Position(-3.5, 28)
        .Position(47.5 + (i % 500) * 1e-4, 27).Put(i % 3600, 12).Put(511, 9).Put(i % 60, 6).Put(0, 29);
    return b;
}

// Type 5 static and voyage data: 424 bits, with six per text character. That makes 71 payload
// characters, too many for one 82-character NMEA sentence, so the caller asks for two fragments.
AisBits Static(std::uint32_t mmsi)
{
    AisBits b;
    b.Put(5, 6).Put(0, 2).Put(mmsi, 30).Put(0, 2).Put(9000000 + mmsi % 1000, 30).Text("CALL", 7)
        .Text("VESSEL", 20).Put(70, 8).Put(100, 9).Put(20, 9).Put(8, 6).Put(8, 6).Put(1, 4).Put(7, 4).Put(5, 5)
        .Put(12, 5).Put(0, 6).Put(60, 8).Text("ROTTERDAM", 20).Put(0, 2);
    return b;
}

const Logs& TheLogs()
{
    static const Logs logs = [] {
        Logs l;
        const std::string fixed[] = {
            S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
            S("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
            S("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"),
            S("$IIMWV,045,R,12.5,N,A"),
            S("$IIVHW,,T,090.0,M,6.5,N,12.0,K"),
            S("$HCHDG,101.1,,,7.1,W"),
            S("$SDDBT,10.0,f,3.0,M,1.6,F"),
            S("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
            S("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
        };
        l.mixed.reserve(size_t(kSentences) * 60);
        int n = 0;
        // The limit is tested only between rounds, so the log ends slightly past kSentences. With
        // one sentence per fragment, ten rounds give 112 sentences and the loop stops at
        // 1,000,004.
        for (int i = 0; n < kSentences; ++i) {
            for (const std::string& f : fixed) {
                l.mixed += f;
                ++n;
            }
            // Collects the round's AIS lines first, so that both logs receive exactly the same
            // bytes in the same order.
            std::string a;
            int count = 0;
            auto add = [&](const AisBits& bits, int fragments) {
                for (const std::string& s : VdmSentences(bits, fragments)) {
                    a += s;
                    ++count;
                }
            };
            add(ClassA(227000000u + std::uint32_t(i % 500), i), 1);
            add(ClassB(244000000u + std::uint32_t(i % 300), i), 1);
            if (i % 10 == 0) add(Static(227000000u + std::uint32_t(i % 500)), 2);
            l.mixed += a;
            l.ais += a;
            l.aisSentences += count;
            n += count;
        }
        // The process id keeps simultaneous runs from writing to each other's file.
        l.aisFile = std::filesystem::temp_directory_path() / ("corvane-bench-ais-" + std::to_string(::getpid()));
        std::ofstream(l.aisFile, std::ios::binary) << l.ais;
        return l;
    }();
    return logs;
}

// Feeds the text in 1,024-byte pieces, as if read from a stream: 2,500 bytes go in as 1024, 1024
// and 452. Sentences straddle the cuts, so one parser must serve the whole text to carry an
// unfinished sentence over.
int Parse(const std::string& text)
{
    NmeaParser parser;
    parser.Init();
    auto info = std::make_unique<NmeaInfo>();
    int packets = 0;
    for (size_t at = 0; at < text.size(); at += 1024) {
        // The same info object is reused for each piece, so its mask and AIS count are cleared
        // first.
        info->mask = 0;
        info->aisMessageCount = 0;
        packets += parser.Parse(text.data() + at, int(std::min<size_t>(1024, text.size() - at)), *info);
    }
    return packets;
}

}  // namespace

static void BM_CorvaneMixedLog(benchmark::State& state)
{
    const Logs& logs = TheLogs();
    for (auto _ : state) benchmark::DoNotOptimize(Parse(logs.mixed));
    state.SetItemsProcessed(state.iterations() * kSentences);  // sentences per second
}

static void BM_CorvaneAisLines(benchmark::State& state)
{
    const Logs& logs = TheLogs();
    for (auto _ : state) benchmark::DoNotOptimize(Parse(logs.ais));
    state.SetItemsProcessed(state.iterations() * logs.aisSentences);
}

// Runs the external decoder on the same AIS lines. Its time includes starting the shell and the
// process and reading the file, whereas ours parses text already in memory.
static void BM_GpsdecodeAisLines(benchmark::State& state)
{
    const Logs& logs = TheLogs();
    const std::string command = "gpsdecode -u -j < '" + logs.aisFile.string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("gpsdecode failed (gpsd-clients installed?)");
    state.SetItemsProcessed(state.iterations() * logs.aisSentences);
}

namespace {

// Prints the usual console table and keeps one time per benchmark for the ratio in main.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark, not the
        // spread aggregates reported after it.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Values are in each benchmark's own time unit, here milliseconds; only benchmarks registered
    // with the same unit can be divided.
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TheLogs();  // generate before timing
    benchmark::RegisterBenchmark("CorvaneMixedLog", BM_CorvaneMixedLog)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("CorvaneAisLines", BM_CorvaneAisLines)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Wall time is essential here: the work happens in a child process, whose CPU time is not
    // counted as ours.
    benchmark::RegisterBenchmark("GpsdecodeAisLines", BM_GpsdecodeAisLines)
        ->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Indexing inserts 0 for a benchmark that was filtered out, and the test below then skips the
    // ratio.
    const double ours = reporter.seconds["CorvaneAisLines"];
    const double peer = reporter.seconds["GpsdecodeAisLines"];
    if (ours > 0 && peer > 0)
        std::printf("AIS lines: time ratio Corvane/gpsdecode %.3f (%d sentences)\n", ours / peer,
                    TheLogs().aisSentences);
    // The error_code form does not throw, so a failed deletion leaves the exit status at 0.
    std::error_code ec;
    std::filesystem::remove(TheLogs().aisFile, ec);
    return 0;
}
