/*
 * Works out orders of a catalogue as permutations of indices, and finds the entry whose label box
 * holds a point. SortOrder and MoveOrder leave the entries as they are; the caller applies the
 * returned permutation to each list that must stay in step, and PlaceAfterOrder tells where a
 * remembered index has gone. An empty permutation from MoveOrder means no move and must not be
 * applied, as ApplyOrder would then empty the list.
 */
#include "weather/GribCatalogOrder.h"

#include <algorithm>
#include <numeric>

namespace {

// Reverses the usual comparison so that larger values sort first: Later(5, 3) is -1.
int Later(double a, double b) { return a > b ? -1 : a < b ? 1 : 0; }

// The member pointer picks the box, so one loop serves both; where boxes overlap, the lowest index
// wins.
int HitTest(const std::vector<GribEntry>& entries, int x, int y, GribLabelBox GribEntry::*box)
{
    const float fx = float(x), fy = float(y);
    for (size_t i = 0; i < entries.size(); ++i) {
        if ((entries[i].*box).StrictlyContains(fx, fy))
            return int(i);
    }
    return -1;
}

}  // namespace

int CompareByRefDateThenDx(const GribEntry& a, const GribEntry& b)
{
    if (const int c = Later(a.Ref_date.dayCount, b.Ref_date.dayCount))
        return c;
    return a.Dx < b.Dx ? -1 : a.Dx > b.Dx ? 1 : 0;
}

int CompareGribEntryByDate(const GribEntry& a, const GribEntry& b)
{
    return Later(a.Ref_date.dayCount, b.Ref_date.dayCount);
}

int CompareByFileDate(const GribEntry& a, const GribEntry& b) { return Later(a.DateCreation, b.DateCreation); }

CatalogOrder SortOrder(const std::vector<GribEntry>& entries, int (*compare)(const GribEntry&, const GribEntry&))
{
    CatalogOrder order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return compare(entries[a], entries[b]) < 0; });
    return order;
}

CatalogOrder MoveOrder(size_t count, int n, int code)
{
    if (n < 0 || size_t(n) >= count)
        return {};
    const size_t k = size_t(n);
    CatalogOrder order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    switch (code) {
    // With three entries and n = 2 this turns 0 1 2 into 2 0 1, the entries passed over keeping
    // their order. Code 3 mirrors it: n = 0 gives 1 2 0.
    case 0: std::rotate(order.begin(), order.begin() + k, order.begin() + k + 1); break;
    case 1:
        if (k == 0)
            return {};
        std::swap(order[k], order[k - 1]);
        break;
    case 2:
        if (k + 1 == count)
            return {};
        std::swap(order[k], order[k + 1]);
        break;
    case 3: std::rotate(order.begin() + k, order.begin() + k + 1, order.end()); break;
    default: return {};
    }
    return order;
}

int PlaceAfterOrder(const CatalogOrder& order, int n)
{
    // The position found is the new index: in the order 2 0 1, old index 0 now stands at 1.
    const auto at = std::find(order.begin(), order.end(), size_t(n));
    return at == order.end() || n < 0 ? -1 : int(at - order.begin());
}

int HitTestEntryRect(const std::vector<GribEntry>& entries, int x, int y)
{
    return HitTest(entries, x, y, &GribEntry::LabelBox1);
}

int HitTestEntryRect2(const std::vector<GribEntry>& entries, int x, int y)
{
    return HitTest(entries, x, y, &GribEntry::LabelBox2);
}
