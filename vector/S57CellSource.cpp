/*
 * Opens S-57 files through GDAL with one set of options and turns them into headers, primitive
 * tables or feature lists. Header reads go through the guarded reader: the files are opened there
 * one after another, written to a reply as bytes, and rebuilt by the caller in the same order.
 * S57CellSource instead keeps its dataset open in the process that calls it, and its features,
 * extent and tables are there only after Open has succeeded. Its loops call S57ReaderProgress for
 * each record they read.
 */
#include "vector/S57CellSource.h"

#include "vector/S57ClassRegistrar.h"
#include "vector/S57ReaderGuard.h"

#include <cpl_error.h>

#include <algorithm>
#include <cstring>

namespace {

// LIST_AS_STRING: a list attribute reads "1,3", not "(2:1,3)"; RECODE_BY_DSSI:
// national texts arrive as UTF-8 whatever their lexical level.
constexpr const char* ReaderOptions[] = {"RETURN_PRIMITIVES=ON", "RETURN_LINKAGES=ON", "LNAM_REFS=ON",
                                         "LIST_AS_STRING=ON", "RECODE_BY_DSSI=YES", nullptr};

}  // namespace

// The caller owns the returned dataset and must give it to GDALClose. Null stands for a missing
// catalogue, a file the driver refuses, or a result with anonymous layers.
GDALDataset* OpenS57Dataset(const std::filesystem::path& file, bool applyUpdates, bool primitives)
{
    if (!S57ClassRegistrarLoaded()) return nullptr;
    std::vector<const char*> options = {applyUpdates ? "UPDATES=APPLY" : "UPDATES=IGNORE"};
    // Seventeen is the length of "RETURN_PRIMITIVES". Without `primitives` that one option is left
    // out, which spares GDAL from building the node and edge layers.
    for (const char* const* o = ReaderOptions; *o; ++o)
        if (primitives || std::strncmp(*o, "RETURN_PRIMITIVES", 17) != 0) options.push_back(*o);
    options.push_back(nullptr);
    // Naming the driver keeps GDAL from trying its other formats on the file.
    const char* drivers[] = {"S57", nullptr};
    auto* ds = GDALDataset::FromHandle(
        GDALOpenEx(file.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, options.data(), nullptr));
    if (!ds) return nullptr;
    // Without its catalogue GDAL falls back to anonymous geometry layers.
    for (const char* anonymous : {"Point", "Line", "Area"})
        if (ds->GetLayerByName(anonymous)) {
            GDALClose(ds);
            return nullptr;
        }
    return ds;
}

namespace {

// GetFieldIndex gives -1 for a field the layer lacks; that and an unset field both read as an
// empty text.
std::string FieldText(OGRFeature& f, const char* name)
{
    const int i = f.GetFieldIndex(name);
    return i >= 0 && f.IsFieldSetAndNotNull(i) ? f.GetFieldAsString(i) : "";
}

// Zero stands for an absent field as well as a stored zero, so callers that need a real value
// replace it themselves.
int FieldInteger(OGRFeature& f, const char* name)
{
    const int i = f.GetFieldIndex(name);
    return i >= 0 && f.IsFieldSetAndNotNull(i) ? f.GetFieldAsInteger(i) : 0;
}

// A dataset without a DSID record still counts as read: the result is true, and hasRecord stays
// false with the defaults in place. Only the first record is used.
bool ReadHeader(GDALDataset& ds, S57DatasetHeader& header)
{
    header = S57DatasetHeader{};
    OGRLayer* dsid = ds.GetLayerByName("DSID");
    if (!dsid) return true;
    dsid->ResetReading();
    std::unique_ptr<OGRFeature> f(dsid->GetNextFeature());
    if (!f) return true;
    header.hasRecord = true;
    header.edition = FieldText(*f, "DSID_EDTN");
    header.issueDate = FieldText(*f, "DSID_ISDT");
    header.nogr = FieldInteger(*f, "DSSI_NOGR");
    header.nationalLevel = FieldInteger(*f, "DSSI_NALL");
    header.compilationScale = FieldInteger(*f, "DSPM_CSCL");
    return true;
}

}  // namespace

