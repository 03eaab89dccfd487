/*
 * Appends received NMEA text to a log file, leaving out chosen identifiers, and has helpers for
 * the exclusion setting and the name of a new log. Start opens the file, Write takes each received
 * block, and Close ends the recording; a block that comes while no recording is on is ignored.
 * Without exclusions a block is stored directly. With them it is split into pieces, and an
 * incomplete last piece waits in pending_ for the next block.
 */
#include "nmea/NmeaRecorder.h"

#include <cctype>
#include <system_error>

bool NmeaRecorder::Start(const std::filesystem::path& path)
{
    Close();
    recording_ = true;
    // Append mode keeps what the file already holds; binary mode matters because WriteWithoutCr
    // makes the CR LF ends itself.
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) {
        recording_ = false;
        return false;
    }
    path_ = path;
    return true;
}

void NmeaRecorder::Close()
{
    recording_ = false;
    if (file_) {
        std::fflush(file_);
        std::fclose(file_);
        file_ = nullptr;
    }
}

// Every byte but CR; each LF is stored as CR LF.
void NmeaRecorder::WriteWithoutCr(std::string_view text)
{
    for (const char c : text) {
        if (c == '\r') continue;
        if (c == '\n') std::fputc('\r', file_);
        std::fputc(c, file_);
    }
}

void NmeaRecorder::Write(std::string_view block)
{
    if (!IsRecording()) return;
    if (exclusions.empty()) {
        WriteWithoutCr(block);
        std::fflush(file_);
        return;
    }

    std::string text = pending_;
    text.append(block);
    std::vector<size_t> cuts;
    // Each '$' and each '!' starts a piece: an AIS sentence is kept or left
    // out by its own identifier, not with the sentence before it.
    const auto starts = [](char c) { return c == '$' || c == '!'; };
    if (!text.empty() && !starts(text[0])) cuts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
        if (starts(text[i])) cuts.push_back(i);
    // The end of the text closes the last piece: "x\n$A\n!B" has cuts 0, 2, 5 and 7, giving "x\n",
    // "$A\n" and "!B", and the last one waits for its LF.
    cuts.push_back(text.size());

    std::vector<std::string_view> pieces;
    const std::string_view all(text);
    for (size_t k = 0; k + 1 < cuts.size(); ++k) pieces.push_back(all.substr(cuts[k], cuts[k + 1] - cuts[k]));
    std::string nextPending;
    // The last piece is whole once its line has ended: a block may end
    // between the star and the checksum.
    if (!pieces.empty() && pieces.back().find('\n') == std::string_view::npos) {
        // Copied, because the pieces are views into text, which ends with this call.
        nextPending = std::string(pieces.back());
        pieces.pop_back();
    }
    for (std::string_view piece : pieces) {
        bool excluded = false;
        // Compared as a prefix, so "$GPG" would leave out $GPGGA and $GPGSV alike. An empty entry
        // would match every piece and is passed over.
        for (const std::string& id : exclusions)
            if (!id.empty() && piece.substr(0, id.size()) == id) excluded = true;
        if (excluded) continue;
        // Drops text standing before the first start character, and fragments.
        if (piece.size() >= 10 && (piece[0] == '$' || piece[0] == '!')) WriteWithoutCr(piece);
    }
    pending_ = nextPending.size() <= PendingLimit ? std::move(nextPending) : std::string();
    std::fflush(file_);
}

std::vector<std::string> SplitRecordToExclude(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        // Runs of blanks, also at either end, give no empty identifiers.
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string JoinRecordToExclude(const std::vector<std::string>& identifiers)
{
    std::string text;
    for (const std::string& id : identifiers) {
        if (!text.empty()) text += ' ';
        text += id;
    }
    return text;
}

std::string ProposeNmeaLogName(const std::filesystem::path& folder, const DateTime& now)
{
    char base[32];
    std::snprintf(base, sizeof base, "%04d-%02d-%02d", now.year, now.month, now.day);
    const std::string baseName = base;
    int highest = 0;
    bool plainExists = false;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty loop, and the plain name
    // is proposed.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
        if (name.compare(0, baseName.size(), baseName) != 0) continue;
        if (name == baseName + ".txt") plainExists = true;
        std::string rest = name.substr(0, name.size() - 4).substr(baseName.size());
        if (rest.empty()) continue;
        // Skips the three characters of " - ": "2024-07-05 - 12.txt" leaves " - 12" and then "12".
        rest = rest.size() > 3 ? rest.substr(3) : std::string();
        if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0]))) continue;
        int n = 0;
        // The bound on n stops long digit runs before the int can overflow.
        for (size_t i = 0; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])) && n < 100000; ++i)
            n = n * 10 + (rest[i] - '0');
        if (n > highest) highest = n;
    }
    // The plain name is preferred while it is free, even if numbered logs exist. With it taken and
    // 3 the highest number, the result ends in " - 4.txt".
    if (!plainExists) return baseName + ".txt";
    return baseName + " - " + std::to_string(highest + 1) + ".txt";
}
