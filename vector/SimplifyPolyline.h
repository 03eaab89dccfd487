#pragma once
// Point reduction of a polyline, a Douglas-Peucker variant.
#include <span>
#include <vector>

// `xy` holds (x, y) pairs. Appends to `kept`, in the order found, the indices
// strictly between `start` and `end` to keep at `tolerance` (the points'
// units); the caller adds the indices it keeps anyway. The distance measured
// for a candidate i is that of P[end] from the line through P[start] and P[i].
void SimplifyPolyline(std::span<const double> xy, int start, int end, double tolerance, std::vector<int>& kept);

// Douglas-Peucker proper: the distance measured for a candidate i is that of
// P[i] from the segment P[start] P[end], so that a closed ring, whose ends
// lie close together, keeps its shape.
void SimplifyPolylineByChord(std::span<const double> xy, int start, int end, double tolerance, std::vector<int>& kept);
