/*
 * Writes the text of an object query into a rich text sink. BuildObjectQueryText walks the records
 * once: ordinary objects are written immediately, while point lights are only collected. The
 * lights therefore follow all other objects, sorted so that those sharing a position text stand
 * together under one heading. Attribute values pass through ReplaceDegrees before they are stored
 * or written, so the writing functions work on finished text.
 */
#include "vector/ObjectQueryText.h"

#include "core/FileNames.h"
#include "core/FixedPositionText.h"
#include "core/Projections.h"
#include "core/TextConversions.h"
#include "vector/S57AttributeText.h"
#include "vector/S57Obj.h"
#include "vector/TextFileLines.h"
#include "vector/s57chart.h"

#include <algorithm>
#include <cwctype>
#include <tuple>
#include <string>

namespace {

const std::wstring CrLf = L"\r\n";

struct LightEntry {
    std::vector<std::string> acronyms;
    std::vector<std::wstring> values;  // parallel to acronyms
    std::wstring position;
    bool sector = false;

    // Null means the light lacks the attribute, which differs from an empty value. The first match
    // wins, and the pointer refers into this entry's own `values`.
    const std::wstring* Value(const char* acronym) const
    {
        for (std::size_t i = 0; i < acronyms.size(); ++i)
            if (acronyms[i] == acronym) return &values[i];
        return nullptr;
    }
};

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::wstring ReplaceDegrees(std::wstring text)
{
    // Each pass replaces the five characters of the entity with one degree sign, which cannot
    // match again, so the loop ends.
    for (std::size_t at; (at = text.find(L"&deg;")) != std::wstring::npos;) text.replace(at, 5, L"\u00B0");
    return text;
}

std::wstring PositionText(const s57chart& chart, const S57Obj& obj, int latLonFormat)
{
    // The stored position is in the object's own units; scale and offset turn it into easting and
    // northing about the chart's reference point.
    const double easting = obj.pos_x * obj.scale_x + obj.offset_x;
    const double northing = obj.pos_y * obj.scale_y + obj.offset_y;
    double lat = 0, lon = 0;
    SimpleMercatorToLatLon(easting, northing, chart.reference_lat, chart.reference_lon, lat, lon);
    // Brings eastern overflow back into range: 190 becomes -170.
    if (lon > 180) lon -= 360;
    switch (latLonFormat) {
    case 0: return Windows1252ToWide(FormatLatLonDmThousandths(float(lat), float(lon)));
    case 1: return Windows1252ToWide(FormatLatLonDms(float(lat), float(lon)));
    case 2: return Windows1252ToWide(FormatLatLonDecimal(float(lat), float(lon)));
    // An unknown format gives an empty text, for which WriteObject leaves out the position line.
    default: return L"";
    }
}

// The description file's lines joined without their ends; nothing for a
// name that is not a bare file name in the chart's folder.
std::wstring DescriptionFileText(const s57chart& chart, const std::wstring& name)
{
    if (!IsBareFileName(name) || chart.fullPath.empty()) return L"";
    const std::filesystem::path file = ToPath(chart.fullPath).parent_path() / std::filesystem::path(WideToUtf8(name));
    std::wstring text;
    for (const std::wstring& line : ReadTextLines(file)) text += line;
    return text;
}

// Writes the class name in bold at size 12 and the rest at size 10. A block that ends with its own
// line break gets a blank line after it; one ending in a lone DRVAL1 gets just its missing line
// end.
void WriteObject(RichTextSink& out, const std::wstring& className, const std::wstring& position,
                 const std::wstring& attributes)
{
    out.Bold();
    out.Size(12);
    out.Append(className + CrLf);
    out.BoldOff();
    out.Size(10);
    if (!position.empty()) {
        out.Italic();
        out.Size(10);
        out.Append(position + CrLf);
        out.ItalicOff();
    }
    out.BoldOff();
    out.Size(10);
    out.Append(attributes);
    out.Append(CrLf);
}

// The attribute lines of an object that is not a light; DRVAL1 and DRVAL2
// share one line.
std::wstring AttributeBlock(const s57chart& chart, const S57Obj& obj, int32_t depthUnit)
{
    std::wstring block;
    // True while a DRVAL1 value stands at the end of the block without a line break, waiting for a
    // DRVAL2.
    bool pendingBreak = false;
    auto breakIfPending = [&] {
        if (pendingBreak) block += CrLf;
        pendingBreak = false;
    };
    for (int i = 0; i < obj.attr_count; ++i) {
        const std::string acronym = AttributeAcronymAt(obj, i);
        const std::wstring wideAcronym = Utf8ToWide(acronym);
        const std::wstring value = ReplaceDegrees(GetObjAttributeValueText(obj, i, acronym, depthUnit));
        if (acronym == "DRVAL1") {
            block += value;
            pendingBreak = true;
        } else if (acronym == "DRVAL2") {
            // Directly after a DRVAL1 of 5, a DRVAL2 of 10 completes the line as "5 - 10". If
            // another attribute comes between them, breakIfPending has already ended the DRVAL1
            // line.
            block += L" - " + value + CrLf;
            pendingBreak = false;
        } else if (acronym == "TXTDSC") {
            breakIfPending();
            block += wideAcronym + L"   \t" + DescriptionFileText(chart, value) + CrLf;
        } else {
            breakIfPending();
            block += wideAcronym + L"   \t" + value + CrLf;
        }
    }
    return block;
}

// Writes one light as a single line: a coloured square, then character, group, period, height,
// range, sector, categories and name, whatever the order of the attributes in the chart.
// Attributes the light lacks are skipped.
void WriteLight(RichTextSink& out, const LightEntry& light)
{
    out.BoldOff();
    out.Size(10);
    if (const std::wstring* colour = light.Value("COLOUR")) {
        // The lowest byte is red: 0x0000FF is red, and 0x00FFFF, used for white lights, is yellow.
        // Any other colour text gets no square.
        uint32_t swatch = 0;
        bool shown = true;
        if (*colour == L"red(3)") swatch = 0x0000FF;
        else if (*colour == L"green(4)") swatch = 0x00FF00;
        else if (*colour == L"white(1)") swatch = 0x00FFFF;
        else shown = false;
        if (shown) {
            out.Colour(swatch);
            out.Append(L"\u2B1B");
            // Back to black, so that the text after the square is not coloured.
            out.Colour(0);
            out.Append(L" ");
        }
    }
    std::wstring line;
    // Keeps the part before the code in brackets: "flashing(2)" becomes "flashing". Without a
    // bracket, find returns npos and substr keeps the whole text.
    if (const std::wstring* character = light.Value("LITCHR")) line += character->substr(0, character->find(L'(')) + L" ";
    for (const char* acronym : {"SIGGRP", "SIGPER", "HEIGHT", "VALNMR"})
        if (const std::wstring* value = light.Value(acronym)) line += *value + L" ";
    if (const std::wstring* start = light.Value("SECTR1")) {
        // A sector needs SECTR1 to be shown; if SECTR2 is absent its place stays empty, as in "(45
        // - )".
        const std::wstring* end = light.Value("SECTR2");
        line += L"(" + *start + L" - " + (end ? *end : L"") + L") ";
    }
    for (const char* acronym : {"CATLIT", "EXCLIT"})
        if (const std::wstring* value = light.Value(acronym)) line += L"(" + *value;
    if (const std::wstring* name = light.Value("OBJNAM")) {
        std::wstring capital = *name;
        // An empty name has no first character to replace, hence the check.
        if (!capital.empty()) capital[0] = wchar_t(std::towupper(wint_t(capital[0])));
        line += capital;
    }
    out.Append(line + CrLf);
}

}  // namespace

