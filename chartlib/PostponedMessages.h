#pragma once
// Messages queued while an export runs, shown together in one box before it
// returns.
#include <cstdint>
#include <functional>
#include <string>

class PostPonedMessageBox {
public:
    PostPonedMessageBox(std::string text, std::uint32_t type, std::uint32_t helpId)
        : text(std::move(text)), type(type), helpId(helpId)
    {
    }
    virtual ~PostPonedMessageBox() = default;

    std::string text;
    std::uint32_t type;
    std::uint32_t helpId;
};

void QueuePostponedMessage(const char* text, std::uint32_t type, std::uint32_t helpId);
void FlushPostponedMessages();
std::size_t PostponedMessageCount();

// Where a flushed batch goes: the joined text, the last record's type and
// help id. stderr until the exports set a message box.
using MessageBoxFunction = std::function<void(const std::string& text, std::uint32_t type, std::uint32_t helpId)>;
void SetPostponedMessageBox(MessageBoxFunction show);
