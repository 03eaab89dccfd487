#pragma once

class RenderContext;

// The stored routings shown beside the current result: each shown entry's
// saved route, then its track (not the selected entry's), its bands, barbs,
// current arrows and its boat at the displayed time. Both draw only while
// the list holds two entries or more.
void DrawStoredRoutingRoute(RenderContext& rc, int index);
void DrawStoredRoutingTrack(RenderContext& rc, int index);
// Route and track of every shown entry, in list order.
void DrawStoredRoutings(RenderContext& rc);
