/*
 * Joins the VDM and VDO sentences of an AIS message and decodes its six-bit payload into an
 * AisMessage. ApplyVDM hands each sentence to AssembleVdm, which keeps fragments in slots until a
 * message is complete and then leaves its payload in state.bits. The first six bits give the type,
 * which chooses the decoder. The decoders share the read position inside SixBitState, so their
 * reads must follow the message layout exactly: an unwanted field still has to be read past, or
 * every later field shifts.
 */
#include "nmea/AisDecoder.h"

#include <cstring>

namespace {

// Position after the next ',' or '*' at or after `pos`; the end of the text
// when there is none.
size_t NextNmeaField(std::string_view text, size_t pos)
{
    while (pos < text.size()) {
        // pos moves past the character before the test, so a separator in last place gives the
        // text's size, just as when none is found.
        const char c = text[pos++];
        if (c == ',' || c == '*') return pos;
    }
    return text.size();
}

bool EndOfField(char c) { return c == ',' || c == '*'; }

// Decimal digits up to ',', '*' or the end; an empty field reads 0.
std::uint32_t NmeaUint(std::string_view text, size_t pos)
{
    std::uint32_t value = 0;
    while (pos < text.size() && !EndOfField(text[pos])) {
        const char c = text[pos++];
        // Any other character ends the number: "12x" reads 12 and "x" reads 0.
        if (c < '0' || c > '9') break;
        value = value * 10 + std::uint32_t(c - '0');
    }
    return value;
}

size_t FindNmeaStart(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '!' || text[i] == '$') return i;
    return std::string_view::npos;
}

// Six-bit characters: values below 32 are '@' to '_', the rest ' ' to '?'.
// The text ends at the first '@', the padding; every character is still
// read, so the fields after the text keep their place.
void SixBitText(SixBitState& bits, int characters, char* out)
{
    bool ended = false;
    for (int i = 0; i < characters; ++i) {
        const std::uint32_t v = SixBitGet(bits, 6) & 0x3f;
        ended = ended || v == 0;
        // For example 1 becomes 65, the letter A, while 48 stays 48, the digit 0.
        out[i] = ended ? '\0' : char(v < 32 ? v + 64 : v);
    }
    // The closing NUL means that out needs room for one more than the number of characters.
    out[characters] = '\0';
}

double SignedPosition(std::uint32_t raw, int width)
{
    // The raw value is two's complement in `width` bits, in units of 1/600000 degree. With width
    // 27, a raw 133617728 has its top bit set; less 134217728 it is -600000, which is -1 degree.
    // The 64-bit type holds the difference without overflow.
    std::int64_t v = raw;
    if (raw & (1u << (width - 1))) v -= std::int64_t(1) << width;
    return double(v) / 600000.0;
}

void Skip(SixBitState& bits, std::initializer_list<int> widths)
{
    for (int w : widths) SixBitGet(bits, w);
}

// Takes 56 bits, longitude before latitude. Longitude has one bit more because it runs to 180
// degrees, not 90: 180 * 600000 is 108000000, which does not fit a signed 27-bit number.
void ReadPosition(SixBitState& bits, AisMessage& m)
{
    m.positionAccuracy = std::uint8_t(SixBitGet(bits, 1));
    m.longitude = SignedPosition(SixBitGet(bits, 28), 28);
    m.latitude = SignedPosition(SixBitGet(bits, 27), 27);
}

void ReadDimensions(SixBitState& bits, AisMessage& m)
{
    m.toBow = SixBitGet(bits, 9);
    m.toStern = SixBitGet(bits, 9);
    m.toPort = std::uint8_t(SixBitGet(bits, 6));
    m.toStarboard = std::uint8_t(SixBitGet(bits, 6));
}

void SkipCommunicationState(SixBitState& bits)
{
    // The first bit chooses between two layouts, but both take 19 more bits, so the read position
    // ends up the same either way.
    if (SixBitGet(bits, 1))
        Skip(bits, {2, 13, 3, 1});
    else
        Skip(bits, {2, 3, 14});
}

