#pragma once
// One S-57 cell opened through GDAL's S-57 driver: its data set header, its
// features in file order and its primitives (isolated nodes, connected nodes,
// edges) read once into tables by record id.
#include "vector/S57ReaderGuard.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The DSID record of one ISO 8211 file of a cell (base cell or update).
struct S57DatasetHeader {
    bool hasRecord = false;
    std::string edition;    // DSID EDTN, empty when absent
    std::string issueDate;  // DSID ISDT, empty when absent
    int nogr = 0;           // DSSI NOGR
    int nationalLevel = 0;  // DSSI NALL
    int compilationScale = 0;  // DSPM CSCL, 0 when absent
};

// The cell opened by GDAL's S-57 driver with the options every read of ours
// uses; null when GDAL cannot open it or no catalogue was loaded.
GDALDataset* OpenS57Dataset(const std::filesystem::path& file, bool applyUpdates, bool primitives);

// Reads the header of one file, its updates not applied, with the reader in
// a child process. False when the file is not an S-57 file (reported
// quietly), no catalogue was loaded or the reader died on it; `outcome`
// (when given) tells which.
bool ReadS57DatasetHeader(const std::filesystem::path& file, S57DatasetHeader& header,
                          S57ReadOutcome* outcome = nullptr);
// The headers of several files read in one child, in their order; none
// for a file that is not an S-57 file, and none at all when the reader died.
std::vector<std::optional<S57DatasetHeader>> ReadS57DatasetHeaders(const std::vector<std::filesystem::path>& files,
                                                                   S57ReadOutcome* outcome = nullptr);

struct S57Edge {
    int32_t rcid = 0;
    int32_t startNode = 0, endNode = 0;  // NAME_RCID_0, NAME_RCID_1
    std::vector<double> lonLat;          // (longitude, latitude) pairs
    bool isLine = false;                 // a line-string geometry was read
};

class S57CellSource {
public:
    // Opens the cell with its updates applied (the update files beside it).
    // With `primitives` the node and edge tables are read too. False when the
    // catalogue is missing or the file is not an S-57 cell.
    bool Open(const std::filesystem::path& cell, bool primitives);

    GDALDataset* Dataset() const { return dataset_.get(); }
    // Every feature of an object class, in file order (GDAL hands them out
    // class by class, numbered in file order).
    std::vector<std::unique_ptr<OGRFeature>> FeaturesInFileOrder() const;
    const S57DatasetHeader& Header() const { return header_; }
    // Union of the extents of all object-class layers; false when none has one.
    bool FeatureExtent(OGREnvelope& extent) const;

    std::vector<S57Edge> edges;  // in file order
    // Connected nodes: record id to (longitude, latitude), and the ids in file order.
    std::unordered_map<int32_t, std::pair<double, double>> connected_nodes;
    std::vector<int32_t> connected_node_order;
    // QUAPOS of each isolated node that has one.
    std::unordered_map<int32_t, int> isolated_node_quality;

private:
    struct DatasetCloser {
        void operator()(GDALDataset* ds) const { GDALClose(ds); }
    };
    std::unique_ptr<GDALDataset, DatasetCloser> dataset_;
    S57DatasetHeader header_;
    void ReadPrimitives();
};

// The layers GDAL makes for the header and the primitives, not object classes.
bool IsS57PrimitiveLayer(const char* name);
