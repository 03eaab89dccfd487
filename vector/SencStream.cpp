/*
 * Hands out bytes from a span as whole blocks or as text lines.
 */
#include "vector/SencStream.h"

std::span<const std::uint8_t> SencStream::Take(std::size_t size)
{
    // Comparing with the bytes left, rather than adding to pos_, cannot overflow for a huge size.
    if (size > Remaining()) return {};
    const auto bytes = data_.subspan(pos_, size);
    pos_ += size;
    return bytes;
}

int ReadSencLine(char* buffer, int maxLength, SencStream& in)
{
    int taken = 0;
    while (!in.AtEnd() && taken < maxLength) {
        const char c = static_cast<char>(in.Next());
        if (c == '\n' || c == '\r') {
            buffer[taken++] = '\n';
            break;
        }
        buffer[taken++] = c;
    }
    buffer[taken] = '\0';
    return taken;
}
