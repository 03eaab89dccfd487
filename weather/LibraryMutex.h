#pragma once
// The lock of a data library: recursive, held by one thread at a time.
// Every query takes it, so it is lean: taking it free is one compare and
// exchange and giving it back a store (a pthread recursive mutex costs two
// calls and two locked instructions). A thread that finds it taken spins
// on the processor first (a query holds it for well under a microsecond,
// and giving up the processor on a busy machine costs a time slice), then
// yields, then sleeps in short naps: the holder may be loading a file.
//
//   std::lock_guard lock(TheWindLibrary.Mutex());

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

class LibraryMutex {
public:
    LibraryMutex() = default;
    LibraryMutex(const LibraryMutex&) = delete;
    LibraryMutex& operator=(const LibraryMutex&) = delete;

    void lock()
    {
        if (Owned())
            return void(++depth_);
        for (int tries = 0; !TakeFree(); ++tries) {
            if (tries < 2000)
                Relax();
            else if (tries < 2100)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    bool try_lock()
    {
        if (Owned())
            return ++depth_, true;
        return TakeFree();
    }
    void unlock()
    {
        if (--depth_ == 0)
            owner_.store(0, std::memory_order_release);
    }

private:
    // A value of its own for each running thread, never 0.
    static std::uintptr_t ThisThread()
    {
        static thread_local char mark;
        return reinterpret_cast<std::uintptr_t>(&mark);
    }
    // Only this thread stores its own mark, so a stale read is never it.
    bool Owned() const { return owner_.load(std::memory_order_relaxed) == ThisThread(); }
    static void Relax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }
    bool TakeFree()
    {
        // Read before the exchange: waiters do not take the line from the holder.
        if (owner_.load(std::memory_order_relaxed) != 0)
            return false;
        std::uintptr_t free = 0;
        if (!owner_.compare_exchange_strong(free, ThisThread(), std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        depth_ = 1;
        return true;
    }

    std::atomic<std::uintptr_t> owner_{0};
    int depth_ = 0;  // touched by the owner only
};
