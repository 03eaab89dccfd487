#pragma once

class wxWindow;

// The pages of the forecasts category: 721 winds (the wind catalogue and
// the wind limits of the routing), 722 manual wind, 718 currents, 720
// waves (the wave catalogue and the wave limits) and 719 sea state.
wxWindow* MakeWindsPage(wxWindow* parent);
wxWindow* MakeManualWindPage(wxWindow* parent);
wxWindow* MakeCurrentsPage(wxWindow* parent);
wxWindow* MakeWavesPage(wxWindow* parent);
wxWindow* MakeSeaStatePage(wxWindow* parent);
