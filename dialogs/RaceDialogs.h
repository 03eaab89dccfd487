#pragma once
// The race files the user picks: the DCC and IDS files of the race and a
// cl10 course file to turn into a barrier.

// Open boxes in the Races folder; the chosen file's path and title go to
// RaceDccPath / RaceIdsPath and Race/DccFile / Race/IdsFile. False on
// cancel, nothing changed.
bool ChooseRaceDccFile();
bool ChooseRaceIdsFile();

// The ids of the IDS file at RaceIdsPath (see LoadRaceIdsText); "No racers
// from DCC file" while no boat is known.
void LoadRaceIdsFile();

// A cl10 file picked in the Download folder becomes the selected barrier,
// saved in the Barriers folder. False on cancel or failure (said in a box).
bool ImportRaceBarriers();
