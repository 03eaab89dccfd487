#pragma once
#include <functional>

// Work handed to the user-interface thread. Worker threads (serial input,
// downloads, playback, animation) never touch windows or shared drawing
// state themselves: they post a function, and the user-interface loop runs
// it soon, in the order posted. Safe from any thread.
namespace ui {

void PostToUi(std::function<void()> fn);

// Runs, on the calling thread, every function posted so far, in order;
// functions they post wait for the next run. Returns the number run. The
// loop calls it when woken; tests call it directly.
int RunPostedTasks();

// Functions waiting to run.
int PendingPostedTasks();

// The loop's wake-up, called from the posting thread after each post (under
// the queue's lock, so clearing it is safe against a post in progress).
// Empty: posted functions wait for RunPostedTasks.
void SetPostWaker(std::function<void()> waker);

// The user-interface thread is the one that called MarkUiThread (the
// program entry does, first thing).
void MarkUiThread();
bool OnUiThread();

} // namespace ui
