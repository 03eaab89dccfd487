#pragma once
#include "nmea/AisDecoder.h"
#include "nmea/NmeaInfo.h"
#include "nmea/NmeaSentences.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

// The byte layer of NMEA 0183: text arrives in blocks of any size; the
// parser cuts it into checksum-valid sentences, parses each recognised one
// into a packet and applies the packets, in arrival order, to an NmeaInfo.

// Program-wide parser properties. Nothing installs the callbacks, so error
// texts are formatted and dropped unless a caller does.
struct NmeaProperties {
    void (*trace)(const char* text, int length) = nullptr;
    void (*error)(const char* text, int length) = nullptr;
    int parseBufferSize = 1024;
};
extern NmeaProperties NmeaProps;

// Formats at most 1023 characters for the error callback.
void NmeaError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The sentence type bit of the text after the start character: the three
// letters after the two-character talker; 0 when not in the table.
int SentenceTypeOf(const char* text, int length);

// "hhmmss" or "hhmmss.f" to "hhmmss.fff": 0 when read, -1 otherwise.
int ParseNmeaTime(const char* text, int length, NmeaTime& time);

// Decimal (or base 16, 8) integer of at most `length` characters, stopping
// at the first character that does not fit; fields of 256 or more give 0.
int NmeaAtoi(const char* text, int length, int base);
double NmeaAtof(const char* text, int length);

// A destination of the format matcher: a character, a text of fixed
// capacity (cut to fit), a double or an int. The format's letters say which.
struct ScanTarget {
    enum class Kind { Char, Text, Double, Int };
    Kind kind;
    void* target;
    std::size_t capacity = 0;
    ScanTarget(char& c) : kind(Kind::Char), target(&c) {}
    template <std::size_t N>
    ScanTarget(char (&text)[N]) : kind(Kind::Text), target(text), capacity(N) {}
    ScanTarget(double& d) : kind(Kind::Double), target(&d) {}
    ScanTarget(int& i) : kind(Kind::Int), target(&i) {}
};

// Matches `sentence` (from its start character) against `format`, which
// begins with the identifier; returns the number of fields reached. Empty
// fields count but leave their target as it was.
int NmeaScan(std::string_view sentence, const char* format, std::initializer_list<ScanTarget> targets);

class NmeaParser {
public:
    NmeaParser() = default;
    NmeaParser(const NmeaParser&) = delete;
    NmeaParser& operator=(const NmeaParser&) = delete;

    // Allocates the buffer; 1 on success, 0 when memory fails.
    int Init();
    // Pushes the text and applies every parsed packet to `info` (which is
    // not cleared); returns the number of packets applied.
    int Parse(const char* text, int length, NmeaInfo& info);
    // Cuts the text into pieces of at most half the buffer size; returns the
    // bytes consumed.
    int Push(const char* text, int length);
    int PushChunk(const char* text, int length);
    // Frees everything; Init is needed again before use.
    void Clear();

    bool IsInitialised() const { return !buffer_.empty(); }
    int BufferedBytes() const { return used_; }
    std::size_t QueuedPackets() const { return queue_.size() - head_; }

private:
    std::vector<char> buffer_;
    int used_ = 0;
    std::vector<NmeaPacket> queue_;
    std::size_t head_ = 0;
    AisAssemblyState ais_;  // fragments of this stream only
};
