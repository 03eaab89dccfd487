// Lights: flare symbols, all-round circles, sector arcs and the light
// description text.
#include "s52/ConditionalSymbology.h"

#include "s52/S52plib.h"
#include "vector/ObjRazRules.h"
#include "vector/S57Obj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t ListCharacters = 19;
constexpr double AbsentValue = 1000000.0;  // stands for a missing value in the text

bool HasPair(const ParsedList& colours, int a, int b) { return colours.Contains(a) && colours.Contains(b); }

// A printf text of any length (a chart's value may have hundreds of digits).
template <class... Args>
std::string Printed(const char* format, Args... args)
{
    // The first snprintf only measures, and a failure counts as length zero. The second may write
    // size() + 1 bytes because a std::string keeps room for the terminator behind its characters.
    std::string out(std::size_t(std::max(0, std::snprintf(nullptr, 0, format, args...))), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}

std::string Formatted(const char* format, double value)
{
    // The field widths in the formats pad on the left, and that padding is cut here: 2.5 with
    // "%4.1fs" gives " 2.5s" and then "2.5s".
    std::string out = Printed(format, value);
    out.erase(0, out.find_first_not_of(' '));
    return out;
}

// Quotes, separators and control characters would end the TX text and
// start instructions of the chart's own.
std::string TextInstructionSafe(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Where char is signed, the bytes of a multi-byte UTF-8 letter are negative and would
        // count as control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\'' || c == '"' || c == ';' || u < 0x20 || u == 0x7F) continue;
        out += c;
    }
    return out;
}

// The suffix is kept apart from the text because group, colours, period, height and range go
// between them: code 21 starts with "F" and ends with " (vert)".
struct LightCharacter {
    int code;
    const char* text;
    const char* suffix;
};

const LightCharacter LightCharacters[] = {
    {1, "F", ""},         {2, "Fl", ""},        {3, "LFl", ""},        {4, "Q", ""},
    {5, "VQ", ""},        {6, "UQ", ""},        {7, "Iso", ""},        {8, "Occ", ""},
    {9, "IQ", ""},        {10, "IVQ", ""},      {11, "IUQ", ""},       {12, "Mo", ""},
    {13, "F + Fl", ""},   {14, "Fl + LFl", ""}, {15, "Occ + Fl", ""},  {16, "F + LFl", ""},
    {17, "Al Occ", ""},   {18, "Al LFl", ""},   {19, "Al Fl", ""},     {20, "Al Grp", ""},
    {21, "F", " (vert)"}, {22, "F", " (horz)"}, {23, "F", " (vert)"},  {24, "F", " (horz)"},
    {25, "Q + LFl", ""},  {26, "VQ + LFl", ""}, {27, "UQ + LFl", ""},  {28, "Alt", ""},
    {29, "F + Alt", ""},
};

// These characters have two parts joined by " + ", so a signal group has to be shared out between
// the parts instead of being added at the end.
bool IsComposite(int code)
{
    for (int c : {13, 14, 15, 16, 25, 26, 27, 29})
        if (code == c) return true;
    return false;
}

}  // namespace

// Builds an instruction that the caller has to finish. A minor light gets an SY without its
// rotation and closing bracket, which LIGHTS05 adds as ",135)". A major light gets a full-circle
// CA, left open for the next instruction or the separator to end.
std::string AllRoundLightSymbol(const ParsedList& colours, bool major, double valnmr)
{
    if (!major) {
        std::string text = ";SY(LITDEF11";
        if (colours.count == 1) {
            if (colours.Contains(3))
                text = ";SY(LIGHTS11";
            else if (colours.Contains(4))
                text = ";SY(LIGHTS12";
            else if (colours.ContainsAny({1, 6, 9}))
                text = ";SY(LIGHTS13";
        } else if (colours.count == 2) {
            if (HasPair(colours, 1, 3))
                text = ";SY(LIGHTS11";
            else if (HasPair(colours, 1, 4))
                text = ";SY(LIGHTS12";
        }
        return text;
    }
    // The range sets the base radius and the colour adds to it, so circles of different colours at
    // one position differ in size. A red light of 12 miles has base 10 and radius 11, a green one
    // 10, a white or yellow one 12.
    const int base = valnmr <= 0 || valnmr < 7 ? 3 : valnmr < 15 ? 10 : valnmr < 30 ? 15 : 20;
    const char* format = ",CHMGD, 2,0,360,%d,0";
    int radius = base + 5;
    if (colours.count == 1) {
        if (colours.Contains(3))
            format = ",LITRD, 2,0,360,%d,0", radius = base + 1;
        else if (colours.Contains(4))
            format = ",LITGN, 2,0,360,%d,0", radius = base;
        else if (colours.ContainsAny({1, 6, 9}))
            format = ",LITYW, 2,0,360,%d,0", radius = base + 2;
        else if (colours.Contains(12))
            radius = base + 3;
    } else if (colours.count == 2) {
        if (HasPair(colours, 1, 3))
            format = ",LITRD, 2,0,360,%d,0", radius = base + 1;
        else if (HasPair(colours, 1, 4))
            format = ",LITGN, 2,0,360,%d,0", radius = base;
    }
    return ";CA(OUTLW, 4" + Printed(format, radius);
}

