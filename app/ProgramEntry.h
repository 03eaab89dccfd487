#pragma once

// The program: the toolkit started, the start-up in its fixed order, the
// user-interface loop, the toolkit released. Returns the exit code: 0,
// also when the start-up ends early.
int RunCorvane(int argc, char** argv);

// The start-up from the configuration to the first display (the toolkit
// runs); false when it ended early (what it showed then is its own).
bool StartCorvane();

// Starts the NMEA input after the window is shown: the serial link when the
// last run ended cleanly and ConnectAtStart is on (CleanFinish = 0 is then
// written until the shut-down), and no network socket yet.
void StartInputs();

// The network NMEA socket watched on the loop: its events reach the main
// window as Socket messages. The socket's owner closes it.
bool WatchNmeaSocket(int fd);
void UnwatchNmeaSocket();
