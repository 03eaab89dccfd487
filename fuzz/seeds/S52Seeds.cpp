// S-52 library seeds: small documents cut from the shipped chart-symbol XML
// (one section each, a few elements), the reader tests' literals, and the
// head of the class list.
#include "fuzz/seeds/Seeds.h"

namespace seeds {
namespace {

using namespace std::literals;

// The section's opening tag, its first `count` elements and its end tag.
std::string Section(const std::string& xml, const std::string& tag, const std::string& element, int count)
{
    const std::size_t start = xml.find("<" + tag + ">");
    if (start == std::string::npos)
        return {};
    std::size_t end = start;
    for (int k = 0; k < count; ++k) {
        const std::size_t next = xml.find("</" + element + ">", end);
        if (next == std::string::npos)
            break;
        end = next + element.size() + 3;
    }
    return "<chartsymbols>" + xml.substr(start, end - start) + "</" + tag + "></chartsymbols>";
}

// A reader test's text as the whole file it stands for: a section or an
// element of one put under the root, as the tests put them; empty when it
// is no document holding an element of a section.
std::string ChartSymbolsDocument(const std::string& text)
{
    static const std::pair<const char*, const char*> sections[] = {
        {"color-tables", "color-table"}, {"lookups", "lookup"}, {"line-styles", "line-style"},
        {"patterns", "pattern"}, {"symbols", "symbol"}};
    const std::size_t open = text.find('<');
    if (open == std::string::npos) return {};
    const std::size_t end = text.find_first_of(" />\t\r\n", open + 1);
    const std::string tag = text.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
    std::string document = text;
    for (const auto& [section, element] : sections) {
        if (tag == element) document = std::string("<") + section + ">" + text + "</" + section + ">";
        if (tag == element || tag == section) document = "<chartsymbols>" + document + "</chartsymbols>";
    }
    return HoldsXml(document, "/chartsymbols/*/*") ? document : std::string();
}

}  // namespace

void AddS52Seeds(Corpus& corpus)
{
    const std::filesystem::path enc = SourceDir() / "Data" / "Enc";
    const std::string xml = FileBytes(enc / "chartsymbols.xml");
    corpus.Add("chart_symbols", "colour_table", Section(xml, "color-tables", "color-table", 1));
    corpus.Add("chart_symbols", "lookups", Section(xml, "lookups", "lookup", 30));
    corpus.Add("chart_symbols", "line_styles", Section(xml, "line-styles", "line-style", 3));
    corpus.Add("chart_symbols", "patterns", Section(xml, "patterns", "pattern", 3));
    corpus.Add("chart_symbols", "symbols", Section(xml, "symbols", "symbol", 10));
    int n = 0;
    for (const std::string& text : TestFolderLiterals("s52"))
        if (const std::string document = ChartSymbolsDocument(text); !document.empty())
            corpus.Add("chart_symbols", "test_" + std::to_string(n++), document);
    // The DAI form: its head (library id and colour tables), and records cut
    // from each part.
    const std::string dai = FileBytes(enc / "S52RAZDS.RLE");
    auto records = [&](const std::string& tag, int count) {
        std::size_t start = dai.find("\n" + tag);
        if (start == std::string::npos)
            return std::string();
        start = dai.rfind("0001", start);
        std::size_t end = start;
        for (int k = 0; k < count && end != std::string::npos; ++k)
            end = dai.find("****\n", end + 1);
        return end == std::string::npos ? dai.substr(start) : dai.substr(start, end + 5 - start);
    };
    corpus.Add("razds", "head", dai.substr(0, dai.find("\nLUPT") == std::string::npos ? 0 : dai.find("\nLUPT")));
    corpus.Add("razds", "lookups", records("LUPT", 40));
    corpus.Add("razds", "line_styles", records("LNST", 5));
    corpus.Add("razds", "patterns", records("PATT", 4));
    corpus.Add("razds", "symbols", records("SYMB", 20));
    const std::string csv = FileBytes(enc / "s57objectclasses.csv");
    corpus.Add("object_classes", "gdal_head", csv.substr(0, 6000));
    corpus.Add("conditional_symbology", "light", "\x03\x00LITCHRi14\nSIGGRPs(2)(3)\nCOLOURs1,3\nVALNMRr12\n"
                                                 "SECTR1r350\nSECTR2r10\nLITVISs7\nSIGPERr2.5"sv);
    corpus.Add("conditional_symbology", "wreck", "\x0d\x00VALSOUr4\nQUASOUs7,4\nQUAPOSi4\nWATLEVi3"sv);
    corpus.Add("conditional_symbology", "restricted", "\x09\x02RESTRNs7,1,300\nCATREAs12,4"sv);
    corpus.Add("conditional_symbology", "sounding", "\x0b\x00TECSOUs6\nSTATUSs18"sv);
    corpus.Add("conditional_symbology", "topmark", "\x0c\x00TOPSHPi28"sv);
    corpus.Add("text_instructions", "name", "OBJNAM,1,2,3,'15110',-1,2,CHBLK,26)");
    corpus.Add("text_instructions", "depth", "'%s: %4.1f m','NATSUR,VALSOU',3,1,2,'15110',0,0,CHBLK,21)");
    corpus.Add("text_instructions", "unsafe", "'%n%x%999s%','OBJNAM=none,HEIGHT',3,1,2,'15110',0,0,CHBLK,21)");
    corpus.Add("object_classes", "quoted_comma", "\"Code\",\"ObjectClass\",\"Acronym\"\n2,\"Anchorage, area\",ACHARE,x\n");
}

}  // namespace seeds
