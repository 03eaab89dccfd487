/*
 * Keeps a process-wide queue of messages that FlushPostponedMessages joins into one text and hands
 * to a replaceable callback. Queue and callback are statics without a lock, so callers must not
 * use them from several threads at once.
 */
#include "chartlib/PostponedMessages.h"

#include <cstdio>
#include <list>
#include <memory>

namespace {

std::list<std::unique_ptr<PostPonedMessageBox>>& PostponedMessages()
{
    static std::list<std::unique_ptr<PostPonedMessageBox>> queue;
    return queue;
}

MessageBoxFunction& Shower()
{
    static MessageBoxFunction show = [](const std::string& text, std::uint32_t, std::uint32_t) {
        std::fprintf(stderr, "%s\n", text.c_str());
    };
    return show;
}

} // namespace

void QueuePostponedMessage(const char* text, std::uint32_t type, std::uint32_t helpId)
{
    PostponedMessages().push_back(std::make_unique<PostPonedMessageBox>(text ? text : "", type, helpId));
}

std::size_t PostponedMessageCount()
{
    return PostponedMessages().size();
}

void SetPostponedMessageBox(MessageBoxFunction show)
{
    Shower() = std::move(show);
}

void FlushPostponedMessages()
{
    auto& queue = PostponedMessages();
    if (queue.empty())
        return;
    std::string result;
    std::uint32_t type = 0, helpId = 0;
    while (!queue.empty()) {
        std::unique_ptr<PostPonedMessageBox> record = std::move(queue.front());
        queue.pop_front();
        // Texts "a" and "b" give a, the separator, b; nothing follows the last text.
        result += record->text;
        if (!queue.empty())
            result += "\n===================\n";
        type = record->type;
        helpId = record->helpId;
    }
    // The queue is already empty here, so a message the callback queues waits for the next flush.
    // With an empty function set, the batch is dropped.
    if (!result.empty() && Shower())
        Shower()(result, type, helpId);
}
