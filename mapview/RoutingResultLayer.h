#pragma once
class RenderContext;

// The current routing result on the map: the selected routing's
// sensitivity bands, the track coloured by RenderMode, the sail labels,
// wind barbs, current arrows and hour labels, the boat at the displayed
// time with its six vectors, and then the Result panel's values. Nothing
// while the track is empty. Reads MapSources (track, selected point and
// stored routing, results, routing number).
void DrawRoutingResult(RenderContext& rc);
