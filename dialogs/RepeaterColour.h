#pragma once
#include <cstdint>

// The repeater dialog's colour picker: the distinct colours of the grid's
// cells (RepeaterGrid, its current rows and columns) offered as custom
// colours in numeric order, then the colour dialog on `colour` (0x00BBGGRR).
// True with the new colour when confirmed.
bool PickRepeaterColor(std::uint32_t& colour);
