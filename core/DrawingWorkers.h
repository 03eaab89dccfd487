#pragma once
// Threads kept for the drawing passes of a frame, which run many short
// parallel steps: starting threads for each would cost more than the step.

#include <cstddef>
#include <functional>

// The threads a call runs on, the caller's among them (at most 8, and no
// more than the processors the process may run on).
std::size_t DrawingWorkerCount();

// Runs fn(index, worker) for every index below count and returns when all
// are done; worker (below DrawingWorkerCount()) names the thread, so that
// each may keep its own scratch. A call made on a worker, or while another
// thread's call runs, runs on the calling thread alone. An exception thrown
// by fn is thrown again here.
void RunOnDrawingWorkers(std::size_t count, const std::function<void(std::size_t index, std::size_t worker)>& fn);