void BuildObjectQueryText(const s57chart& chart, RichTextSink& out, const std::vector<ObjRazRules*>& objects,
                          const ObjectQueryStyle& style)
{
    std::vector<LightEntry> lights;
    for (const ObjRazRules* record : objects) {
        if (!record || !record->obj) continue;
        const S57Obj& obj = *record->obj;
        // The look-up record was chosen by the object's class name.
        const std::string_view acronym = obj.class_acronym;
        if (StartsWith(acronym, "SOUND") || StartsWith(acronym, "_texto") || obj.geom_kind == 3 || obj.geom_kind == 4)
            continue;
        const std::wstring className = GetS57ObjectClassName(acronym);
        // Only point objects have a position text; for lines and areas it stays empty and no
        // position line is written.
        const std::wstring position = obj.geom_kind == 0 ? PositionText(chart, obj, style.latLonFormat) : L"";
        // A LIGHTS object that is not a point falls through and is written like any other object.
        if (acronym == "LIGHTS" && obj.geom_kind == 0) {
            LightEntry light;
            light.position = position;
            for (int i = 0; i < obj.attr_count; ++i) {
                const std::string name = AttributeAcronymAt(obj, i);
                light.sector = light.sector || StartsWith(name, "SECTR");
                // Both lists must grow together, because Value() uses an index found in one to
                // read the other.
                light.acronyms.push_back(name);
                light.values.push_back(ReplaceDegrees(GetObjAttributeValueText(obj, i, name, style.depthUnit)));
            }
            lights.push_back(std::move(light));
            continue;
        }
        // Applies to ordinary objects only; a light without attributes has already been collected
        // above.
        if (obj.attr_count == 0) continue;
        WriteObject(out, className, position, AttributeBlock(chart, obj, style.depthUnit));
    }

    // One group per position text, in the order the positions first came;
    // within a group the sector lights first, by their SECTR1.
    std::vector<std::wstring> positions;
    for (const LightEntry& light : lights)
        if (std::find(positions.begin(), positions.end(), light.position) == positions.end())
            positions.push_back(light.position);
    // Sort key: position group, then lights with SECTR1 before those without, then the SECTR1
    // bearing. At one position, sectors starting at 120 and 45 and an all-round light come out as
    // 45, 120, all-round.
    auto rank = [&](const LightEntry& light) {
        const auto group = std::find(positions.begin(), positions.end(), light.position) - positions.begin();
        const std::wstring* start = light.Value("SECTR1");
        double number = 0;
        if (start) ReadLeadingNumber(*start, number);
        return std::make_tuple(group, start ? 0 : 1, number);
    };
    // Stable, so lights with equal keys keep the order of the records.
    std::stable_sort(lights.begin(), lights.end(),
                     [&](const LightEntry& a, const LightEntry& b) { return rank(a) < rank(b); });

    std::wstring previous;
    for (const LightEntry& light : lights) {
        // The sort has put equal positions next to each other, so a changed text marks a new group
        // and each group gets one heading.
        if (light.position != previous) {
            previous = light.position;
            out.Bold();
            out.Size(12);
            out.Append(L"Light\r\n");
            out.BoldOff();
            out.Size(10);
            out.Italic();
            out.Size(10);
            out.Append(light.position + CrLf);
            // Lights with SECTR1 sort first, so when a group has one, its first entry already
            // carries the flag and the note appears once, under the heading.
            if (light.sector) out.Append(L"Sector angles are True Bearings from Seaward\r\n");
            out.ItalicOff();
        }
        WriteLight(out, light);
    }
}
