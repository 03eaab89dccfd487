#pragma once
// Reports for the named message windows that could not be shown at once (no
// window loop, another thread); drained on the window thread a few at a time.
#include <cstdint>
#include <functional>
#include <string>

struct NamedMessageEntry {
    std::string name;
    std::string text;
    std::int32_t autoSize;
    std::int32_t newLine;
};

void QueueNamedMessage(NamedMessageEntry entry);
// Hands at most `limit` entries to `show` in order; the number taken.
int DrainNamedMessageQueue(int limit, const std::function<void(const NamedMessageEntry&)>& show);
// Drops the queued entries of this window (exact name), keeping the others in order.
void DiscardQueuedMessages(const std::string& name);
std::size_t QueuedNamedMessageCount();
