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

// The input's copy of [Serial], [Wifi] and the handler's settings, taken
// again before a connection and after a change of the monitor options.
void RefreshNmeaInputSettings();
// The network input by [Wifi] UDP: the TCP client above or the UDP
// listener of [Wifi] Port (1 to 65535); the serial link is closed first.
// False with the input closed.
bool ConnectNmeaNetwork();
// Closes whichever network input is open (TCP client or UDP listener).
void CloseNmeaNetwork();
bool NmeaNetworkOpen();
// The serial input on [Serial] Port, BaudRate and Parity; the network
// input is closed first.
bool ConnectNmeaSerialInput();
