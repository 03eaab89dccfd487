#pragma once

class wxWindow;

// The boat, polar and sails page (template 702): the polar and the set of
// sails from their folders, the boat configuration (Boat1.ini to
// Boat4.ini) with its performance, engine and tack values, and the
// hand-overs to the polar editor and the sail-set view.
wxWindow* MakeBoatPage(wxWindow* parent);
