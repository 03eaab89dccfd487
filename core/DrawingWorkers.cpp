#include "core/DrawingWorkers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

thread_local bool OnWorker = false;

class Workers {
public:
    Workers()
    {
        cpu_set_t set;
        const std::size_t usable = ::sched_getaffinity(0, sizeof set, &set) == 0 ? std::size_t(CPU_COUNT(&set))
                                                                                : std::thread::hardware_concurrency();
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
        if (count <= 1 || count_ <= 1 || OnWorker || !call.owns_lock()) {
            for (std::size_t k = 0; k < count; ++k)
                fn(k, 0);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (threads_.empty())
                for (std::size_t w = 1; w < count_; ++w)
                    threads_.emplace_back([this, w] { Loop(w); });
            job_ = &fn;
            jobCount_ = count;
            next_ = 0;
            failure_ = nullptr;
            running_ = threads_.size();
            ++generation_;
        }
        wake_.notify_all();
        OnWorker = true;
        Work(0);
        OnWorker = false;
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
        job_ = nullptr;
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    void Work(std::size_t worker)
    {
        for (std::size_t k; (k = next_.fetch_add(1)) < jobCount_;) {
            try {
                (*job_)(k, worker);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureMutex_);
                if (!failure_)
                    failure_ = std::current_exception();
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
            lock.unlock();
            Work(worker);
            lock.lock();
            if (--running_ == 0)
                done_.notify_one();
        }
    }

    std::size_t count_ = 1;
    std::mutex calling_, mutex_, failureMutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(std::size_t, std::size_t)>* job_ = nullptr;
    std::size_t jobCount_ = 0, running_ = 0, generation_ = 0;
    std::atomic<std::size_t> next_{0};
    std::exception_ptr failure_;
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