// Each decoder reads after the 6-bit type; false on a payload of the wrong
// length, leaving the slot as it was.
bool DecodeClassA(SixBitState& bits, AisMessage& m, int type)
{
    // Types 1, 2 and 3 carry the same 168 bits; longer payloads are read
    // too, the bits after them ignored.
    if (bits.length < 28) return false;
    // These two bits are not kept, but the MMSI starts after them; the other decoders begin the
    // same way.
    SixBitGet(bits, 2);
    m.MMSI = SixBitGet(bits, 30);
    m.navigationalStatus = std::uint8_t(SixBitGet(bits, 4));
    // The eight bits are a signed number: a raw 255 becomes -1.
    m.rateOfTurn = std::int8_t(std::uint8_t(SixBitGet(bits, 8)));
    m.speedOverGround = SixBitGet(bits, 10);
    ReadPosition(bits, m);
    m.courseOverGround = SixBitGet(bits, 12);
    m.trueHeading = SixBitGet(bits, 9);
    m.utcSecond = std::uint8_t(SixBitGet(bits, 6));
    if (type == 3)
        Skip(bits, {4, 1, 1, 2, 13, 3, 1});
    else
        Skip(bits, {4, 1, 1, 2, 3, 14});
    return true;
}

bool DecodeBaseStation(SixBitState& bits, AisMessage& m)
{
    // 28 characters of six bits are 168 bits, the exact sum of the type and the fields read here.
    if (bits.length != 28) return false;
    SixBitGet(bits, 2);
    m.MMSI = SixBitGet(bits, 30);
    Skip(bits, {14, 4, 5, 5, 6, 6});  // year, month, day, hour, minute, second
    ReadPosition(bits, m);
    Skip(bits, {4, 10, 1, 2, 3, 14});
    return true;
}

bool DecodeStaticVoyage(SixBitState& bits, AisMessage& m)
{
    // The fields with the type add up to 424 bits, which need 71 characters; the last two of their
    // 426 bits are left unread.
    if (bits.length != 71) return false;
    SixBitGet(bits, 2);
    m.MMSI = SixBitGet(bits, 30);
    SixBitGet(bits, 2);
    m.imoNumber = SixBitGet(bits, 30);
    SixBitText(bits, 7, m.callSign);
    SixBitText(bits, 20, m.name);
    m.shipType = std::uint8_t(SixBitGet(bits, 8));
    ReadDimensions(bits, m);
    SixBitGet(bits, 4);
    m.etaMonth = SixBitGet(bits, 4);
    m.etaDay = SixBitGet(bits, 5);
    m.etaHour = SixBitGet(bits, 5);
    m.etaMinute = SixBitGet(bits, 6);
    m.draught = std::uint8_t(SixBitGet(bits, 8));
    SixBitText(bits, 20, m.destination);
    Skip(bits, {1, 1});
    return true;
}

bool DecodeSarAircraft(SixBitState& bits, AisMessage& m)
{
    if (bits.length != 28) return false;
    SixBitGet(bits, 2);
    m.MMSI = SixBitGet(bits, 30);
    SixBitGet(bits, 12);  // altitude
    m.speedOverGround = SixBitGet(bits, 10);
    ReadPosition(bits, m);
    m.courseOverGround = SixBitGet(bits, 12);
    m.utcSecond = std::uint8_t(SixBitGet(bits, 6));
    Skip(bits, {8, 1, 3, 1, 1});
    SkipCommunicationState(bits);
    return true;
}

bool DecodeClassB(SixBitState& bits, AisMessage& m)
{
    if (bits.length != 28) return false;
    SixBitGet(bits, 2);
    m.MMSI = SixBitGet(bits, 30);
    SixBitGet(bits, 8);
    m.speedOverGround = SixBitGet(bits, 10);
    ReadPosition(bits, m);
    m.courseOverGround = SixBitGet(bits, 12);
    m.trueHeading = SixBitGet(bits, 9);
    m.utcSecond = std::uint8_t(SixBitGet(bits, 6));
    SixBitGet(bits, 2);
    Skip(bits, {1, 1, 1, 1, 1, 1, 1});
    SkipCommunicationState(bits);
    return true;
}

