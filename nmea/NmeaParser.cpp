/*
 * Cuts NMEA text arriving in blocks into checksum-valid sentences and applies the recognised ones
 * to an NmeaInfo. Push splits the input, PushChunk adds each piece to one buffer, removes tag
 * blocks and queues a packet per parsed sentence, and Parse then empties the queue in order,
 * handing the AIS assembly state along. Init has to come first, since without a buffer nothing is
 * taken in. The number, time and format readers work on pointer and length, so fields need no
 * terminator. Error texts go to the callback in the shared NmeaProps.
 */
#include "nmea/NmeaParser.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

NmeaProperties NmeaProps;

void NmeaError(const char* format, ...)
{
    if (!NmeaProps.error) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the length the whole text would have had; the callback must get only what
    // fits in the buffer.
    if (n > 1023) n = 1023;
    NmeaProps.error(text, n);
}

namespace {

// Identifiers in table order; the first match decides.
struct SentenceId {
    char code[4];
    int bit;
};
constexpr SentenceId SentenceIds[] = {
    {"BWC", NMEA_BWC}, {"GGA", NMEA_GGA}, {"GLL", NMEA_GLL}, {"GSA", NMEA_GSA}, {"GSV", NMEA_GSV},
    {"RMB", NMEA_RMB}, {"RMC", NMEA_RMC}, {"VTG", NMEA_VTG}, {"DBT", NMEA_DBT}, {"DPT", NMEA_DPT},
    {"MTW", NMEA_MTW}, {"MWV", NMEA_MWV}, {"VHW", NMEA_VHW}, {"VLW", NMEA_VLW}, {"VWR", NMEA_VWR},
    {"HDG", NMEA_HDG}, {"XDR", NMEA_XDR}, {"RSA", NMEA_RSA}, {"VDM", NMEA_VDM},
};

// A positive length with checksum -1 makes the caller step over that many characters unparsed;
// length 0 leaves them in the buffer.
struct Tail {
    int length;    // 0: incomplete, wait for more text
    int checksum;  // -1: invalid
};

// A sentence runs from the current position to '*', two hexadecimal
// characters and a line end (CR LF, or LF alone). A later '$' or '!' ends
// junk or a sentence without checksum; a '*' whose tail is all there but is
// not "hh" and a line end ends a cut or damaged sentence there, so the
// stream resynchronises on the next start. A byte outside printable ASCII
// before the '*' ends the text at it unparsed: the checksum cannot see a
// NUL, and the fields would be cut at it.
Tail FindSentenceTail(const char* text, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // At position 0 this is the sentence's own start. A later one is not included in the
        // length, so the next search begins on it.
        if ((c == '$' || c == '!') && i > 0) return {i, -1};
        if (c == '*') {
            // The star, two digits and the shortest line end take 4 characters; with fewer the
            // verdict waits for the next chunk.
            if (i + 4 > n) return {0, -1};
            int end = i + 4;
            if (text[i + 3] == '\r') {
                if (i + 5 > n) return {0, -1};
                if (text[i + 4] != '\n') return {i + 1, -1};
                end = i + 5;
            } else if (text[i + 3] != '\n') {
                return {i + 1, -1};
            }
            const int hi = HexDigitValue(text[i + 1]);
            const int lo = HexDigitValue(text[i + 2]);
            if (hi < 0 || lo < 0) return {end, -1};
            const int given = hi * 16 + lo;
            return {end, given == sum ? given : -1};
        }
        if (c < 0x20 || c > 0x7e) return {i + 1, -1};
        // The checksum is the XOR of the characters between the start character and the star, so
        // position 0 is left out.
        if (i > 0) sum ^= c;
    }
    return {0, -1};
}

}  // namespace

int SentenceTypeOf(const char* text, int length)
{
    if (length < 5) return 0;
    // The two talker letters are skipped, so GPGGA and GNGGA both give the GGA bit.
    const char* id = text + 2;
    for (const SentenceId& s : SentenceIds)
        if (id[0] == s.code[0] && id[1] == s.code[1] && id[2] == s.code[2]) return s.bit;
    return 0;
}

int NmeaAtoi(const char* text, int length, int base)
{
    if (length <= 0 || length >= 256) return 0;
    int i = 0;
    bool negative = false;
    while (i < length && text[i] == ' ') ++i;
    if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < length; ++i) {
        const int d = HexDigitValue(text[i]);
        // A digit too large for the base ends the number: "12A" reads as 12 in base 10 and as 298
        // in base 16.
        if (d < 0 || d >= base) break;
        value = value * base + d;
        // Limiting after each digit keeps the next multiplication within long long, whatever the
        // field's length; too large a number ends as 2147483647.
        if (value > 0x7fffffffLL) value = 0x7fffffffLL;
    }
    return int(negative ? -value : value);
}

