#pragma once
#include <atomic>

// The play button of the time bar: a worker thread that steps through the
// routing track, one point every 1000 / MovieIncrement ms, or without a
// track through the active wind file's time, MovieIncrement minutes a
// step up to its last time; each step shown through RefreshDisplay on the
// user-interface thread.

// Index of the track point at the displayed time.
extern std::atomic<int> SelectedTrackPoint;

// Starts the playback (PlaybackWorker); false while one runs.
bool StartPlayback();
// The second press: the run flag cleared, the thread joined.
void StopPlayback();
