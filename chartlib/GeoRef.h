/*
 * Declares a common reference interface over two models that share origins, steps, reference
 * points and a counted datum. Callers fit a model to two points, then convert through the virtual
 * methods, which apply CorrectPixel on the pixel side. Translate and Rescale adjust an existing
 * fit without needing the points again. The degree-based fields live in the base class, so either
 * kind can be built from the other.
 */
#pragma once
// Georeference of a chart: pixel <-> longitude/latitude in degrees, plate
// carrée (BasicGeoRef) or Mercator (MercatorGeoRef), with the corrections
// built from the chart's reference points. Pixel y points up (y = -row).
#include "chartlib/Datum.h"
#include "chartlib/ProjectiveMapping.h"

#include <vector>

// Longitude comes before latitude here, while ScalePtRef has them the other way round, which
// matters for brace initialisation.
struct GeoRefPoint {
    double lon, lat, x, y;
};

struct ScalePtRef {
    double x, y, lat, lon, rx, ry;
};

enum class CorrectionDirection { ModelToPixel, PixelToModel };

struct GeorefSettings {
    int multipoint = 1;
    int projective = 1;
    int third = 1;
    int fourth = 1;
};
// Read once from the setting georef_multipoints_use.
const GeorefSettings& GetGeorefSettings();
// Reads the setting at once but does not mark it as loaded, so the first GetGeorefSettings
// afterwards reads it again.
void LoadGeorefSettings();
// Forces the next construction to read the setting again (tests only).
void ResetGeorefSettingsForTests();

// Process-wide switch: off while the corrections are being built.
extern bool CorrectionEnabled;

class BasicGeoRef;
class MercatorGeoRef;

// Holds one reference on its datum for its whole life, or none when the datum is null, in which
// case GetEllipsoid falls back to TempEllipsoide.
class GeoRef {
public:
    explicit GeoRef(Datum* datum);
    GeoRef(const GeoRef& other);
    GeoRef& operator=(const GeoRef&) = delete;
    virtual ~GeoRef();

    virtual BasicGeoRef* AsBasic() { return nullptr; }
    virtual MercatorGeoRef* AsMercator() { return nullptr; }
    // Returns a new heap object that the caller must delete; it takes its own reference on the
    // datum.
    virtual GeoRef* Clone() const = 0;
    // False when the fit leaves non-finite steps (points sharing x or y).
    virtual bool FitTwoPoints(GeoRefPoint& p1, GeoRefPoint& p2);
    virtual void Translate(double dx, double dy);
    virtual void Rescale(double fx, double fy, double px, double py);
    virtual int IsMercator() const = 0;
    virtual void SetDatum(Datum* datum);
    // Called after a fit, shift or rescale, so a subclass can refresh what it derives from the
    // fields.
    virtual void OnChanged() {}
    // False when the result is not finite.
    virtual bool PixelToGeo(double x, double y, double& lon, double& lat, bool wrap) const = 0;
    virtual bool GeoToPixel(double lon, double lat, double& x, double& y, bool wrap) const = 0;

    void SetRefPoints(const std::vector<GeoRefPoint>* list, double width, double height);
    void CorrectPixel(double& x, double& y, CorrectionDirection direction) const;
    int ComputeProjectiveCorrection(GeoRefPoint* slots[4], int mask);

    Datum* GetDatum() const { return datum_; }
    Ellipsoide* GetEllipsoid() const;
    const std::vector<GeoRefPoint>& Points() const { return points_; }
    const std::vector<ScalePtRef>& Residuals() const { return residuals_; }
    bool HasProjective() const { return projective_; }
    const Matrix3& PixelFromModel() const { return pixelFromModel_; }
    double Width() const { return width_; }
    double Height() const { return height_; }

