#pragma once
#include <cstdint>

class LiveBoat;

// The program's own boat: the live tick and the simulated boat over the
// NMEA input's sample and trace.
LiveBoat& MainLiveBoat();

// Fills the live tick's and the simulation's hooks and the map's own-boat
// sources; after InstallNmeaInput.
void InstallLiveBoat();

// The simulation command of the NMEA options page: the start state, the
// boat buttons, timer 48. The seed is the time unless given.
void StartBoatSimulation();
void StartBoatSimulation(std::uint32_t seed);
