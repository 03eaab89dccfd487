#pragma once

class RenderContext;

// How the router explored the sea: one line per kept point of every
// isochrone (all legs, then the current leg) coloured by RenderMode, then
// every front 1 wide and one front again 2 wide: the newest while the
// router redraws, else the one before the time-bar point. Nothing while the
// point pool is empty.
void DrawIsochronesAndSegments(RenderContext& rc);
