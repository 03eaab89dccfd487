/*
 * Hands out the indices below count through one shared atomic counter, so a thread that gets cheap
 * items simply takes more of them. The calling thread works as worker 0 beside the threads it
 * starts, and these are joined before the call returns. The first exception caught is kept under a
 * mutex and rethrown on the caller's thread after the joins.
 */
#include "weather/ParallelFor.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The processors this thread may run on (a process bound to a few cores
// runs as many workers).
size_t UsableProcessors()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return size_t(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

}  // namespace

size_t ParallelWorkerLimit = 0;

size_t ParallelWorkerCount(size_t count)
{
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into 1.
    size_t usable = std::clamp<size_t>(UsableProcessors(), 1, 8);
    if (ParallelWorkerLimit > 0) usable = std::min(usable, ParallelWorkerLimit);
    return std::max<size_t>(1, std::min<size_t>(count, usable));
}

void ParallelFor(size_t count, const std::function<void(size_t index, size_t worker)>& fn)
{
    ParallelFor(count, ParallelWorkerCount(count), fn);
}

void ParallelFor(size_t count, size_t workers, const std::function<void(size_t index, size_t worker)>& fn)
{
    const size_t threads = std::clamp<size_t>(workers, 1, ParallelWorkerCount(count));
    if (threads <= 1) {
        // Here an exception ends the loop at once, while in the threaded path the remaining
        // indices still run.
        for (size_t k = 0; k < count; ++k)
            fn(k, 0);
        return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&](size_t worker) {
        for (size_t k; (k = next.fetch_add(1)) < count;) {
            // An exception that left a thread's function would end the process, so it must be
            // caught here.
            try {
                fn(k, worker);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    work(0);
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}