// The comparison is exact, including case. FeaturesInFileOrder and FeatureExtent use it to pass
// over layers that hold no object class.
bool IsS57PrimitiveLayer(const char* name)
{
    for (const char* layer : {"DSID", "IsolatedNode", "ConnectedNode", "Edge", "Face"})
        if (std::strcmp(name, layer) == 0) return true;
    return false;
}

namespace {

bool ReadHeaderHere(const std::filesystem::path& file, S57DatasetHeader& header)
{
    try {
        // Declared before `ds`, so it is destroyed after it and still covers reports made while
        // the dataset closes. The smart pointer closes the dataset even when a fatal error leaves
        // this block as an exception.
        S57ErrorHandlerScope quiet;
        std::unique_ptr<GDALDataset, void (*)(GDALDataset*)> ds(OpenS57Dataset(file, false, false),
                                                                [](GDALDataset* d) { GDALClose(d); });
        return ds && ReadHeader(*ds, header);
    } catch (const S57ReaderFatalError&) {
        return false;
    }
}

}  // namespace

// The result has one entry per file in every case, so callers may index it alongside `files`. One
// unreadable file leaves only its own entry empty, while a failed reader leaves them all empty.
std::vector<std::optional<S57DatasetHeader>> ReadS57DatasetHeaders(const std::vector<std::filesystem::path>& files,
                                                                   S57ReadOutcome* outcome)
{
    std::vector<std::optional<S57DatasetHeader>> headers(files.size());
    if (files.empty()) {
        if (outcome) *outcome = S57ReadOutcome::Read;
        return headers;
    }
    const S57GuardedRead read = RunS57Reader([&](std::string& reply) {
        S57ReplyWriter out(reply);
        for (const std::filesystem::path& file : files) {
            S57DatasetHeader h;
            const bool ok = ReadHeaderHere(file, h);
            // A flag byte goes ahead of each file's fields, and a failed file writes nothing else.
            // With the second of three files failing, the reply is 1 and fields, 0, 1 and fields;
            // the loop below must take them in exactly this order.
            out.Put(std::uint8_t(ok));
            if (!ok) continue;
            out.Put(std::uint8_t(h.hasRecord));
            out.PutText(h.edition);
            out.PutText(h.issueDate);
            out.Put(std::int32_t(h.nogr));
            out.Put(std::int32_t(h.nationalLevel));
            out.Put(std::int32_t(h.compilationScale));
        }
        return true;
    });
    if (outcome) *outcome = read.outcome;
    if (read.outcome != S57ReadOutcome::Read) return headers;
    S57ReplyReader in(read.reply);
    for (std::optional<S57DatasetHeader>& header : headers) {
        if (in.Get<std::uint8_t>() == 0) continue;
        S57DatasetHeader h;
        h.hasRecord = in.Get<std::uint8_t>() != 0;
        h.edition = in.GetText();
        h.issueDate = in.GetText();
        h.nogr = in.Get<std::int32_t>();
        h.nationalLevel = in.Get<std::int32_t>();
        h.compilationScale = in.Get<std::int32_t>();
        header = std::move(h);
    }
    // A reply that doesn't end where expected may have shifted any of the fields, so all headers
    // are discarded, not just the last.
    if (in.AtEnd()) return headers;
    if (outcome) *outcome = S57ReadOutcome::Failed;
    return std::vector<std::optional<S57DatasetHeader>>(files.size());
}

// front() is valid because the result has one entry for the one file. On failure the header is
// reset, so no values from an earlier read remain in it.
bool ReadS57DatasetHeader(const std::filesystem::path& file, S57DatasetHeader& header, S57ReadOutcome* outcome)
{
    std::optional<S57DatasetHeader> read = ReadS57DatasetHeaders({file}, outcome).front();
    header = read ? std::move(*read) : S57DatasetHeader{};
    return read.has_value();
}

// The tables are cleared before the check, so a failed Open doesn't leave the nodes and edges of
// the previous cell behind.
bool S57CellSource::Open(const std::filesystem::path& cell, bool primitives)
{
    dataset_.reset(OpenS57Dataset(cell, true, primitives));
    edges.clear();
    connected_nodes.clear();
    connected_node_order.clear();
    isolated_node_quality.clear();
    if (!dataset_) return false;
    S57ReaderProgress();
    ReadHeader(*dataset_, header_);
    if (primitives) ReadPrimitives();
    return true;
}