    // lat0 and lon0 are the position of pixel 0,0, and the steps are degrees per pixel. A Mercator
    // reference keeps these too, as a linear counterpart to its projected fields.
    double lat0 = 0, lon0 = 0, latStep = 10, lonStep = 10;
    // Pixels of the two points last fitted. The defaults are 100 apart on both axes, so a Mercator
    // fit sampled at them has a non-zero pixel span to divide by.
    double ref1x = 0, ref1y = 0, ref2x = 100, ref2y = 100;

protected:
    std::vector<GeoRefPoint> points_;
    std::vector<ScalePtRef> residuals_;
    double width_ = 0, height_ = 0;
    bool projective_ = false;
    Matrix3 modelFromPixel_, pixelFromModel_;
    Datum* datum_ = nullptr;
};

class BasicGeoRef : public GeoRef {
public:
    explicit BasicGeoRef(Datum* datum = nullptr) : GeoRef(datum) {}
    // Copies the degree-based fields as they are, so a Mercator source becomes a linear model
    // without a new fit.
    BasicGeoRef(const GeoRef& other) : GeoRef(other) {}
    BasicGeoRef* AsBasic() override { return this; }
    GeoRef* Clone() const override { return new BasicGeoRef(*this); }
    int IsMercator() const override { return 0; }
    bool PixelToGeo(double x, double y, double& lon, double& lat, bool wrap) const override;
    bool GeoToPixel(double lon, double lat, double& x, double& y, bool wrap) const override;
};

// Converts through E0, N0, eStep and nStep, so code that edits the inherited origins and steps
// directly does not change its results.
class MercatorGeoRef : public GeoRef {
public:
    explicit MercatorGeoRef(Datum* datum = nullptr);
    MercatorGeoRef(const GeoRef& other);
    // The Mercator fields are not copied but fitted again from the source, sampled at its two
    // reference pixels.
    MercatorGeoRef(const MercatorGeoRef& other) : MercatorGeoRef(static_cast<const GeoRef&>(other)) {}
    MercatorGeoRef* AsMercator() override { return this; }
    GeoRef* Clone() const override { return new MercatorGeoRef(*this); }
    int IsMercator() const override { return 1; }
    bool FitTwoPoints(GeoRefPoint& p1, GeoRefPoint& p2) override;
    void Translate(double dx, double dy) override;
    void Rescale(double fx, double fy, double px, double py) override;
    void SetDatum(Datum* datum) override;
    bool PixelToGeo(double x, double y, double& lon, double& lat, bool wrap) const override;
    bool GeoToPixel(double lon, double lat, double& x, double& y, bool wrap) const override;
    void InitFromGeoRef(const GeoRef& source);

    // Easting and northing of pixel 0,0 and their change per pixel, in the units of the
    // ellipsoid's axes.
    double E0 = 0, N0 = 0, eStep = 0, nStep = 0;

private:
    void FitMercator(const GeoRefPoint& p1, const GeoRefPoint& p2);
};

// Mercator on a sphere-like ellipsoid: easting on a, northing on b, no
// eccentricity term.
void MercatorProject(const Ellipsoide& e, double lat, double lon, double& n, double& east);
// Takes northing before easting and returns latitude before longitude, the reverse of the order
// PixelToGeo uses.
void MercatorUnproject(const Ellipsoide& e, double n, double east, double& lat, double& lon);

// The angle is in degrees and is computed on a sphere, so the ellipsoid plays no part.
double CentralAngle(const GeoRefPoint& p1, const GeoRefPoint& p2);
// The course is in degrees, 0 for north and positive towards the east, within -180 to 180.
double RhumbCourse(double lon1, double lat1, double lon2, double lat2);
void SynthesizeSecondPoint(GeoRefPoint& p1, GeoRefPoint& p2);

int SelectCorners(std::vector<GeoRefPoint>* list, GeoRefPoint* slots[4]);
int ValidateCorners(GeoRefPoint* const slots[4], int mask);
bool CornersInLine(GeoRefPoint* const slots[4], int i, int j, int k);
void InterpolateResidual(const std::vector<ScalePtRef>& list, double& x, double& y, bool subtract);
