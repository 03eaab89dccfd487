#pragma once
#include <string>

class LanguageStrings;
class RenderContext;
struct RacerEntry;

// The lines drawn beside a competitor, one per [Race] Display switch that
// is on: boat name, skipper, course (with the speed when both are on) or
// speed, and the time of its position.
std::wstring RaceCompetitorLabel(const RacerEntry& racer, const LanguageStrings& language);

// Length (DIPs) of a competitor's vector: the distance it runs in 10 minutes.
float RaceCompetitorVectorLength(float knots, double dipsPerMile);

// While RaceShown: each competitor as a dot of its colour, its course and
// speed vector and its label.
void DrawRaceCompetitors(RenderContext& rc);
