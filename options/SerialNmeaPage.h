#pragma once

class wxWindow;

// The serial NMEA page (template 708): the port, baud rate and parity, the
// connection, recording and the monitor of the received sentences.
wxWindow* MakeSerialNmeaPage(wxWindow* parent);
