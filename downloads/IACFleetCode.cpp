/*
 * Decodes a weather chart bulletin made of five-character groups into pressure systems, fronts and
 * isobars with their positions. Decode clears the object, splits the text into tokens and hands
 * them to a Decoder, which walks them once with a single cursor and writes straight into the
 * object. Because of that, a bulletin without its end group leaves partial results, and Decode
 * clears them again. Only after a complete run are the text, the extent and the held state set.
 */
#include "downloads/IACFleetCode.h"

#include "downloads/IacFleetTables.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

IACFleetCode TheIacFleetCode;

namespace {

// The text as whitespace-separated tokens.
std::vector<std::string_view> Tokens(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // isspace needs a value in the range of unsigned char; a negative char would be undefined
        // behaviour.
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Five figures or slants.
bool IsGroup(std::string_view t)
{
    return t.size() == 5 && std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || c == '/'; });
}

// The figures from `at`, `count` of them; -1 when one is missing.
int Figures(std::string_view g, std::size_t at, std::size_t count)
{
    int v = 0;
    for (std::size_t k = at; k < at + count; ++k) {
        if (g[k] < '0' || g[k] > '9')
            return -1;
        v = v * 10 + (g[k] - '0');
    }
    return v;
}

// QLaLaLoLo; false for a group that is not a position (the point dropped).
bool Position(std::string_view g, LonLat& p)
{
    if (!IsGroup(g))
        return false;
    // One figure for the octant, two for latitude and two for longitude.
    const int q = Figures(g, 0, 1), la = Figures(g, 1, 2), lo = Figures(g, 3, 2);
    const IacOctant* octant = q < 0 ? nullptr : FindIacOctant(q);
    if (!octant || la < 0 || lo < 0 || la > 90)
        return false;
    int lon = lo;
    // Beyond 90 degrees the hundreds are not sent: 00 to 80 mean 100 to 180, 90 to 99 stand as
    // they are, and 81 to 89 would pass 180 and are refused.
    if (octant->beyond90) {
        if (lo < 90)
            lon = lo + 100;
        if (lon > 180)
            return false;
    } else if (lon > 90) {
        return false;
    }
    p.lat = float(octant->latitudeSign * la);
    p.lon = float(octant->longitudeSign * lon);
    return true;
}

bool StartsWith(std::string_view g, std::string_view prefix) { return g.substr(0, prefix.size()) == prefix; }

// The methods share the cursor i_. Each section method starts just after its section group and
// stops at the next section group or at the end, where Run takes over. The tokens are views into
// the bulletin, so its text must outlive the decoder.
class Decoder {
public:
    Decoder(IACFleetCode& code, std::vector<std::string_view> tokens) : code_(code), t_(std::move(tokens)) {}

    bool Run()
    {
        // Whatever precedes the identifier group is passed over; without one the bulletin is
        // refused.
        while (i_ < t_.size() && !(IsGroup(t_[i_]) && IacSectionOf(t_[i_]) == IacSection::Identifier))
            ++i_;
        if (i_ == t_.size())
            return false;
        ++i_;
        SectionZero();
        while (i_ < t_.size()) {
            const IacSection s = IsGroup(t_[i_]) ? IacSectionOf(t_[i_]) : IacSection::None;
            // Moved on before the switch: SkipToSection stops at a section group, so an unknown
            // one left under the cursor would be met again without end.
            ++i_;
            switch (s) {
            case IacSection::End:
                return true;
            case IacSection::PressureSystems:
                PressureSystems();
                break;
            case IacSection::Fronts:
                Chains(kIacFrontPrefix, [&](std::string_view g, std::vector<LonLat> points) {
                    const int ft = Figures(g, 2, 1);
                    if (ft < 0 || !FindIacFrontType(ft))
                        return false;
                    // A front with fewer than two points cannot be drawn as a line and is dropped,
                    // but the result is still true, so the records after it are read.
                    if (points.size() >= 2)
                        code_.fronts.push_back({ft, Figures(g, 3, 1), Figures(g, 4, 1), std::move(points)});
                    return true;
                });
                break;
            case IacSection::Isobars:
                Chains(kIacIsobarPrefix, [&](std::string_view g, std::vector<LonLat> points) {
                    const int ppp = Figures(g, 2, 3);
                    if (ppp < 0)
                        return false;
                    // As for fronts, a short isobar is dropped without ending the section; only a
                    // pressure with a missing figure does that.
                    if (points.size() >= 2)
                        code_.isobars.push_back({IacPressureFromThreeFigures(ppp), std::move(points)});
                    return true;
                });
                break;
            default:
                SkipToSection();  // an unknown section or a stray group
                break;
            }
        }
        return false;  // cut before the end group
    }

private:
    // A section group, known or not (no position starts with 9).
    bool AtSection() const
    {
        return i_ < t_.size() && IsGroup(t_[i_]) &&
               (IacSectionOf(t_[i_]) != IacSection::None || StartsWith(t_[i_], kIacSectionPrefix));
    }
    void SkipToSection()
    {
        while (i_ < t_.size() && !AtSection())
            ++i_;
    }

