#pragma once

// Fills the services of the Boat category's options pages (BoatPages):
// polar and sails, the NMEA input, recording, logs, the simulated boat,
// AIS and the races' hooks. After InstallNmeaInput and InstallLiveBoat.
void InstallBoatPagesServices();
