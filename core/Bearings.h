#pragma once

// Bearing arithmetic in degrees. Angles are folded by adding or subtracting
// 360 until they lie in range, as the callers expect to the last bit; an
// infinite or NaN angle gives NaN instead of folding forever.

// The angle brought into [0, 360): 360 subtracted while it is at least 360,
// added while it is below 0 (-30 gives 330, 720 gives 0). A tiny negative
// angle that rounds up to 360 gives 0.
double NormalizeAngle360(double angle);

// The smaller angle between two bearings, 0 to 180.
double AngleDifference(double a, double b);

// The direction of the sum of the two unit vectors, in 0 to 360 (a mean
// within rounding of north can come out as 360).
double MeanBearing(double a, double b);

// A running sector of bearings, kept as its two edges.
struct AngleSector {
    // Folds start, end and bearing into [0, 360) (start and end are written
    // back so) and keeps the widest pair among the two edges and the
    // bearing: the edge farther from the bearing stays, the other moves to
    // it; a bearing inside the sector changes nothing. Read the width as
    // AngleDifference(start, end) afterwards.
    static void Include(double& start, double& end, double bearing);
};

// The longitude brought into -180 to 180; both -180 and 180 stay.
float WrapLon180(float longitude);

// A difference of two longitudes of one frame, brought once into
// [-180, 180] (one turn at the most is all such a difference needs); NaN
// and infinities pass as they are.
inline double WrapHalfTurn(double d)
{
    return d > 180.0 ? d - 360.0 : (d < -180.0 ? d + 360.0 : d);
}