    // 333.. and 0YYGG up to the first section group.
    void SectionZero()
    {
        for (; i_ < t_.size() && !AtSection(); ++i_) {
            const std::string_view g = t_[i_];
            if (IsGroup(g) && g[0] == '0') {
                const int yy = Figures(g, 1, 2), gg = Figures(g, 3, 2);
                // A slant makes Figures return -1, which fails the range test like day 32 or hour
                // 24, and the value stays -1 for unknown.
                code_.day = yy >= 1 && yy <= 31 ? yy : -1;
                code_.hour = gg >= 0 && gg <= 23 ? gg : -1;
            }
        }
    }

    // 8PtPcPP, then one position for a centre or the points of a line up
    // to the next 8 group.
    void PressureSystems()
    {
        while (i_ < t_.size() && !AtSection()) {
            const std::string_view g = t_[i_];
            const int pt = IsGroup(g) && StartsWith(g, kIacPressureSystemPrefix) ? Figures(g, 1, 1) : -1;
            const IacPressureSystemType* type = pt < 0 ? nullptr : FindIacPressureSystemType(pt);
            // Without a known type there is no telling how many positions follow, so the rest of
            // the section is skipped.
            if (!type) {
                SkipToSection();
                return;
            }
            ++i_;
            const int pp = Figures(g, 3, 2);
            // Slants for the pressure give -1 here instead of being converted.
            IacPressureSystem system{pt, Figures(g, 2, 1), pp < 0 ? -1 : IacPressureFromTwoFigures(pp), {}};
            LonLat p;
            if (type->shape != IacSystemShape::Line) {
                if (i_ < t_.size() && !AtSection()) {
                    if (Position(t_[i_], p))
                        system.points.push_back(p);
                    // The group after a centre is used up even when it is no position; the system
                    // is then dropped and reading goes on.
                    ++i_;
                }
                if (!system.points.empty())
                    code_.systems.push_back(std::move(system));
                continue;
            }
            for (; i_ < t_.size() && !AtSection() && !(IsGroup(t_[i_]) && StartsWith(t_[i_], kIacPressureSystemPrefix)); ++i_)
                if (Position(t_[i_], p))
                    system.points.push_back(p);
            // Must come before the points are stored, so that a line over the 180 degree meridian
            // keeps going the same way.
            UnwrapChain(system.points);
            if (system.points.size() >= 2)
                code_.systems.push_back(std::move(system));
        }
    }

    // A record group with the prefix, then its points up to the next one.
    // `keep` takes the group and points; false for an unknown group.
    template <class Keep>
    void Chains(std::string_view prefix, Keep keep)
    {
        while (i_ < t_.size() && !AtSection()) {
            const std::string_view g = t_[i_];
            if (!IsGroup(g) || !StartsWith(g, prefix)) {
                SkipToSection();
                return;
            }
            ++i_;
            std::vector<LonLat> points;
            LonLat p;
            // A group that is no position is left out of the line, and the points on either side
            // become neighbours.
            for (; i_ < t_.size() && !AtSection() && !(IsGroup(t_[i_]) && StartsWith(t_[i_], prefix)); ++i_)
                if (Position(t_[i_], p))
                    points.push_back(p);
            UnwrapChain(points);
            if (!keep(g, std::move(points))) {
                SkipToSection();
                return;
            }
        }
    }

    IACFleetCode& code_;
    std::vector<std::string_view> t_;
    std::size_t i_ = 0;
};

void Extend(IACFleetCode& code, LonLat p)
{
    code.west = std::min(code.west, p.lon);
    code.east = std::max(code.east, p.lon);
    code.south = std::min(code.south, p.lat);
    code.north = std::max(code.north, p.lat);
}

}  // namespace

void UnwrapChain(std::vector<LonLat>& points)
{
    // Works from the second point on, each against its already corrected neighbour: 170, -170
    // becomes 170, 190, so longitudes may leave the range -180 to 180. The first point is not
    // moved.
    for (std::size_t k = 1; k < points.size(); ++k) {
        while (points[k].lon - points[k - 1].lon > 180.0f)
            points[k].lon -= 360.0f;
        while (points[k].lon - points[k - 1].lon < -180.0f)
            points[k].lon += 360.0f;
    }
}

void IACFleetCode::Clear()
{
    text.clear();
    analysis = true;
    day = hour = -1;
    systems.clear();
    fronts.clear();
    isobars.clear();
    // The edges start inside out, so the first point sets all four. With no points they stay that
    // way, west greater than east.
    west = 999.9f, east = -999.9f, south = 999.9f, north = -999.9f;
    held_ = false;
}

bool IACFleetCode::Decode(std::string_view bulletin, bool isAnalysis)
{
    Clear();
    // A longer bulletin is cut, and then decodes only if its end group lies within the part kept.
    bulletin = bulletin.substr(0, kIacTextLimit);
    Decoder decoder(*this, Tokens(bulletin));
    if (!decoder.Run()) {
        Clear();
        return false;
    }
    text.assign(bulletin);
    analysis = isAnalysis;
    // The extent is taken from the unwrapped points, so its east or west edge may lie beyond 180
    // degrees.
    for (const auto& s : systems)
        for (LonLat p : s.points) Extend(*this, p);
    for (const auto& f : fronts)
        for (LonLat p : f.points) Extend(*this, p);
    for (const auto& b : isobars)
        for (LonLat p : b.points) Extend(*this, p);
    held_ = true;
    return true;
}
