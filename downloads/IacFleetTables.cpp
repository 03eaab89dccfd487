// FM 46-IV IAC FLEET, analysis in abbreviated form for marine use: the
// section groups, the octant position form and the code tables of pressure
// systems and fronts, written out from the code form.
//
//   Section 0   10001  333..  0YYGG           identifier, day and hour
//   Section 1   99900  8PtPcPP QLaLaLoLo ...  pressure systems
//   Section 2   99911  66FtFiFc QLaLaLoLo ... fronts
//   Section 3   99922  44PPP QLaLaLoLo ...    isobars
//               19191                         end of message
#include "downloads/IacFleetTables.h"

#include <algorithm>

namespace {

// A group must match all five figures: 99933 has no row, so IacSectionOf gives None for it.
const IacSectionGroup kSections[] = {
    {"10001", IacSection::Identifier, "identifier"},
    {"99900", IacSection::PressureSystems, "pressure systems"},
    {"99911", IacSection::Fronts, "fronts"},
    {"99922", IacSection::Isobars, "isobars"},
    {"19191", IacSection::End, "end of message"},
};

// Q: 4 and 9 are not used.
const IacOctant kOctants[] = {
    {0, +1, -1, false},  // north, 0 - 90 W
    {1, +1, -1, true},   // north, 90 W - 180
    {2, +1, +1, true},   // north, 180 - 90 E
    {3, +1, +1, false},  // north, 90 E - 0
    {5, -1, -1, false},  // south, 0 - 90 W
    {6, -1, -1, true},   // south, 90 W - 180
    {7, -1, +1, true},   // south, 180 - 90 E
    {8, -1, +1, false},  // south, 90 E - 0
};

// The shape decides how the layer draws a system, and the first character of the letter decides
// the colour. A row with the shape Centre needs a letter, since the layer draws that character;
// lines and the storm have a symbol of their own and leave it empty. The layer also tests for
// figure 3 directly to tell a trough from a ridge, so that figure must stay with the trough.
const IacPressureSystemType kSystems[] = {
    {0, "complex low", "L", IacSystemShape::Centre},
    {1, "low", "L", IacSystemShape::Centre},
    {2, "secondary", "L", IacSystemShape::Centre},
    {3, "trough", "", IacSystemShape::Line},
    {4, "wave", "W", IacSystemShape::Centre},
    {5, "high", "H", IacSystemShape::Centre},
    {6, "uniform pressure", "U", IacSystemShape::Centre},
    {7, "ridge", "", IacSystemShape::Line},
    {8, "col", "C", IacSystemShape::Centre},
    {9, "tropical storm", "", IacSystemShape::TropicalStorm},
};

// Figures 6 to 8 have no row, so IacFigureName gives an empty name for them, as it does for the -1
// of a missing character.
const IacNamedFigure kSystemCharacters[] = {
    {0, "not stated"},
    {1, "filling or weakening"},
    {2, "little change"},
    {3, "deepening or intensifying"},
    {4, "complex"},
    {5, "forming or existence expected"},
    {9, "position doubtful"},
};

// The third column picks the marks and, through them, the colour; the last makes the marks hollow.
// Types 7 to 9 have no marks and appear as a dotted black line, so the map does not tell them
// apart.
const IacFrontType kFronts[] = {
    {0, "quasi-stationary front at the surface", IacFrontMarks::QuasiStationary, false},
    {1, "quasi-stationary front above the surface", IacFrontMarks::QuasiStationary, true},
    {2, "warm front at the surface", IacFrontMarks::Warm, false},
    {3, "warm front above the surface", IacFrontMarks::Warm, true},
    {4, "cold front at the surface", IacFrontMarks::Cold, false},
    {5, "cold front above the surface", IacFrontMarks::Cold, true},
    {6, "occlusion", IacFrontMarks::Occlusion, false},
    {7, "instability line", IacFrontMarks::None, false},
    {8, "intertropical front", IacFrontMarks::None, false},
    {9, "convergence line", IacFrontMarks::None, false},
};

// From 1 on the figures run in threes: weak, moderate, strong, and within each decreasing, little
// or no change, increasing. So 5 is the middle of the second three, moderate with little or no
// change.
const IacNamedFigure kFrontIntensities[] = {
    {0, "not stated"},
    {1, "weak, decreasing"},
    {2, "weak, little or no change"},
    {3, "weak, increasing"},
    {4, "moderate, decreasing"},
    {5, "moderate, little or no change"},
    {6, "moderate, increasing"},
    {7, "strong, decreasing"},
    {8, "strong, little or no change"},
    {9, "strong, increasing"},
};

const IacNamedFigure kFrontCharacters[] = {
    {0, "not stated"},
    {1, "frontal area activity, decreasing"},
    {2, "frontal area activity, little change"},
    {3, "frontal area activity, increasing"},
    {4, "intertropical"},
    {5, "forming or existence expected"},
    {6, "quasi-stationary"},
    {7, "with waves"},
    {8, "diffuse"},
    {9, "position doubtful"},
};

// Searches by the figure in the row and not by index, because some tables have gaps: octant 5 is
// at index 4. Works for any row type with a member called figure. The result points into a table
// that lives as long as the program, so callers may keep it; it is null when no row matches.
template <class T>
const T* FindFigure(std::span<const T> table, int figure)
{
    const auto it = std::find_if(table.begin(), table.end(), [&](const T& row) { return row.figure == figure; });
    return it == table.end() ? nullptr : &*it;
}

}  // namespace

// The span views the static table without copying it, as do those of the other tables below.
std::span<const IacSectionGroup> IacSectionGroups() { return kSections; }

IacSection IacSectionOf(std::string_view group)
{
    for (const IacSectionGroup& s : kSections)
        if (s.group == group)
            return s.section;
    return IacSection::None;
}

std::span<const IacOctant> IacOctants() { return kOctants; }
// Null for 4 and 9 and for anything outside 0 to 9, so test the result before use. The table goes
// in through IacOctants because T can be deduced from a span but not from the plain array.
const IacOctant* FindIacOctant(int figure) { return FindFigure(IacOctants(), figure); }

std::span<const IacPressureSystemType> IacPressureSystemTypes() { return kSystems; }
// DrawSystem relies on the null for an unknown type to skip the system.
const IacPressureSystemType* FindIacPressureSystemType(int figure)
{
    return FindFigure(IacPressureSystemTypes(), figure);
}

std::span<const IacNamedFigure> IacPressureCharacters() { return kSystemCharacters; }

std::span<const IacFrontType> IacFrontTypes() { return kFronts; }
const IacFrontType* FindIacFrontType(int figure) { return FindFigure(IacFrontTypes(), figure); }

std::span<const IacNamedFigure> IacFrontIntensities() { return kFrontIntensities; }
std::span<const IacNamedFigure> IacFrontCharacters() { return kFrontCharacters; }

// Gives an empty string and never null, so the name can go straight into a text.
const char* IacFigureName(std::span<const IacNamedFigure> table, int figure)
{
    const IacNamedFigure* row = FindFigure(table, figure);
    return row ? row->name : "";
}

// 50-99 stand for 950-999 hPa, 00-49 for 1000-1049.
int IacPressureFromTwoFigures(int pp) { return pp >= 50 ? 900 + pp : 1000 + pp; }
// 500-999 stand for themselves, 000-499 for 1000-1499.
int IacPressureFromThreeFigures(int ppp) { return ppp >= 500 ? ppp : 1000 + ppp; }
