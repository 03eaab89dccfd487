#pragma once

class wxWindow;

// The boat display page (template 704): the boat, its vectors, trace and
// range circles, and the real dimensions and hull shape of the boat; every
// change goes to [BoatData] at once.
wxWindow* MakeBoatDisplayPage(wxWindow* parent);