std::string LightDescriptionText(const S57Obj& obj)
{
    // The parts follow a fixed order: character, group, colours, period, height, range, suffix. A
    // red light with LITCHR 2, group (3), period 10, height 25 and range 12 reads "Fl(3) R 10s 25m
    // 12Nm". Attributes that are absent add nothing.
    std::string text, suffix;
    int32_t litchr = 0;
    bool composite = false;
    std::size_t question = std::string::npos;
    if (obj.GetAttrInt("LITCHR", litchr)) {
        for (const LightCharacter& c : LightCharacters) {
            if (c.code != litchr) continue;
            text = c.text;
            suffix = c.suffix;
        }
        if (IsComposite(litchr) && !text.empty()) {
            composite = true;
            const std::size_t blank = text.find(' ');
            // The placeholder goes behind the first part, so "Fl + LFl" becomes "Fl(?) + LFl". The
            // question mark stays in the text when the light has no signal group.
            text.insert(blank == std::string::npos ? text.size() : blank, "(?)");
            question = text.find('?');
        }
    }

    const std::string group = Utf8Prefix(obj.GetAttrString("SIGGRP").value_or(""), ListCharacters);
    if (!group.empty()) {
        if (composite) {
            std::vector<std::string> pieces;
            std::string piece;
            for (char c : group) {
                if (c == '(' || c == ')') {
                    if (!piece.empty()) pieces.push_back(piece);
                    piece.clear();
                } else {
                    piece += c;
                }
            }
            if (!piece.empty()) pieces.push_back(piece);
            // The first piece replaces the question mark and the second follows the whole text,
            // unless it is "1". With "Fl(?) + LFl", group "(2)(1)" gives "Fl(2) + LFl" and
            // "(2)(3)" gives "Fl(2) + LFl(3)".
            for (std::size_t i = 0; i < pieces.size() && i < 2; ++i) {
                if (i == 0 && question != std::string::npos)
                    text.replace(question, 1, Utf8Prefix(pieces[0], 1));
                else if (pieces[i] != "1")
                    text += "(" + pieces[i] + ")";
            }
        } else if (group != "(1)") {
            text += group;
        }
    }

    double sectr1 = 0.0;
    // A sector light leaves out colour and range, which may differ from sector to sector. With
    // them in the text, LIGHTS05 would see a changed description at the same position and emit
    // another one.
    const bool sectored = obj.GetAttrReal("SECTR1", sectr1);
    if (!sectored) {
        const ParsedList colours = ReadAttributeList(obj, "COLOUR", ListCharacters);
        if (colours.count > 0) {
            text += " ";
            for (int i = 0; i < colours.count; ++i) {
                switch (colours.values[std::size_t(i)]) {
                case 1: text += "W"; break;
                case 3: text += "R"; break;
                case 4: text += "G"; break;
                case 6: text += "Y"; break;
                default: break;
                }
            }
        }
    }
    double value = 0.0;
    // Periods within 0.01 of a whole second lose their decimal: 10 gives "10s", 2.5 gives "2.5s".
    if (obj.GetAttrReal("SIGPER", value) && value != AbsentValue)
        text += " " + Formatted(std::fabs(value - std::round(value)) > 0.01 ? "%4.1fs" : "%2.0fs", value);
    if (obj.GetAttrReal("HEIGHT", value) && value != AbsentValue) text += " " + Formatted("%3.0fm", value);
    if (!sectored && obj.GetAttrReal("VALNMR", value) && value != AbsentValue)
        text += " " + Formatted("%2.0fNm", value);
    return text + suffix;
}

