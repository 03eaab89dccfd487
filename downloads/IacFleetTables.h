#pragma once
// The figures of the code form FM 46-IV IAC FLEET that the decoder knows,
// one table each (IacFleetTables.cpp). A figure not in a table is unknown
// to the decoder.

#include <span>
#include <string_view>

// The five-figure groups that open and end the parts of a message.
enum class IacSection { None, Identifier, PressureSystems, Fronts, Isobars, End };

struct IacSectionGroup {
    std::string_view group;
    IacSection section;
    const char* name;
};
std::span<const IacSectionGroup> IacSectionGroups();
// The section a group opens, None for any other group.
IacSection IacSectionOf(std::string_view group);

// Octant of the globe Q of the position group QLaLaLoLo.
struct IacOctant {
    int figure;
    int latitudeSign;   // +1 north, -1 south
    int longitudeSign;  // +1 east, -1 west
    bool beyond90;      // longitudes 90 to 180: LoLo 00-80 stand for 100-180
};
std::span<const IacOctant> IacOctants();
const IacOctant* FindIacOctant(int figure);

// Pt, the type of pressure system of the group 8PtPcPP.
enum class IacSystemShape { Centre, Line, TropicalStorm };
struct IacPressureSystemType {
    int figure;
    const char* name;
    const char* letter;  // drawn beside the pressure; empty for lines
    IacSystemShape shape;
};
std::span<const IacPressureSystemType> IacPressureSystemTypes();
const IacPressureSystemType* FindIacPressureSystemType(int figure);

// Pc, the character of a pressure system.
struct IacNamedFigure {
    int figure;
    const char* name;
};
std::span<const IacNamedFigure> IacPressureCharacters();

// Ft, the type of front of the group 66FtFiFc, with how it is drawn.
enum class IacFrontMarks { None, Warm, Cold, Occlusion, QuasiStationary };
struct IacFrontType {
    int figure;
    const char* name;
    IacFrontMarks marks;
    bool aloft;  // above the surface: hollow marks
};
std::span<const IacFrontType> IacFrontTypes();
const IacFrontType* FindIacFrontType(int figure);

// Fi, intensity, and Fc, character, of a front.
std::span<const IacNamedFigure> IacFrontIntensities();
std::span<const IacNamedFigure> IacFrontCharacters();
// The name of a figure in one of the tables above; "" when absent.
const char* IacFigureName(std::span<const IacNamedFigure> table, int figure);

// The leading figures of every section group, known or not.
inline constexpr std::string_view kIacSectionPrefix = "999";
// The leading figures of the groups that open a record inside a section.
inline constexpr std::string_view kIacPressureSystemPrefix = "8";
inline constexpr std::string_view kIacFrontPrefix = "66";
inline constexpr std::string_view kIacIsobarPrefix = "44";

// Pressure in whole hPa from its last two figures (8PtPcPP) or its last
// three (44PPP).
int IacPressureFromTwoFigures(int pp);
int IacPressureFromThreeFigures(int ppp);