bool DecodeClassBExtended(SixBitState& bits, AisMessage& m)
{
    // 52 characters are 312 bits, again the exact sum of the fields with the type.
    if (bits.length != 52) return false;
    SixBitGet(bits, 2);
    m.MMSI = SixBitGet(bits, 30);
    SixBitGet(bits, 8);
    m.speedOverGround = SixBitGet(bits, 10);
    ReadPosition(bits, m);
    m.courseOverGround = SixBitGet(bits, 12);
    m.trueHeading = SixBitGet(bits, 9);
    m.utcSecond = std::uint8_t(SixBitGet(bits, 6));
    SixBitGet(bits, 4);
    SixBitText(bits, 20, m.name);
    m.shipType = std::uint8_t(SixBitGet(bits, 8));
    ReadDimensions(bits, m);
    Skip(bits, {4, 1, 1, 5});
    return true;
}

bool DecodeAidToNavigation(SixBitState& bits, AisMessage& m)
{
    if (bits.length < 46 || bits.length > 60) return false;
    // Taken from the length, which reading does not change, so it still counts the whole payload
    // after the fields are consumed.
    const int bitCount = bits.length * 6;
    SixBitGet(bits, 2);
    m.MMSI = SixBitGet(bits, 30);
    m.aidType = std::uint8_t(SixBitGet(bits, 5));
    SixBitText(bits, 20, m.aidName);
    ReadPosition(bits, m);
    ReadDimensions(bits, m);
    SixBitGet(bits, 4);
    m.utcSecond = std::uint8_t(SixBitGet(bits, 6));
    m.offPosition = std::uint8_t(SixBitGet(bits, 1));
    Skip(bits, {8, 1, 1, 1, 1});
    // The extension continues a name that fills all 20 characters; after
    // a shorter name ('@' before the end) the bits are spare, not text.
    const bool fullName = std::strlen(m.aidName) == 20;
    // The type and fixed fields take 272 bits. The longest accepted payload, 60 characters or 360
    // bits, leaves 88, which hold 14 whole characters; the shortest, 276 bits, leaves 4 and so
    // gives an empty extension.
    if (bitCount > 272 && fullName) {
        int extension = (bitCount - 272) / 6;
        if (extension > 14) extension = 14;
        SixBitText(bits, extension, m.aidNameExtension);
    }
    return true;
}

bool DecodeStaticReport(SixBitState& bits, AisMessage& m)
{
    // Part 0 needs 160 bits and part 1 needs 168, hence 27 or 28 characters. The last six bits of
    // part 1 are only skipped, so 27 characters still hold all the fields it keeps.
    if (bits.length != 27 && bits.length != 28) return false;
    SixBitGet(bits, 2);
    m.MMSI = SixBitGet(bits, 30);
    const std::uint32_t part = SixBitGet(bits, 2);
    m.partNumber = std::uint8_t(part);
    if (part == 0) {
        SixBitText(bits, 20, m.name);
        return true;
    }
    if (part == 1) {
        m.shipType = std::uint8_t(SixBitGet(bits, 8));
        // Read only to move on to the call sign behind it; the text is not kept.
        char vendor[8];
        SixBitText(bits, 7, vendor);
        SixBitText(bits, 7, m.callSign);
        ReadDimensions(bits, m);
        SixBitGet(bits, 6);
        return true;
    }
    // Parts 2 and 3 are refused after the MMSI and part number have been stored; ApplyVDM clears
    // the slot when it gets false.
    return false;
}

}  // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void SixBitInit(SixBitState& bits)
{
    // The old payload is not wiped; the length of 0 is what makes it empty for reading and
    // appending.
    bits.payload[0] = '\0';
    bits.length = 0;
    bits.position = 0;
    bits.remainder = 0;
    bits.remainderBits = 0;
}

