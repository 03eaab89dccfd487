/*
 * Spreads the indices of one call over a small set of threads that sleep between calls. Run
 * publishes a Job under the mutex, wakes the threads and works on it as worker 0; each thread
 * draws the next index from a shared counter until none is left. Run returns once the count of
 * finished indices reaches the total, so the function it was given need only live as long as the
 * call.
 */
#include "core/DrawingWorkers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

thread_local bool OnWorker = false;

// One call's indices: a thread that wakes after the others have taken
// them all finds none left, and the caller does not wait for it.
struct Job {
    // Points at the caller's function, which may be gone once Run returns. A late thread draws an
    // index at or above count and so never follows it.
    const std::function<void(std::size_t, std::size_t)>* fn = nullptr;
    std::size_t count = 0;
    // next hands out indices and finished counts those completed, failed ones included; otherwise
    // Run would wait forever after an exception.
    std::atomic<std::size_t> next{0}, finished{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
};

class Workers {
public:
    Workers()
    {
        cpu_set_t set;
        const std::size_t usable = ::sched_getaffinity(0, sizeof set, &set) == 0 ? std::size_t(CPU_COUNT(&set))
                                                                                : std::thread::hardware_concurrency();
        // hardware_concurrency may report 0, so the lower bound keeps at least the calling thread.
        count_ = std::clamp<std::size_t>(usable, 1, 8);
    }
    ~Workers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    std::size_t Count() const { return count_; }

    void Run(std::size_t count, const std::function<void(std::size_t, std::size_t)>& fn)
    {
        std::unique_lock<std::mutex> call(calling_, std::try_to_lock);
        // In this serial loop an exception leaves at once and skips the remaining indices, whereas
        // the parallel path still runs them all.
        if (count <= 1 || count_ <= 1 || OnWorker || !call.owns_lock()) {
            for (std::size_t k = 0; k < count; ++k)
                fn(k, 0);
            return;
        }
        const auto job = std::make_shared<Job>();
        job->fn = &fn;
        job->count = count;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Threads start at the first parallel call, one fewer than count_ because the caller
            // is worker 0.
            if (threads_.empty())
                for (std::size_t w = 1; w < count_; ++w)
                    threads_.emplace_back([this, w] { Loop(w); });
            job_ = job;
            ++generation_;
        }
        wake_.notify_all();
        OnWorker = true;
        Work(*job, 0);
        OnWorker = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [&] { return job->finished.load() == count; });
            job_.reset();
        }
        // Only the first failure caught is kept. It can be read without its mutex, since every
        // index has finished.
        if (job->failure)
            std::rethrow_exception(job->failure);
    }

private:
    void Work(Job& job, std::size_t worker)
    {
        for (std::size_t k; (k = job.next.fetch_add(1)) < job.count;) {
            try {
                (*job.fn)(k, worker);
            } catch (...) {
                std::lock_guard<std::mutex> lock(job.failureMutex);
                if (!job.failure)
                    job.failure = std::current_exception();
            }
            if (job.finished.fetch_add(1) + 1 == job.count) {
                // Taking the mutex keeps this notice from falling between Run's check of finished
                // and its going to sleep, where it would be lost.
                std::lock_guard<std::mutex> lock(mutex_);
                done_.notify_all();
            }
        }
    }

    void Loop(std::size_t worker)
    {
        OnWorker = true;
        std::size_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            // The copy keeps the Job alive after Run has dropped it. It is null when this thread
            // wakes after that call has already ended.
            const std::shared_ptr<Job> job = job_;
            lock.unlock();
            if (job)
                Work(*job, worker);
            lock.lock();
        }
    }

    std::size_t count_ = 1;
    std::mutex calling_, mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    std::shared_ptr<Job> job_;
    std::size_t generation_ = 0;
    bool stop_ = false;
};

Workers& Pool()
{
    static Workers workers;
    return workers;
}

} // namespace

std::size_t DrawingWorkerCount() { return Pool().Count(); }

void RunOnDrawingWorkers(std::size_t count, const std::function<void(std::size_t, std::size_t)>& fn)
{
    Pool().Run(count, fn);
}