double NmeaAtof(const char* text, int length)
{
    if (length <= 0 || length >= 256) return 0.0;
    const char* p = text;
    const char* end = text + length;
    while (p < end && *p == ' ') ++p;
    // from_chars accepts a minus but neither leading blanks nor a plus, so both are passed over
    // first. It ignores the locale: the decimal separator is always a point.
    if (p < end && *p == '+') ++p;
    double value = 0.0;
    const auto r = std::from_chars(p, end, value);
    return r.ec == std::errc() ? value : 0.0;
}

int ParseNmeaTime(const char* text, int length, NmeaTime& time)
{
    // This form carries no fraction, and time.fraction keeps the value it had.
    if (length == 6) {
        time.hour = NmeaAtoi(text, 2, 10);
        time.minute = NmeaAtoi(text + 2, 2, 10);
        time.second = NmeaAtoi(text + 4, 2, 10);
        return 0;
    }
    // Lengths 8 to 10 mean one to three characters after the point.
    if (length >= 8 && length <= 10 && text[6] == '.') {
        time.hour = NmeaAtoi(text, 2, 10);
        time.minute = NmeaAtoi(text + 2, 2, 10);
        time.second = NmeaAtoi(text + 4, 2, 10);
        time.fraction = NmeaAtoi(text + 7, length - 7, 10);
        return 0;
    }
    NmeaError("Parse of time error (format error)!");
    return -1;
}

int NmeaScan(std::string_view sentence, const char* format, std::initializer_list<ScanTarget> targets)
{
    // The start character and the talker take three characters, so matching begins at the letters
    // that open the format, such as GGA in "$GPGGA".
    const char* buf = sentence.data() + (sentence.size() < 3 ? sentence.size() : 3);
    const char* const end = sentence.data() + sentence.size();
    const ScanTarget* target = targets.begin();
    int count = 0;
    for (const char* f = format; *f && buf < end; ++f) {
        if (*f != '%') {
            if (*buf++ != *f) break;
            continue;
        }
        ++f;
        int width = 0;
        while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
        const char letter = *f;
        if (!letter) break;
        const char* begin = buf;
        // A character field without width takes one character, unless the format's next character
        // is already there: then the field is empty, and width 0 lets the search below stop on the
        // spot.
        if (width == 0 && (letter == 'c' || letter == 'C') && *buf != f[1]) width = 1;
        if (width) {
            if (end - buf < width) break;
            buf += width;
        } else {
            // A field without width runs up to the character that follows it in the format:
            // "%f,%c" on "12.5,N" reads "12.5" and then "N". The last field of a format takes the
            // rest of the sentence.
            const void* next = f[1] ? std::memchr(buf, f[1], size_t(end - buf)) : nullptr;
            buf = next ? static_cast<const char*>(next) : end;
        }
        // Counted before a target is looked up, so empty fields count, as does a field that finds
        // no target left or one of the wrong kind.
        ++count;
        const int n = int(buf - begin);
        if (target == targets.end()) break;
        const ScanTarget& t = *target++;
        switch (letter) {
        case 'c':
        case 'C':
            if (t.kind != ScanTarget::Kind::Char) return count;
            if (n) *static_cast<char*>(t.target) = *begin;
            break;
        case 's':
        case 'S':
            if (t.kind != ScanTarget::Kind::Text) return count;
            if (n) {
                // One place is kept for the terminator: a capacity of 4 holds at most 3 characters
                // of the field.
                const size_t copied = size_t(n) < t.capacity ? size_t(n) : t.capacity - 1;
                std::memcpy(t.target, begin, copied);
                static_cast<char*>(t.target)[copied] = '\0';
            }
            break;
        case 'f':
        case 'g':
        case 'G':
        case 'e':
        case 'E':
            if (t.kind != ScanTarget::Kind::Double) return count;
            if (n) *static_cast<double*>(t.target) = NmeaAtof(begin, n);
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            if (t.kind != ScanTarget::Kind::Int) return count;
            const int base = (letter == 'x' || letter == 'X') ? 16 : (letter == 'o' ? 8 : 10);
            if (n) *static_cast<int*>(t.target) = NmeaAtoi(begin, n, base);
            break;
        }
        default:
            return count;
        }
    }
    return count;
}

