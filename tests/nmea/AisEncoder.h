#pragma once
// Test helper: AIS payloads built field by field (ITU-R M.1371 widths) and
// wrapped into VDM sentences, so the decoder and gpsdecode read the same
// bits.
#include "nmea/NmeaParser.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class AisBits {
public:
    AisBits& Put(std::int64_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1) != 0);
        return *this;
    }
    // Six-bit text, padded with '@'.
    AisBits& Text(const std::string& text, int characters)
    {
        for (int i = 0; i < characters; ++i) {
            int c = i < int(text.size()) ? text[size_t(i)] : '@';
            Put(c >= 64 ? c - 64 : c, 6);
        }
        return *this;
    }
    // Degrees as ten-thousandths of a minute.
    AisBits& Position(double degrees, int width) { return Put(std::int64_t(std::llround(degrees * 600000.0)), width); }

    size_t Size() const { return bits_.size(); }

    // The armoured payload and its fill-bit count.
    std::string Armour(int& fill) const
    {
        std::vector<bool> b = bits_;
        fill = int((6 - b.size() % 6) % 6);
        b.resize(b.size() + size_t(fill), false);
        std::string out;
        for (size_t i = 0; i < b.size(); i += 6) {
            int v = 0;
            for (size_t k = 0; k < 6; ++k) v = v * 2 + (b[i + k] ? 1 : 0);
            out.push_back(char(v < 40 ? v + 48 : v + 56));
        }
        return out;
    }

private:
    std::vector<bool> bits_;
};

inline std::string WithChecksum(const std::string& body)
{
    int sum = 0;
    for (size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return body + tail;
}

// The sentences of one message, in `fragments` pieces (sequential message
// identifier `sequence` when there are several).
inline std::vector<std::string> VdmSentences(const AisBits& bits, int fragments = 1, char channel = 'A',
                                             int sequence = 3)
{
    int fill = 0;
    const std::string payload = bits.Armour(fill);
    std::vector<std::string> out;
    const size_t piece = (payload.size() + size_t(fragments) - 1) / size_t(fragments);
    for (int f = 0; f < fragments; ++f) {
        const std::string part = payload.substr(size_t(f) * piece, piece);
        const bool last = f == fragments - 1;
        std::string body = "!AIVDM," + std::to_string(fragments) + "," + std::to_string(f + 1) + "," +
                           (fragments > 1 ? std::to_string(sequence) : "") + "," + std::string(1, channel) + "," + part + "," +
                           std::to_string(last ? fill : 0);
        out.push_back(WithChecksum(body));
    }
    return out;
}

// The AIS messages the parser assembles from the sentences.
inline std::vector<AisMessage> DecodeAisText(const std::string& text)
{
    NmeaParser parser;
    parser.Init();
    NmeaInfo info;
    parser.Parse(text.data(), int(text.size()), info);
    return {info.aisMessages.begin(), info.aisMessages.begin() + info.aisMessageCount};
}
