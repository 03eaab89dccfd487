#pragma once

struct NmeaLive;
class NmeaInputs;

// The program's NMEA input: the live records and the serial link (its
// blocks come through PostToUi). The network input is the shell's socket
// watched on the UI loop: its blocks reach the handler through Hooks.
NmeaLive& MainNmeaLive();
NmeaInputs& MainNmeaInputs();

// Fills the NMEA hooks of the shell; the start of the inputs then uses
// the CleanFinish value the program started with.
void InstallNmeaInput(bool cleanFinishAtStart);

// The TCP client of [Wifi] IP0..IP3 and Port, watched on the UI loop. False
// when the address is not valid or the socket cannot be made; a refused
// connection is reported later as the socket's close.
bool ConnectNmeaTcpOnUiLoop();
