#pragma once

class wxWindow;

// The network NMEA page (template 709, "Wi-Fi"): the address and port of
// the NMEA source, TCP or UDP, the connection, recording and the monitor.
wxWindow* MakeNetworkNmeaPage(wxWindow* parent);
