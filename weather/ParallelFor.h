#pragma once
// Runs fn(0) ... fn(count - 1) on a few worker threads and returns when all
// are done; an exception thrown by one of them is thrown again here. Used
// inside a file load only: the threads live for one call.

#include <cstddef>
#include <functional>

void ParallelFor(size_t count, const std::function<void(size_t)>& fn);
