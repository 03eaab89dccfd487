#pragma once

class wxWindow;

// The network NMEA page (template 709, "Wi-Fi"): the address and port of
// the NMEA source, TCP or UDP, the connection, recording and the monitor.
wxWindow* MakeNetworkNmeaPage(wxWindow* parent);

// The page's Connect button after the network input opened or closed on
// its own (the server ended the connection): the state the input is in.
void ShowNetworkInputState();