// Returns the next n bits, highest first, and keeps the unused low bits of the last character in
// remainder. Eight bits from the characters "15", values 000001 and 000101, take all six of the
// first and the top two of the second, which gives 4; the four bits 0101 wait for the next call.
std::uint32_t SixBitGet(SixBitState& bits, int n)
{
    std::uint32_t result = 0;
    int wanted = n;
    while (wanted > 0) {
        if (bits.remainderBits > 0) {
            if (bits.remainderBits > wanted) {
                const int keep = bits.remainderBits - wanted;
                result = (result << wanted) | ((bits.remainder >> keep) & ((1u << wanted) - 1));
                bits.remainder &= std::uint8_t((1u << keep) - 1);
                bits.remainderBits = std::uint8_t(keep);
                return result;
            }
            result = (result << bits.remainderBits) | (bits.remainder & ((1u << bits.remainderBits) - 1));
            wanted -= bits.remainderBits;
            bits.remainder = 0;
            bits.remainderBits = 0;
            if (wanted == 0) return result;
        }
        // At the end of the payload the bits gathered so far are returned without padding, or 0
        // when there were none. The caller cannot tell this from a real value, which is why the
        // decoders test the length first.
        if (bits.position >= bits.length) return result;
        const unsigned char c = static_cast<unsigned char>(bits.payload[bits.position++]);
        std::uint8_t value;
        // The two ranges join up: 87 gives 39 and 96 gives 40, up to 63 for 119.
        if (c >= 48 && c <= 87)
            value = std::uint8_t(c - 48);
        else if (c >= 96 && c <= 119)
            value = std::uint8_t(c - 56);
        else
            value = 255;  // invalid armouring: the fields read from it are meaningless
        bits.remainder = value;
        bits.remainderBits = 6;
    }
    return result;
}

// Returns 0 when the checksum matches, 1 when the '*' is not followed by two hexadecimal digits,
// and 2 for anything else wrong. The sum is the exclusive or of the characters between the start
// sign and the '*'. The checksum argument is set only once both digits have been read.
int CheckNmeaChecksum(std::string_view text, int& checksum)
{
    const size_t start = FindNmeaStart(text);
    if (start == std::string_view::npos) return 2;
    int sum = 0;
    size_t i = start + 1;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '*' || c == '!' || c == '$') break;
        if (c < 0x20 || c > 0x7e) return 2;  // a NUL would not change the sum
        sum ^= c;
    }
    // A second '!' or '$' before the '*' also stops the loop and is refused here.
    if (i >= text.size() || text[i] != '*') return 2;
    const int hi = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int lo = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
    if (hi < 0 || lo < 0) return 1;
    checksum = hi * 16 + lo;
    return checksum == sum ? 0 : 2;
}

namespace {

// Appends the armoured characters up to ',', '*' or the end, so far as the
// 255-character limit allows.
void AppendPayload(SixBitState& bits, std::string_view text, size_t pos)
{
    while (pos < text.size() && !EndOfField(text[pos]) && bits.length < 255)
        bits.payload[bits.length++] = text[pos++];
    // The NUL can land at index 255, so the payload array has to hold 256 characters.
    bits.payload[bits.length] = '\0';
}

AisFragmentSlot* FindSlot(AisAssemblyState& state, char channel, std::uint32_t sequence)
{
    // A total of 0 marks a free slot, so its old channel and sequence must not be compared.
    for (AisFragmentSlot& slot : state.slots)
        if (slot.total > 0 && slot.channel == channel && slot.sequence == sequence) return &slot;
    return nullptr;
}

AisFragmentSlot& FreeOrOldestSlot(AisAssemblyState& state)
{
    AisFragmentSlot* oldest = &state.slots[0];
    for (AisFragmentSlot& slot : state.slots) {
        if (slot.total == 0) return slot;
        // started comes from a counter that rises with each first fragment, so the lowest value is
        // the message begun longest ago.
        if (slot.started < oldest->started) oldest = &slot;
    }
    return *oldest;
}

}  // namespace

