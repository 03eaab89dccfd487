#pragma once
// Geodetic datums and ellipsoids of the chart library, with the process-wide
// catalogue filled from the datum files on first use.
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Counted object: the creator holds the first reference.
class Resource {
public:
    Resource() : count_(1) {}
    virtual ~Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    void AddRef() { ++count_; }
    void Release()
    {
        if (count_ > 0 && --count_ == 0)
            delete this;
    }
    int RefCount() const { return count_; }

private:
    int count_;
};

class Ellipsoide : public Resource {
public:
    Ellipsoide(); // WGS84
    Ellipsoide(double a, double f);
    static Ellipsoide* FromLine(const char* line); // null when it does not parse
    bool ParseLine(const char* line);               // an ELLIPS.DAT line

    std::string name;
    bool hasName = false;
    int number = -1;
    double a, b, f, e2;

    void SetFlattening(double a, double f);
};

class Datum : public Resource {
public:
    Datum() = default;
    Datum(Ellipsoide* e, int dx, int dy, int dz, double latOffset, double lonOffset);
    Datum(const char* name, Ellipsoide* e, int dx, int dy, int dz, double latOffset, double lonOffset);
    Datum(Datum* base, double latOffset, double lonOffset); // the shifted copy
    ~Datum() override;
    static Datum* FromLine(const char* line);
    bool ParseLine(const char* line); // a DATUM.DAT line

    Ellipsoide* GetEllipsoid();
    void SetEllipsoid(Ellipsoide* e);
    const char* Name() const { return name_ ? name_->c_str() : ""; }
    const char* SecondName() const { return second_ ? second_->c_str() : ""; }
    bool HasName() const { return name_ != nullptr; }
    void SetName(const char* text);
    void SetSecondName(const char* text);

    int ellipsoidNumber = -1;
    int dx = 0, dy = 0, dz = 0;
    std::array<int, 4> further{};
    double latOffset = 0, lonOffset = 0;

private:
    Ellipsoide* ellipsoid_ = nullptr;
    std::string* name_ = nullptr;
    std::string* second_ = nullptr;
};

// Built-in WGS84 instances, standing in for a null datum or a missing ellipsoid.
Ellipsoide* TempEllipsoide();
Datum* TempDatum();
// The datum, or the built-in WGS84 one for null.
Datum* OrWgs84(Datum* d);

bool EllipsoidsEqual(const Ellipsoide* e1, const Ellipsoide* e2);
bool DatumsEqual(Datum* d1, Datum* d2);
bool DatumsEqualIgnoringOffsets(Datum* d1, Datum* d2);

Datum* DatumFromParams(double a, double invf, int dx, int dy, int dz, double latOffset, double lonOffset);
void DatumShift(double& lat, double& lon, Datum* from, Datum* to);
void DatumShift(float& lat, float& lon, Datum* from, Datum* to);

Datum* ShiftedDatum(Datum* base, double latOffset, double lonOffset);
Ellipsoide* AddCodedEllipsoid(const char* code, double a, double invf, const char* name);
Datum* FindDatumByCode(const char* code);
Ellipsoide* FindEllipsoidByNumber(const std::vector<Ellipsoide*>& list, int number);

// Catalogue.
struct DatumCatalogue {
    std::vector<Ellipsoide*> ellipsoids; // EllipsoideList
    std::vector<Datum*> datums;          // DatumList
    std::map<std::string, Ellipsoide*> ellipsoidCodes;
    std::map<std::string, Datum*> datumCodes;
    bool loaded = false;
};
DatumCatalogue& Catalogue();
void EnsureDatumFilesLoaded();
// Forget the catalogue (tests only; the library never empties it).
void ResetCatalogueForTests();

// Datum files.
void LoadDatumFiles();
void ReadDatumFile(std::FILE* f);
void ReadEllipsoidFile(std::FILE* f);
void ReadEllipsoidCodeFile(std::FILE* f);
void ReadThreeParamFile(std::FILE* f);
bool ParseEllipsoidCodeLine(const char* line);
bool ParseThreeParamLine(const char* line);
Datum* AddCodedDatum(const char* datumCode, const char* ellipsoidCode, int dx, int dy, int dz, const char* name);
