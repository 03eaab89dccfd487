/*
 * Holds reports in one locked first-in, first-out queue that several threads may fill while
 * another drains it.
 */
#include "chartlib/NamedMessageQueue.h"

#include <deque>
#include <mutex>

namespace {

std::recursive_mutex QueueLock;
std::deque<NamedMessageEntry> NamedMessageQueue;

} // namespace

void QueueNamedMessage(NamedMessageEntry entry)
{
    std::lock_guard<std::recursive_mutex> lock(QueueLock);
    NamedMessageQueue.push_back(std::move(entry));
}

int DrainNamedMessageQueue(int limit, const std::function<void(const NamedMessageEntry&)>& show)
{
    int count = 0;
    while (count < limit) {
        // The entry is taken out under the lock but shown after its release, so show may queue or
        // discard messages and other threads need not wait for it. What show queues can still be
        // taken in the same call, within limit.
        NamedMessageEntry entry;
        {
            std::lock_guard<std::recursive_mutex> lock(QueueLock);
            if (NamedMessageQueue.empty())
                break;
            entry = std::move(NamedMessageQueue.front());
            NamedMessageQueue.pop_front();
        }
        show(entry);
        ++count;
    }
    return count;
}

void DiscardQueuedMessages(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(QueueLock);
    std::deque<NamedMessageEntry> kept;
    for (auto& entry : NamedMessageQueue)
        if (entry.name != name)
            kept.push_back(std::move(entry));
    NamedMessageQueue.swap(kept);
}

std::size_t QueuedNamedMessageCount()
{
    std::lock_guard<std::recursive_mutex> lock(QueueLock);
    return NamedMessageQueue.size();
}
