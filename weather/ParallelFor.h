#pragma once
// Runs fn(index, worker) for every index below count on a few worker threads
// (at most 8, and no more than the processors the caller may run on) and
// returns when all are done; worker (below ParallelWorkerCount(count)) names
// the thread, so that each may keep its own scratch buffers. An
// exception thrown by one of them is thrown again here. Used inside a file
// load and for the block rows of a colour field: the threads live for one
// call.

#include <cstddef>
#include <functional>

// At most this many threads in any call when not 0 (a fuzz target decodes
// on its own thread without being bound to one processor).
extern size_t ParallelWorkerLimit;

size_t ParallelWorkerCount(size_t count);
void ParallelFor(size_t count, const std::function<void(size_t index, size_t worker)>& fn);
// The same on at most `workers` threads.
void ParallelFor(size_t count, size_t workers, const std::function<void(size_t index, size_t worker)>& fn);
