/*
 * Keeps posted functions in one queue under a mutex. The waker runs with that mutex held, and it
 * is not recursive, so a waker must not call back into the queue.
 */
#include "platform/ui/PostToUi.h"

#include <deque>
#include <mutex>
#include <thread>

namespace ui {
namespace {

std::mutex queueMutex;
std::deque<std::function<void()>> queue;
std::function<void()> waker;
std::thread::id uiThread = std::this_thread::get_id();

} // namespace

void PostToUi(std::function<void()> fn)
{
    if (!fn)
        return;
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(fn));
    if (waker)
        waker();
}

int RunPostedTasks()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        // Taking the whole queue at once lets the functions run without the lock, so they can post
        // more themselves.
        batch.swap(queue);
    }
    int count = 0;
    for (auto& fn : batch) {
        fn();
        ++count;
    }
    return count;
}

int PendingPostedTasks()
{
    std::lock_guard lock(queueMutex);
    return int(queue.size());
}

void SetPostWaker(std::function<void()> w)
{
    std::lock_guard lock(queueMutex);
    waker = std::move(w);
}

void MarkUiThread() { uiThread = std::this_thread::get_id(); }

bool OnUiThread() { return std::this_thread::get_id() == uiThread; }

} // namespace ui