// Fills the tables from the three primitive layers; a layer the cell lacks leaves its table empty.
void S57CellSource::ReadPrimitives()
{
    if (OGRLayer* layer = dataset_->GetLayerByName("IsolatedNode")) {
        layer->ResetReading();
        while (std::unique_ptr<OGRFeature> f{layer->GetNextFeature()}) {
            S57ReaderProgress();
            const int q = f->GetFieldIndex("QUAPOS");
            if (q >= 0 && f->IsFieldSetAndNotNull(q))
                isolated_node_quality[FieldInteger(*f, "RCID")] = f->GetFieldAsInteger(q);
        }
    }
    if (OGRLayer* layer = dataset_->GetLayerByName("ConnectedNode")) {
        layer->ResetReading();
        while (std::unique_ptr<OGRFeature> f{layer->GetNextFeature()}) {
            S57ReaderProgress();
            const OGRGeometry* g = f->GetGeometryRef();
            if (!g || wkbFlatten(g->getGeometryType()) != wkbPoint) continue;
            const auto* p = g->toPoint();
            const int32_t rcid = FieldInteger(*f, "RCID");
            // When a record id occurs twice the first position wins, and the id enters the order
            // list only once. Both containers thus hold the same ids.
            if (connected_nodes.emplace(rcid, std::make_pair(p->getX(), p->getY())).second)
                connected_node_order.push_back(rcid);
        }
    }
    if (OGRLayer* layer = dataset_->GetLayerByName("Edge")) {
        layer->ResetReading();
        while (std::unique_ptr<OGRFeature> f{layer->GetNextFeature()}) {
            S57ReaderProgress();
            S57Edge edge;
            edge.rcid = FieldInteger(*f, "RCID");
            edge.startNode = FieldInteger(*f, "NAME_RCID_0");
            edge.endNode = FieldInteger(*f, "NAME_RCID_1");
            const OGRGeometry* g = f->GetGeometryRef();
            if (g && wkbFlatten(g->getGeometryType()) == wkbLineString) {
                // An edge without a line geometry is still stored, with isLine false and no
                // points, so its record id and end nodes remain available.
                edge.isLine = true;
                const auto* line = g->toLineString();
                for (int i = 0; i < line->getNumPoints(); ++i) {
                    // Point i lies at lonLat[2*i] and lonLat[2*i+1].
                    edge.lonLat.push_back(line->getX(i));
                    edge.lonLat.push_back(line->getY(i));
                }
            }
            edges.push_back(std::move(edge));
        }
    }
}

// GDAL hands out features layer by layer, so they are gathered first and then sorted by feature
// id: ids 1 and 4 from one layer and 2 from another come out as 1, 2, 4. The method is const but
// moves the reading position of the layers, so it must not run inside another loop over them.
std::vector<std::unique_ptr<OGRFeature>> S57CellSource::FeaturesInFileOrder() const
{
    std::vector<std::unique_ptr<OGRFeature>> features;
    if (!dataset_) return features;
    for (OGRLayer* layer : dataset_->GetLayers()) {
        if (IsS57PrimitiveLayer(layer->GetName())) continue;
        layer->ResetReading();
        while (OGRFeature* f = layer->GetNextFeature()) {
            S57ReaderProgress();
            features.emplace_back(f);
        }
    }
    std::stable_sort(features.begin(), features.end(),
                     [](const auto& a, const auto& b) { return a->GetFID() < b->GetFID(); });
    return features;
}

// Leaves `extent` untouched when it returns false.
bool S57CellSource::FeatureExtent(OGREnvelope& extent) const
{
    bool found = false;
    if (!dataset_) return false;
    for (OGRLayer* layer : dataset_->GetLayers()) {
        if (IsS57PrimitiveLayer(layer->GetName())) continue;
        OGREnvelope e;
        // TRUE lets GDAL scan the features when it has no extent at hand. Layers without any
        // geometry report an error and are passed over.
        if (layer->GetExtent(&e, TRUE) != OGRERR_NONE) continue;
        // The first extent is assigned, not merged, so whatever the caller's variable held before
        // doesn't widen the result.
        if (found)
            extent.Merge(e);
        else
            extent = e;
        found = true;
    }
    return found;
}
