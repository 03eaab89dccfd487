// NMEA and AIS seeds: the sentences of the NMEA tests, AIS messages of the
// common types built with the tests' encoder, and a recorded log.
#include "fuzz/seeds/Seeds.h"

#include "nmea/AisEncoder.h"

#include <cctype>
#include <map>

namespace seeds {
namespace {

// A sentence of a test: up to its '*' with its checksum, or with the
// checksum computed when the test leaves it to a helper.
std::string Sentence(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const std::size_t star = line.find('*');
    // The length test comes first, so both digits exist before they are read. "$X*4" fails it (2 +
    // 3 > 4) and gets a computed checksum. Two hex digits are kept as written, right or wrong, and
    // whatever follows them is dropped.
    if (star != std::string::npos && star + 3 <= line.size() && std::isxdigit(static_cast<unsigned char>(line[star + 1])) &&
        std::isxdigit(static_cast<unsigned char>(line[star + 2])))
        return line.substr(0, star + 3) + "\r\n";
    // Without a star, substr runs to the end and the whole line is used; with one, the incomplete
    // checksum is cut off first.
    return WithChecksum(line.substr(0, star));
}

// The sentences of the literals of some test folders, by literal.
std::vector<std::string> TestSentences(const std::vector<std::string>& folders)
{
    std::vector<std::string> out;
    for (const std::string& folder : folders)
        for (const std::string& literal : TestFolderLiterals(folder)) {
            std::size_t at = 0;
            // A sentence can start anywhere in a literal, and one literal can hold several.
            while ((at = literal.find_first_of("$!", at)) != std::string::npos) {
                // The sentence ends at a newline or at the next start mark. In "$GPRMC,1$IIHDM,2"
                // the first runs from 0 to 8 and the second starts at 8. A carriage return before
                // the newline stays in and is stripped by Sentence.
                std::size_t end = literal.find_first_of("\n$!", at + 1);
                if (end == std::string::npos) end = literal.size();
                const std::string line = literal.substr(at, end - at);
                // The length and capital letter tests drop other uses of the marks, such as "!="
                // or "$1" in a test's text. The length is tested first, so line[1] exists.
                if (line.size() > 6 && std::isupper(static_cast<unsigned char>(line[1]))) out.push_back(Sentence(line));
                // The search resumes on the end mark itself, which may start the next sentence. As
                // end is always past at, the loop moves forward.
                at = end;
            }
        }
    return out;
}

std::string Join(const std::vector<std::string>& sentences)
{
    // No separator is added, so each sentence must bring its own line ending.
    std::string all;
    for (const std::string& s : sentences) all += s;
    return all;
}

// AIS messages of the types the decoder reads, field widths as the
// standard gives them.
std::map<std::string, std::vector<std::string>> AisMessages()
{
    // The keys become seed names, and the values are the sentences that carry one message.
    std::map<std::string, std::vector<std::string>> m;
    AisBits t1;
    // Put takes a value and its width in bits, Position takes degrees and a width. The widths must
    // add up to the message length, here 168 bits; one wrong width shifts every field after it.
    t1.Put(1, 6).Put(0, 2).Put(227006760, 30).Put(0, 4).Put(-12, 8).Put(65, 10).Put(1, 1).Position(-4.5, 28)
        .Position(48.3, 27).Put(2705, 12).Put(271, 9).Put(30, 6).Put(0, 2).Put(0, 3).Put(0, 1).Put(0, 19);
    m["type1"] = VdmSentences(t1);
    AisBits t4;
    t4.Put(4, 6).Put(0, 2).Put(2275200, 30).Put(2024, 14).Put(3, 4).Put(5, 5).Put(12, 5).Put(30, 6).Put(0, 6)
        .Put(1, 1).Position(-4.49, 28).Position(48.38, 27).Put(1, 4).Put(0, 10).Put(0, 1).Put(0, 19);
    m["type4"] = VdmSentences(t4);
    AisBits t5;
    // Text counts characters of six bits each, so the 20-character name takes 120 bits. The whole
    // message is 424 bits and is split over two sentences.
    t5.Put(5, 6).Put(0, 2).Put(227006760, 30).Put(0, 2).Put(9074729, 30).Text("FQXY", 7).Text("MARIE GALANTE", 20)
        .Put(70, 8).Put(90, 9).Put(20, 9).Put(6, 6).Put(8, 6).Put(1, 4).Put(3, 4).Put(5, 5).Put(14, 5).Put(0, 6)
        .Put(62, 8).Text("BREST", 20).Put(0, 1).Put(0, 1);
    m["type5"] = VdmSentences(t5, 2);
    // The same bits on channel B, needed for the interleaved seed.
    m["type5_channel_b"] = VdmSentences(t5, 2, 'B');
    AisBits t9;
    t9.Put(9, 6).Put(0, 2).Put(111232511, 30).Put(300, 12).Put(120, 10).Put(1, 1).Position(-5.0, 28)
        .Position(48.0, 27).Put(900, 12).Put(10, 6).Put(0, 8).Put(0, 1).Put(0, 3).Put(0, 1).Put(0, 1).Put(0, 20);
    m["type9"] = VdmSentences(t9);
    AisBits t18;
    // Heading 511 is the standard's value for "not available".
    t18.Put(18, 6).Put(0, 2).Put(228123456, 30).Put(0, 8).Put(52, 10).Put(0, 1).Position(-4.6, 28).Position(48.2, 27)
        .Put(1800, 12).Put(511, 9).Put(15, 6).Put(0, 2).Put(1, 1).Put(0, 1).Put(1, 1).Put(1, 1).Put(1, 1).Put(0, 1)
        .Put(0, 1).Put(0, 20);
    m["type18"] = VdmSentences(t18);
    AisBits t19;
    t19.Put(19, 6).Put(0, 2).Put(228123457, 30).Put(0, 8).Put(52, 10).Put(0, 1).Position(-4.6, 28).Position(48.2, 27)
        .Put(1800, 12).Put(511, 9).Put(15, 6).Put(0, 4).Text("SEA BIRD", 20).Put(36, 8).Put(8, 9).Put(2, 9).Put(2, 6)
        .Put(1, 6).Put(1, 4).Put(0, 1).Put(0, 1).Put(0, 1).Put(0, 4);
    m["type19"] = VdmSentences(t19);
    AisBits t21;
    // The fields up to the last flag make 272 bits; the ten characters of name extension add 60.
    t21.Put(21, 6).Put(0, 2).Put(992271234, 30).Put(14, 5).Text("PETIT MINOU", 20).Put(1, 1).Position(-4.62, 28)
        .Position(48.33, 27).Put(5, 9).Put(5, 9).Put(3, 6).Put(3, 6).Put(7, 4).Put(60, 6).Put(0, 1).Put(0, 8)
        .Put(0, 1).Put(0, 1).Put(0, 1).Put(0, 1).Text("EXTENSION", 10);
    m["type21"] = VdmSentences(t21);
    AisBits t24a;
    t24a.Put(24, 6).Put(0, 2).Put(228123456, 30).Put(0, 2).Text("LITTLE WING", 20);
    m["type24a"] = VdmSentences(t24a);
    AisBits t24b;
    // Part B has 1 in the two bits after the station number, where part A has 0. Both use the
    // number of the type 18 report, so the three describe one vessel.
    t24b.Put(24, 6).Put(0, 2).Put(228123456, 30).Put(1, 2).Put(36, 8).Text("ABC", 3).Put(1, 4).Put(12345, 20)
        .Text("FABC1", 7).Put(8, 9).Put(2, 9).Put(2, 6).Put(1, 6).Put(0, 6);
    m["type24b"] = VdmSentences(t24b);
    // A type 1 report shorter than 168 bits, as real receivers send them.
    m["short_type1"] = {"!AIVDM,1,1,,A,13caE50P0pQ4R5TF2=`<uww42D1elhE>`<,0*75\r\n"};
    return m;
}

std::string Rmc(int second, double minutes)
{
    char body[128];
    // The format %06.3f pads the minutes to two digits before the point: 7.0 gives "4807.000".
    // Second and minutes must stay below 60 for a valid time and latitude.
    std::snprintf(body, sizeof body, "$GPRMC,1200%02d,A,48%06.3f,N,00311.000,W,6.0,90.0,050724,2.0,E", second,
                  minutes);
    return WithChecksum(body);
}

}  // namespace

// Test sentences and encoded AIS messages are added one by one, then joined into longer streams.
// The nmea_parser and stored_routing seeds start with one control byte and the nmea_handler seeds
// with two, while ais seeds are bare text. Leaving out that prefix would make the target take the
// first characters of a sentence as its settings.
void AddNmeaSeeds(Corpus& corpus)
{
    const std::vector<std::string> sentences = TestSentences({"nmea", "app"});
    const std::map<std::string, std::vector<std::string>> ais = AisMessages();

    int n = 0;
    for (const std::string& s : sentences) {
        const std::string name = "test_" + std::to_string(n++);
        // The count constructor is needed, as a string made from the literal "\0" would be empty.
        corpus.Add("nmea_parser", name, std::string(1, '\0') + s);
        if (s[0] == '!') corpus.Add("ais", name, s);
    }
    const std::string all = Join(sentences);
    std::string aisAll;
    for (const auto& [name, messages] : ais) {
        corpus.Add("ais", name, Join(messages));
        corpus.Add("nmea_parser", name, std::string(1, '\x07') + Join(messages));
        aisAll += Join(messages);
    }
    // Two channels interleaving their two-part messages.
    const auto& a = ais.at("type5");
    const auto& b = ais.at("type5_channel_b");
    // Order is first part A, first part B, second part A, second part B, so a reader must keep the
    // parts of each channel apart.
    corpus.Add("ais", "interleaved_channels", a[0] + b[0] + a[1] + b[1]);

    corpus.Add("nmea_parser", "all_tests_whole", std::string(1, '\0') + all);
    corpus.Add("nmea_parser", "all_tests_blocks", std::string(1, '\x05') + all);
    std::string lf = all;
    // Erasing one character at the match removes the carriage return and keeps the line feed. Each
    // pass removes one pair, so the loop ends.
    for (std::size_t k; (k = lf.find("\r\n")) != std::string::npos;) lf.erase(k, 1);
    corpus.Add("nmea_parser", "line_feeds_only", std::string(1, '\0') + lf);

    std::string voyage;
    // Thirty seconds of sailing north, from 48 degrees 7.00 to 7.29 minutes. The AIS messages are
    // mixed in at seconds 0, 10 and 20.
    for (int s = 0; s < 30; ++s)
        voyage += Rmc(s, 7.0 + 0.01 * s) + WithChecksum("$HCHDG,95,,,2.0,E") + WithChecksum("$IIVHW,,T,93.0,M,5.5,N,,") +
                  WithChecksum("$IIMWV,40,R,15,N,A") + WithChecksum("$SDDBT,10.0,f,3.3,M,1.6,F") +
                  (s % 10 == 0 ? aisAll : std::string());
    // The explicit length 2 keeps the zero bytes, where the plain constructor would stop at the
    // first one.
    corpus.Add("nmea_handler", "voyage", std::string("\0\0", 2) + voyage);
    corpus.Add("nmea_handler", "voyage_blocks_damped", std::string("\x11\x0f", 2) + voyage);
    corpus.Add("nmea_handler", "all_tests", std::string("\0\x08", 2) + all + aisAll);
    corpus.Add("stored_routing", "voyage", std::string(1, '\0') + voyage);
    corpus.Add("stored_routing", "voyage_step_10", std::string(1, '\x09') + voyage);
    corpus.Add("stored_routing", "all_tests", std::string(1, '\0') + all + voyage);
}

}  // namespace seeds
