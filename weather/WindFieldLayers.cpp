// The colour fields of a meteorological file: the wind gradient and the
// scalar layers (cloud, CAPE, humidity, rain, temperature, pressure).
#include "weather/ColorField.h"
#include "weather/ValueLabels.h"
#include "weather/WeatherColorClasses.h"
#include "weather/WindGrib.h"

#include <cmath>
#include <cstdio>

// Describes one layer to DrawScalar: which flag and field to read, how to label the values and
// where the colours start. For the wind, missing and classOf are null, since DrawScalar branches
// before it would use them.
struct ScalarLayer {
    WindGrib::Layer layer;
    WindGrib::Flag flag;
    WindGrib::Field field;
    const char* missing;          // the message of a step without the field
    bool Viewport::*values;       // the labels' switch; null: no labels
    const char* format;           // of a label
    bool integer;                 // the value is a whole percent
    int colors;                   // first entry in WeatherColorTable
    int (*classOf)(double value);
    bool gust = false;            // the wind member only
};

namespace {

using W = WindGrib;

// Cloud and humidity are whole percents, so their format takes an int and the integer member must
// be true; a format and member that disagree would hand snprintf the wrong argument type.
const ScalarLayer kCloudLayer{W::kLayerCloud, W::kCloud, W::kFieldCloud, "No TCDC", &Viewport::ShowCloudValues,
                         "%d", true, kCloudColors, [](double v) { return CloudClass(int(v)); }};
const ScalarLayer kCapeLayer{W::kLayerCape, W::kCape, W::kFieldCape, "No CAPE", &Viewport::ShowCapeValues,
                        "%.0f", false, kCapeColors, CapeClass};
const ScalarLayer kHumidityLayer{W::kLayerHumidity, W::kHumidity, W::kFieldHumidity, "No HUMID",
                            &Viewport::ShowHumidityValues, "%d", true, kHumidityColors,
                            [](double v) { return HumidityClass(int(v)); }};
const ScalarLayer kRainLayer{W::kLayerRain, W::kRain, W::kFieldRain, "No APCP", &Viewport::ShowPrecipitationValues,
                        "%.1f", false, kRainColors, RainClass};
// Pressure has no switch for labels, so its null format is not reached.
const ScalarLayer kPressureLayer{W::kLayerPressure, W::kPressure, W::kFieldPressure, "No PRES", nullptr, nullptr,
                            false, kPressureColors, PressureClass};
const ScalarLayer kTemperatureLayer{W::kLayerTemperature, W::kTemperature, W::kFieldTemperature, "No TEMP",
                               &Viewport::ShowTemperatureValues, "%.1f", false, kTemperatureColors,
                               TemperatureClass};

std::string Format(const char* format, bool integer, double v)
{
    char text[32];
    if (integer)
        std::snprintf(text, sizeof text, format, int(v));
    else
        std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

// Paints one layer: finds the step, fills or reuses the layer's bitmap, then draws the labels.
// Where the steps share a grid the colours come from weighing the step and the next one; otherwise
// a sample goes through the lookup by time.
void WindGrib::DrawScalar(RenderContext& rc, const Viewport& view, double time, const ScalarLayer& L)
{
    const bool wind = L.layer == kLayerWind;
    if (!wind && !flags[size_t(L.flag)])
        return;
    const int step = TimeStepIndex(time);
    if (step < 0)
        return;
    // Steps on one grid: interpolated between the step and the next on it.
    const bool shared = sameGrid && size_t(step) + 1 < steps.size();
    SelectTimeStep(step);
    // The wind skips this test because the field in its row is not what it draws: its speed comes
    // from WindAt.
    if (!wind && !StepHasField(step, L.field)) {
        DrawMissingFieldMessage(rc, view, *this, step, L.missing);
        return;
    }
    // The lookup by time, which finds the steps and checks the grid itself. The labels use it
    // whether or not the steps share a grid.
    const auto at = [&](float lon, float lat, double& v) {
        if (wind) {
            double direction = 0;
            return WindAt(lon, lat, time, direction, v, L.gust);
        }
        return FieldAt(L.field, L.flag, lon, lat, time, v);
    };
    const auto between = [&](float lon, float lat, double& v) {
        return wind ? WindSpeedBetweenSteps(lon, lat, time, v, step, L.gust)
                    : FieldBetweenSteps(L.field, lon, lat, time, v, step);
    };
    const bool perKnot = view.Winds.OneColorPerKnot;
    const ColorSampler sample = [&](float lon, float lat) {
        double v = 0;
        if (!(shared ? between(lon, lat, v) : at(lon, lat, v)))
            return colorTables.NoDataColor;
        if (wind)
            return WindSpeedColor(colorTables, v, perKnot);
        // CAPE 650 has reached 9 bounds, so it takes entry 10 + 9 = 19.
        return colorTables.WeatherColorTable[size_t(L.colors + L.classOf(v))];
    };
    // The colours follow from the file's values, steps and factors, the
    // time, the view and the colour tables alone: while those stay, the
    // bitmap filled last is painted without asking the field again.
    PictureKey key;
    key.Add(LoadCount());
    key.Add(timeShift);  // moves the steps under the time
    key.Add(intensityFactor);  // the wind's speeds
    key.Add(secondFactor);
    key.Add(L.layer);
    key.Add(L.gust);
    key.Add(time);
    key.Add(perKnot);
    for (double d : {view.Zoom, view.TransX, view.TransY})
        key.Add(d);
    for (int i : {view.ClientWidth, view.ClientHeight})
        key.Add(i);
    for (float f : {view.DpiX, view.DpiY})
        key.Add(f);
    const WeatherColorTables& t = colorTables;
    for (int i : {t.scaleInterval, t.scaleCount, t.perKnotCount})
        key.Add(i);
    key.Add(t.NoDataColor);
    key.Add(t.WeatherColorTable);
    for (const std::vector<uint32_t>* colours : {&t.scaleColors, &t.PerKnotColorTable}) {
        // The length goes in before the colours, so that a colour moving from one list to the
        // other changes what the key is made of.
        key.Add(colours->size());
        for (uint32_t c : *colours)
            key.Add(c);
    }
    gfx::Bitmap& bitmap = layerBitmaps[size_t(L.layer)];
    const ColorFieldBox box = GridScreenBox(view, steps[size_t(step)].grid);
    // An empty bitmap is filled again even when the key matches, so a fill that gave nothing is
    // tried anew at the next drawing.
    if (!bitmap || layerKeys_[size_t(L.layer)] != key.Value()) {
        bitmap.Reset();
        if (shared && !wind) {
            // The blocks' values at the two steps are kept: the next time
            // between them costs a weighing a block.
            PictureKey blocks;
            blocks.Add(LoadCount());
            blocks.Add(timeShift);
            blocks.Add(intensityFactor);
            blocks.Add(secondFactor);
            blocks.Add(L.field);
            blocks.Add(step);
            for (double d : {view.Zoom, view.TransX, view.TransY})
                blocks.Add(d);
            // Block numbers follow from the box, so its size and place belong in this key. The
            // time does not: leaving it out is what lets the kept values serve other times between
            // the same two steps.
            for (int i : {view.ClientWidth, view.ClientHeight, box.width, box.height})
                blocks.Add(i);
            for (float f : {view.DpiX, view.DpiY, box.left, box.top})
                blocks.Add(f);
            StepBlockValues& kept = stepBlocks_;
            const std::size_t count = ColorFieldBlocks(box);
            const bool known = kept.key == blocks.Value() && kept.known.size() == count;

            if (!known) {
                // Cleared before the arrays are overwritten and set again once a bitmap exists, so
                // that half-filled arrays are not taken for the blocks of a finished picture.
                kept.key = 0;
                kept.at.assign(count, 0);
                kept.next.assign(count, 0);
                kept.known.assign(count, 0);
            }
            const double span = stepTimes[size_t(step) + 1] - stepTimes[size_t(step)];
            // The share of the way to the next step: 2 hours into a 3-hour gap weigh 0.667. Two
            // steps at one time weigh 0 and give the first step's value.
            const double w = span > 0 ? (time - stepTimes[size_t(step)]) / span : 0.0;
            const bool whole = L.field == kFieldCloud || L.field == kFieldHumidity;
            bitmap = FillColorField(view, box, [&](float lon, float lat, std::size_t block) {
                // On the first fill for this key both steps are read into the block's own slots,
                // and the block counts as known when both answer. FieldAtStep ignores its flag
                // argument, so kWind does for every field.
                if (!known)
                    kept.known[block] = FieldAtStep(L.field, kWind, lon, lat, step, kept.at[block]) &&
                                        FieldAtStep(L.field, kWind, lon, lat, step + 1, kept.next[block]);
                if (!kept.known[block])
                    return colorTables.NoDataColor;
                // As FieldBetweenSteps weighs them.
                const double a = kept.at[block], b = kept.next[block];
                double v = a + (b - a) * w;
                // Truncated as in FieldBetweenSteps, so that a percentage gets the same class by
                // either route: cloud 40 and 55 half way give 47.5, then 47, class 4.
                if (whole)
                    v = std::trunc(v);
                return colorTables.WeatherColorTable[size_t(L.colors + L.classOf(v))];
            });
            kept.key = bitmap ? blocks.Value() : 0;
        } else {
            bitmap = FillColorField(view, box, sample);
        }
        layerKeys_[size_t(L.layer)] = key.Value();
    }
    DrawColorField(rc, view, box, bitmap);

    // The gradient has a switch of its own; the other layers follow the member pointer, and a null
    // one means no labels.
    const bool labels = wind ? view.ShowGradientValues : (L.values && view.*L.values);
    if (!labels)
        return;
    // Labels are not part of the cached bitmap and are drawn at each call that wants them. A point
    // without a value returns nullopt in place of a text.
    DrawValueLabels(rc, view, *this, step, [&](float lon, float lat) -> std::optional<std::string> {
        double v = 0;
        if (!at(lon, lat, v))
            return std::nullopt;
        return Format(L.format, L.integer, v);
    });
}

void WindGrib::DrawGradient(RenderContext& rc, const Viewport& view, double time, bool gust)
{
    // Mean wind and gust share kLayerWind and so one bitmap; the gust member goes into the picture
    // key and keeps one from being shown for the other. The field given here is not read for the
    // wind.
    ScalarLayer wind{kLayerWind, kWind, kFieldGust, nullptr, nullptr, "%.1f", false, 0, nullptr};
    wind.gust = gust;
    DrawScalar(rc, view, time, wind);
}

void WindGrib::DrawCloud(RenderContext& rc, const Viewport& view, double time) { DrawScalar(rc, view, time, kCloudLayer); }
void WindGrib::DrawCape(RenderContext& rc, const Viewport& view, double time) { DrawScalar(rc, view, time, kCapeLayer); }
void WindGrib::DrawHumidity(RenderContext& rc, const Viewport& view, double time)
{
    DrawScalar(rc, view, time, kHumidityLayer);
}
void WindGrib::DrawRain(RenderContext& rc, const Viewport& view, double time) { DrawScalar(rc, view, time, kRainLayer); }
void WindGrib::DrawTemperature(RenderContext& rc, const Viewport& view, double time)
{
    DrawScalar(rc, view, time, kTemperatureLayer);
}
void WindGrib::DrawPressure(RenderContext& rc, const Viewport& view, double time)
{
    DrawScalar(rc, view, time, kPressureLayer);
}
