#pragma once

// The modeless splash dialog shown during start-up: the splash picture and
// a line telling which data set is loading.
extern int SplashStep;  // 0: no text; 1 to 12: the loading stages

// The language line shown for a stage; -1 for none.
int SplashStepTextLine(int step);

// Creates the splash (no owner) and shows it.
void CreateSplashDialog();
// Sets SplashStep and repaints the splash at once (the loop does not run yet).
void UpdateSplashStep(int step);
void DestroySplashDialog();
bool SplashDialogShown();