// Returns the instruction text for one light and updates lib.lightMemory on the way, so the result
// depends on the light handled before. The sectors of one light have to come one after another to
// share a description.
std::string LIGHTS05(S52plib& lib, ObjRazRules& rules)
{
    const S57Obj& obj = *rules.obj;
    // The default of 9 keeps a light without a stated range below the limit of 10 for major
    // lights.
    double valnmr = 9.0;
    if (!obj.GetAttrReal("VALNMR", valnmr)) valnmr = 9.0;
    const ParsedList catlit = ReadAttributeList(obj, "CATLIT", ListCharacters);
    const ParsedList litvis = ReadAttributeList(obj, "LITVIS", ListCharacters);
    ParsedList colours = ReadAttributeList(obj, "COLOUR", ListCharacters);

    std::string text;
    double sectr1 = 0.0, sectr2 = 0.0;
    if (catlit.ContainsAny({8, 11})) {
        text = ";SY(LIGHTS82)";
    } else if (catlit.Contains(9)) {
        text = ";SY(LIGHTS81)";
    } else {
        if (colours.count == 0) {
            // A light without colours is treated as having the single colour 12, which leads to
            // the default symbol or the CHMGD arc.
            colours.values[0] = 12;
            colours.count = 1;
        }
        // Both limits are needed for a sector; with just one the light is drawn as all-round.
        if (!obj.GetAttrReal("SECTR1", sectr1) || !obj.GetAttrReal("SECTR2", sectr2)) {
            const bool major = valnmr >= 10;
            if (catlit.ContainsAny({1, 14}))
                text = ";SY(QUESMRK1)";
            else
                text = AllRoundLightSymbol(colours, major, valnmr) + (major ? "" : ",135)");
        } else {
            // A sector across north has a first limit above the second: 350 to 10 gives -340, then
            // 20. A sweep under one degree or of exactly 360 is drawn as a full circle.
            double sweep = sectr2 - sectr1;
            if (sectr1 > sectr2) sweep += 360;
            if (sweep < 1 || sweep == 360) {
                text = AllRoundLightSymbol(colours, true, valnmr);
            } else {
                const double radius = valnmr <= 0 ? 20 : valnmr < 15 ? 10 : valnmr < 30 ? 15 : 20;
                text = ";CA(OUTLW, 4";
                if (colours.count == 1)
                    text += colours.Contains(3)                ? ",LITRD, 2"
                            : colours.Contains(4)              ? ",LITGN, 2"
                            : colours.ContainsAny({1, 6, 11})  ? ",LITYW, 2"
                                                               : ",CHMGD, 2";
                else if (colours.count == 2)
                    text += HasPair(colours, 1, 3)   ? ",LITRD, 2"
                            : HasPair(colours, 1, 4) ? ",LITGN, 2"
                                                     : ",CHMGD, 2";
                else
                    text += ",CHMGD, 2";
                // This replaces the outline and colour chosen above, so it has to come after them
                // and before the angles are appended.
                if (litvis.ContainsAny({3, 7, 8})) text = ";CA(CHBLK, 4,CHBRN, 1";
                if (sectr1 >= sectr2) sectr2 += 360;
                // Sector limits are bearings from seaward, while the arc is drawn around the
                // light, hence the half turn: 90 to 120 becomes 270 to 300. A sector of 350 to 200
                // has been raised to 350 to 560 and becomes 170 to 380.
                const auto turned = [](double limit) { return limit > 180 ? limit - 180 : limit + 180; };
                // Left open: the next instruction or the separator ends it.
                text += Printed(",%5.1f, %5.1f, %5.1f, %5.1f", turned(sectr1), turned(sectr2), radius, 25.0);
            }
        }
    }

    LightMemory& memory = lib.lightMemory;
    const std::pair<double, double> here{obj.ref_lat, obj.ref_lon};
    // The comparison is exact, and an empty position equals no light, so the first light after a
    // Reset counts as new.
    const bool samePosition = memory.position == here;
    memory.position = here;
    // Cleaned before it is compared and stored, so that memory.description holds the same form as
    // the next light's text.
    const std::string description = TextInstructionSafe(LightDescriptionText(obj));
    if (!samePosition) {
        if (!description.empty()) {
            memory.description = description;
            text += ";TX('" + description + "',3,2,3,'15110',2,0,CHBLK,23)";
        }
    } else if (description != memory.description) {
        memory.description = description;
        // A second, different description at one position uses a vertical offset of 1 where the
        // first has 0, which keeps the two texts apart.
        text += ";TX('" + description + "',3,2,3,'15110',2,1,CHBLK,23)";
    }
    return text + UnitSeparator;
}
