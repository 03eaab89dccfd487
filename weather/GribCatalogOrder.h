#pragma once
// Orders of a catalogue and the tests of its label boxes, shared by the
// data libraries.
//
// A reordering is one permutation: order[i] is the old index of what stands
// at index i afterwards. Entries and the data objects (or sources) that
// belong to them move by the same permutation, so that data object i stays
// with entry i whatever the names.

#include "weather/GribEntry.h"

#include <cstddef>
#include <utility>
#include <vector>

using CatalogOrder = std::vector<size_t>;

// Comparators: negative when the first entry goes first.
// The later Ref_date first, then the smaller Dx (the finer grid).
int CompareByRefDateThenDx(const GribEntry& a, const GribEntry& b);
// The later Ref_date first.
int CompareGribEntryByDate(const GribEntry& a, const GribEntry& b);
// The later DateCreation first.
int CompareByFileDate(const GribEntry& a, const GribEntry& b);

// The permutation that sorts the entries by a comparator; entries that
// compare equal keep their order.
CatalogOrder SortOrder(const std::vector<GribEntry>& entries, int (*compare)(const GribEntry&, const GribEntry&));

// Moving entry n: code 0 to the top, 1 up one place, 2 down one place, 3 to
// the end. Empty when nothing moves (n outside, the first entry up, the
// last one down, another code).
CatalogOrder MoveOrder(size_t count, int n, int code);
// Where the entry at old index n stands after the permutation; -1 when n is
// not in it.
int PlaceAfterOrder(const CatalogOrder& order, int n);

template <class T>
void ApplyOrder(std::vector<T>& items, const CatalogOrder& order)
{
    std::vector<T> moved;
    moved.reserve(items.size());
    for (size_t from : order)
        moved.push_back(std::move(items[from]));
    items = std::move(moved);
}

// Index of the first entry whose first (LabelBox1) or second (LabelBox2)
// label box holds the point strictly; -1 when none does.
int HitTestEntryRect(const std::vector<GribEntry>& entries, int x, int y);
int HitTestEntryRect2(const std::vector<GribEntry>& entries, int x, int y);
