#pragma once

class RenderContext;

// The debug views of the router's last pruning (Define.ini switches).
// SHOW_DELAUNAY_ALPHASHAPE: the small triangles of the Delaunay pruning in
// green (PruningMethod 0), or the alpha shape's boundary in orange (1).
void DrawAlphaShape(RenderContext& rc);
// SHOW_CLEARING_POINTS, while there is a routing result: the candidates
// before pruning as black rings, the pruned front's edges in grey and the
// points kept as red discs.
void DrawClearingPoints(RenderContext& rc);