int NmeaParser::Init()
{
    // Packets, buffered text and AIS fragments of an earlier use go before the new buffer is made.
    Clear();
    int size = NmeaProps.parseBufferSize;
    if (size < 256) size = 256;
    try {
        buffer_.assign(size_t(size), '\0');
        queue_.reserve(16);
    } catch (const std::bad_alloc&) {
        // The queue may be what failed; an empty buffer marks the parser as not initialised in
        // either case.
        buffer_.clear();
        NmeaError("Insufficient memory!");
        return 0;
    }
    return 1;
}

void NmeaParser::Clear()
{
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<char>().swap(buffer_);
    std::vector<NmeaPacket>().swap(queue_);
    head_ = 0;
    used_ = 0;
    ais_ = AisAssemblyState{};
}

int NmeaParser::Push(const char* text, int length)
{
    if (buffer_.empty()) return 0;
    // Pieces of half the buffer, so that the unfinished sentence carried
    // from the previous block survives a full block instead of being
    // dropped as an overflow.
    const int size = int(buffer_.size()) / 2;
    // Adds up what PushChunk removed from the front of the buffer. That can include text carried
    // over from earlier calls, and it leaves out text still waiting for its end.
    int consumed = 0;
    while (length > 0) {
        const int piece = length < size ? length : size;
        const int r = PushChunk(text, piece);
        if (r < 0) return consumed;
        consumed += r;
        text += piece;
        length -= piece;
    }
    return consumed;
}

int NmeaParser::PushChunk(const char* text, int n)
{
    const int size = int(buffer_.size());
    if (size == 0 || n <= 0) return 0;
    if (n > size) n = size;
    // With a buffer of 1024 and 600 characters waiting, a piece of 512 would need 1112, so the 600
    // are given up.
    if (used_ + n >= size) used_ = 0;  // overflow: the older text goes
    char* buf = buffer_.data();
    std::memcpy(buf + used_, text, size_t(n));
    used_ += n;

    // Tag blocks (\...\) are cut out; a lone backslash stays.
    for (int i = 0; i < used_; ++i) {
        if (buf[i] != '\\') continue;
        const void* close = std::memchr(buf + i + 1, '\\', size_t(used_ - i - 1));
        // The scan restarts at 0 with each chunk, so a block whose closing backslash comes later
        // can still be cut out then.
        if (!close) break;
        const int j = int(static_cast<const char*>(close) - buf);
        std::memmove(buf + i, buf + j + 1, size_t(used_ - j - 1));
        used_ -= j + 1 - i;
        // The text after the cut now stands at i, and another tag block may begin right there, so
        // the same position is looked at again.
        --i;
    }

    int pos = 0;
    for (;;) {
        const Tail tail = FindSentenceTail(buf + pos, used_ - pos);
        if (tail.length == 0) break;
        if (tail.checksum >= 0) {
            const char* sentence = buf + pos;
            const int type = SentenceTypeOf(sentence + 1, used_ - pos - 1);
            if (type) {
                try {
                    // head_ is the next packet to apply. Once it has reached the end, all packets
                    // are spent and their places can be reused.
                    if (head_ > 0 && head_ == queue_.size()) {
                        queue_.clear();
                        head_ = 0;
                    }
                    queue_.emplace_back();
                } catch (const std::bad_alloc&) {
                    NmeaError("Insufficient memory!");
                    return -1;
                }
                // The packet is filled in place at the end of the queue and taken off again when
                // the sentence does not parse.
                if (!ParseNmeaSentence(type, std::string_view(sentence, size_t(tail.length)), queue_.back()))
                    queue_.pop_back();
            }
        }
        // Moves on for bad checksums and unknown types too; otherwise the loop would find the same
        // tail forever.
        pos += tail.length;
    }
    if (pos > 0) {
        // The unfinished rest goes to the front, where the next chunk is appended to it.
        std::memmove(buf, buf + pos, size_t(used_ - pos));
        used_ -= pos;
    }
    return pos;
}

int NmeaParser::Parse(const char* text, int length, NmeaInfo& info)
{
    Push(text, length);
    int applied = 0;
    // Packets left by earlier direct calls of Push come first and are counted as well.
    for (; head_ < queue_.size(); ++head_) {
        ApplyNmeaPacket(queue_[head_], info, ais_);
        ++applied;
    }
    queue_.clear();
    head_ = 0;
    return applied;
}
