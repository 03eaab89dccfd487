#pragma once
#include "nmea/NmeaInfo.h"

#include <array>
#include <cstdint>
#include <string_view>

// AIS VDM sentences: joining the fragments of a message and reading its
// bit fields into an AisMessage. Values stay raw; scaling and "not
// available" belong to AisTarget::Update.

// The armoured payload collected so far and the bit reader over it.
struct SixBitState {
    char payload[256] = {};      // up to 255 armoured characters
    int length = 0;
    int position = 0;            // next character to de-armour
    std::uint8_t remainder = 0;  // bits of the last character not yet read
    std::uint8_t remainderBits = 0;
};

// One multi-fragment message being collected: its channel and sequential
// message identifier, the count announced and the fragments so far.
struct AisFragmentSlot {
    char channel = 0;
    std::uint32_t sequence = 0;
    std::uint32_t total = 0;     // fragment count announced, 0 when free
    std::uint32_t number = 0;    // last fragment stored
    std::uint32_t started = 0;   // start order, so the oldest slot is reused first
    SixBitState bits;
};

// Messages collected at the same time: both channels and several
// identifiers may interleave their fragments.
inline constexpr int AisFragmentSlots = 8;

// The fragments of the messages being collected and the message completed
// last. Each parser has its own, so a log reader never disturbs the live
// stream's fragments.
struct AisAssemblyState {
    std::uint8_t messageType = 0;
    char channel = 0;            // of the message completed last
    SixBitState bits;            // payload of the message completed last
    std::array<AisFragmentSlot, AisFragmentSlots> slots;
    std::uint32_t starts = 0;    // messages started so far
};

enum class VdmResult {
    Complete = 0,       // a whole message is ready in the state's bits
    MoreExpected = 1,   // fragment stored
    BadChecksum = 2,
    NotVdm = 3,         // not a VDM or VDO sentence
    MissingField = 4,
    OutOfSequence = 5,  // a later fragment that continues no message: lost
    BadFragmentNumber = 6,  // fragment count 0, or number 0 or above the count
};

void SixBitInit(SixBitState& bits);
// The next n bits (n <= 30), most significant first; 0 bits past the end.
std::uint32_t SixBitGet(SixBitState& bits, int n);

// 0 valid, 1 the characters after '*' are not hexadecimal, 2 no start
// character, no '*', a byte outside printable ASCII before it, or mismatch.
int CheckNmeaChecksum(std::string_view text, int& checksum);
int HexDigitValue(char c);

// A message starts with fragment 1 and is joined with the later fragments
// of the same channel and sequential message identifier, in order; a
// single-fragment message never disturbs the messages being collected.
VdmResult AssembleVdm(AisAssemblyState& state, std::string_view sentence);

// One VDM sentence: on a complete message of a decoded type, the next free
// AIS slot of `info` is zeroed and filled; the VDM bit is set for every
// complete message.
void ApplyVDM(AisAssemblyState& state, std::string_view sentence, NmeaInfo& info);
