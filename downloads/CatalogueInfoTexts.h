#pragma once
// The information text of a catalogue entry, shown as the options lists'
// info tip: the fields it holds, its run time in UTC, its zone's corners,
// its grid step and its number of points. UTF-8, lines ended by '\n'.

#include "weather/GribEntry.h"

#include <string>

enum class CatalogueKind { Wind, Wave, Current };

std::string FormatGribEntryInfo(const GribEntry& entry, CatalogueKind kind);

// Entry `index` of the wind, wave or current library; false, with the text
// emptied, for an index outside it.
bool FormatWindGribInfo(int index, std::string& out);
bool FormatWaveGribInfo(int index, std::string& out);
bool FormatCurrentFileInfo(int index, std::string& out);