VdmResult AssembleVdm(AisAssemblyState& state, std::string_view text)
{
    const size_t start = FindNmeaStart(text);
    // The start sign, two talker letters and the three-letter type take six characters, as in
    // "!AIVDM"; a shorter text has no type to compare.
    if (start == std::string_view::npos || start + 6 > text.size()) return VdmResult::NotVdm;
    const std::string_view id = text.substr(start + 3, 3);
    if (id != "VDM" && id != "VDO") return VdmResult::NotVdm;
    int checksum = 0;
    // Checked before any slot is looked up, so a damaged sentence cannot disturb a message that is
    // still being collected.
    if (CheckNmeaChecksum(text, checksum) != 0) return VdmResult::BadChecksum;

    size_t pos = NextNmeaField(text, start);
    if (pos >= text.size()) return VdmResult::MissingField;
    const std::uint32_t count = NmeaUint(text, pos);
    pos = NextNmeaField(text, pos);
    if (pos >= text.size()) return VdmResult::MissingField;
    const std::uint32_t number = NmeaUint(text, pos);
    pos = NextNmeaField(text, pos);
    if (pos >= text.size()) return VdmResult::MissingField;
    const std::uint32_t sequence = NmeaUint(text, pos);
    pos = NextNmeaField(text, pos);
    if (pos >= text.size()) return VdmResult::MissingField;
    // An empty channel field becomes NUL, which FindSlot compares like any other channel.
    const char channel = EndOfField(text[pos]) ? '\0' : text[pos];
    pos = NextNmeaField(text, pos);

    // An empty count or number field reads 0 and is refused here as well.
    if (count == 0 || number == 0 || number > count) return VdmResult::BadFragmentNumber;
    // A message in a single sentence uses no slot, so unfinished ones are left as they are.
    if (count == 1) {
        SixBitInit(state.bits);
        AppendPayload(state.bits, text, pos);
        state.channel = channel;
        return VdmResult::Complete;
    }
    AisFragmentSlot* slot = FindSlot(state, channel, sequence);
    if (number == 1) {
        // A new start of the same channel and identifier replaces the
        // unfinished message; any other takes a free or the oldest slot.
        if (!slot) slot = &FreeOrOldestSlot(state);
        slot->channel = channel;
        slot->sequence = sequence;
        slot->total = count;
        slot->number = 1;
        slot->started = ++state.starts;
        SixBitInit(slot->bits);
        AppendPayload(slot->bits, text, pos);
        return VdmResult::MoreExpected;
    }
    // Fragments must arrive in order. If 3 of 3 follows 1 of 3, it is not 1 + 1, so the slot is
    // freed; a late 2 of 3 then finds no slot and is out of sequence too.
    if (!slot || slot->total != count || number != slot->number + 1) {
        if (slot) slot->total = 0;  // the message lost a fragment
        return VdmResult::OutOfSequence;
    }
    AppendPayload(slot->bits, text, pos);
    slot->number = number;
    if (number < count) return VdmResult::MoreExpected;
    state.bits = slot->bits;
    state.channel = channel;
    slot->total = 0;
    return VdmResult::Complete;
}

void ApplyVDM(AisAssemblyState& state, std::string_view sentence, NmeaInfo& info)
{
    if (AssembleVdm(state, sentence) != VdmResult::Complete) return;
    SixBitState& bits = state.bits;
    // Only the read position goes back to the start; SixBitInit would empty the payload as well.
    bits.position = 0;
    bits.remainder = 0;
    bits.remainderBits = 0;
    state.messageType = std::uint8_t(SixBitGet(bits, 6));
    // Set for every complete message, even one whose type is not decoded or for which no message
    // slot is left.
    info.mask |= NMEA_VDM;
    const int type = state.messageType;
    const bool decoded = type == 1 || type == 2 || type == 3 || type == 4 || type == 5 || type == 9 ||
                         type == 18 || type == 19 || type == 21 || type == 24;
    if (!decoded || info.aisMessageCount >= AisMessageSlots) return;
    // The count goes up before decoding, so a message that fails to decode still uses a slot.
    // Clearing the slot first keeps fields of an earlier message out of those this type does not
    // fill.
    AisMessage& m = info.aisMessages[info.aisMessageCount++];
    m = AisMessage{};
    bool ok = false;
    switch (type) {
    case 1:
    case 2:
    case 3: ok = DecodeClassA(bits, m, type); break;
    case 4: ok = DecodeBaseStation(bits, m); break;
    case 5: ok = DecodeStaticVoyage(bits, m); break;
    case 9: ok = DecodeSarAircraft(bits, m); break;
    case 18: ok = DecodeClassB(bits, m); break;
    case 19: ok = DecodeClassBExtended(bits, m); break;
    case 21: ok = DecodeAidToNavigation(bits, m); break;
    case 24: ok = DecodeStaticReport(bits, m); break;
    }
    // The type is stored only after success, so a decoder's partial results are never labelled as
    // a message.
    if (ok)
        m.messageType = std::uint8_t(type);
    else
        m = AisMessage{};  // a failed slot reads as empty
}
