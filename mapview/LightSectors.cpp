/*
 * Turns the listed lights into screen shapes and fills them with each light's own colour. The
 * registered layer function walks LightSectorsAtCursor, and LightSectorShapeOf gets the screen
 * length of a range by projecting a point at that distance, so the shapes follow the view's scale.
 */
#include "mapview/LightSectors.h"

#include "core/NavMath.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/FrameLayers.h"
#include "render/RenderContext.h"
#include "shellstate/LightSectorList.h"

#include <cmath>

LightSectorShape LightSectorShapeOf(const LightSector& light, const Viewport& view)
{
    LightSectorShape shape;
    const float lon = float(light.lon), lat = float(light.lat);
    const float x = view.LonToX(lon), y = view.LatToY(lat);
    shape.centre = {x, y};
    const double metres = light.range * 1852.0;
    if (light.start == 0.0 && light.end == 0.0) {
        float eastLon = 0, eastLat = 0;
        RhumbDestination(lon, lat, 90.0 * nav::DegToRad, metres, eastLon, eastLat);
        shape.disc = true;
        shape.radius = view.LonToX(eastLon) - x;
        return shape;
    }
    if (std::fabs(light.start - light.end) < 0.3)
        return shape;
    // The range towards the light's seaward side of the start bearing.
    float pLon = 0, pLat = 0;
    RhumbDestination(lon, lat, (light.start + 180.0) * nav::DegToRad, metres, pLon, pLat);
    const double s = std::hypot(double(view.LonToX(pLon)) - x, double(view.LatToY(pLat)) - y);
    // Counterclockwise angles, y up: the light shines from c to e.
    const double c = -(light.end + 90.0), d = -(light.start + 90.0);
    // A sector across north needs the extra turn: start 350 and end 10 give c = -100 and d = -440,
    // so e becomes -80 and the arc spans 20 degrees.
    const double e = c > d ? d + 360.0 : d;
    double g = 15.0;
    // Takes the smallest step whose arc pieces are about 10 units or longer, else 15 degrees: with
    // s = 100, steps 3 and 5 give 5.2 and 8.7, so 7 is used.
    for (double step : {3.0, 5.0, 7.0, 9.0, 11.0, 13.0})
        if (std::sin(step * nav::DegToRad) * s >= 10.0) {
            g = step;
            break;
        }
    const int n = int((e - c) / g) + 1;
    const double k = (e - c) / n;
    shape.points.push_back({x, y});
    // The 0.1 keeps the last arc point when the summed steps pass e by rounding.
    for (double t = c; t <= e + 0.1; t += k) {
        const double a = t * nav::DegToRad;
        shape.points.push_back({float(int(x) + int(std::cos(a) * s)), float(int(y) - int(std::sin(a) * s))});
    }
    return shape;
}

void DrawLightSectors(RenderContext& rc)
{
    if (!Settings.S57.ShowLightSectors || LightSectorsAtCursor.empty() || !MainViewport.VectorActive)
        return;
    for (const LightSector& light : LightSectorsAtCursor) {
        const gfx::Brush brush = gfx::Brush::Solid(gfx::Color{light.red / 255.0f, light.green / 255.0f,
                                                              light.blue / 255.0f, 1.0f}, 0.25f);
        const LightSectorShape shape = LightSectorShapeOf(light, MainViewport);
        if (shape.disc)
            rc.Target.FillEllipse({shape.centre, shape.radius, shape.radius}, brush);
        else if (shape.points.size() > 2)
            rc.Target.FillPolygon(shape.points, brush, gfx::FillMode::Winding);
    }
}

void RegisterLightSectorLayer() { RegisterLayer(LayerId::LightSectors, DrawLightSectors); }
