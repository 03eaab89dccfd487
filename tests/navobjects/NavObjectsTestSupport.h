#pragma once
// Helpers of the navobjects tests: files, a write limit that makes saves
// fail even for root, and a view with a known transform.

#include "core/Viewport.h"
#include "support/FileBytes.h"
#include "support/WriteLimit.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A view of 1000 DIP per degree over (0..2 E, 49..51 N), origin at 0 E and
// the equator: x = lon * 1000, y = -MercatorY(lat) * 1000.
inline Viewport TestView()
{
    Viewport v;
    v.Zoom = 1000.0;
    v.TransX = 0.0;
    v.TransY = 0.0;
    v.West = -10.0f;
    v.East = 10.0f;
    v.South = 40.0f;
    v.North = 60.0f;
    v.PixelsForSelection = 5;
    v.Route.Thickness = 2;
    v.DpiX = v.DpiY = 1.0f;
    v.ClientWidth = 800;
    v.ClientHeight = 600;
    return v;
}
