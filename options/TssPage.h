#pragma once
#include <string>
#include <vector>

class wxWindow;

// Page 715 of the chart category: the traffic-separation files of the Tss
// folder, the selected ones drawn on the map and kept in Config/Tss.xml.
wxWindow* MakeTssPage(wxWindow* parent);

// TssFiles listed again from the Tss folder; the shown flags follow the
// names, so a new file comes in not shown.
void RelistTssFiles();
// The shown flags from the names chosen (each found by its name), then
// the list file written, the lines read again and the map redrawn.
void ApplyTssSelection(const std::vector<std::wstring>& chosen);
