/*
 * Moves bytes between callers and a C file or zip entry through one buffer that serves either
 * reading or writing. When reading, base_ is the source offset of the buffer's first byte and
 * position_ the cursor within it; when writing, valid_ counts the bytes not yet flushed. Entries
 * are written to a temporary file that Close hands to the archive. Each open or attach goes
 * through Reset, which closes the previous stream first.
 */
#include "chartlib/GenericStream.h"

#include "chartlib/LibrarySeams.h"
#include "chartlib/TextScan.h"
#include "chartlib/ZipRef.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

GenericStream::~GenericStream()
{
    // Virtual calls made from here reach only the base versions, so a subclass that needs its own
    // BeforeFlush on the last block must call Close in its own destructor.
    Close();
}

void GenericStream::Reset(bool write)
{
    // Close has to run before writeMode_ changes, because it uses the old mode to decide whether
    // to flush and add an entry.
    Close();
    valid_ = position_ = 0;
    base_ = 0;
    writeMode_ = write ? 1 : 0;
}

bool GenericStream::Open(zip_t* archive, const std::string& name, bool write)
{
    Reset(write);
    archive_ = archive;
    entryName_ = name;
    if (write) {
        tempPath_ = Seams().tempName("QXSTR", ".tmp");
        file_ = std::fopen(tempPath_.c_str(), "wb");
    } else if (archive) {
        entry_ = zip_fopen(archive, name.c_str(), 0);
    }
    owner_ = true;
    base_ = 0;
    return IsOpen() && Start();
}

bool GenericStream::OpenFile(const std::string& path, bool write)
{
    Reset(write);
    // Close leaves archive_ and tempPath_ set. Clearing archive_ keeps a temporary file from an
    // earlier Open from being added again when this file closes, and it must follow Reset, whose
    // Close may still need the archive.
    archive_ = nullptr;
    file_ = std::fopen(path.c_str(), write ? "wb" : "rb");
    owner_ = true;
    return file_ && Start();
}

bool GenericStream::AttachFile(std::FILE* file, bool write)
{
    Reset(write);
    archive_ = nullptr;
    file_ = file;
    // Close flushes an attached file but leaves closing it to the caller.
    owner_ = false;
    return Start();
}

bool GenericStream::AttachEntry(zip_file_t* entry)
{
    Reset(false);
    archive_ = nullptr;
    entry_ = entry;
    owner_ = false;
    return entry_ && Start();
}

bool GenericStream::Close()
{
    if (!IsOpen())
        return false;
    // Pending bytes must reach the file before it is closed, and the file must be closed before
    // libzip is given its path.
    const bool r = writeMode_ ? Flush() : true;
    if (entry_ && owner_)
        zip_fclose(entry_);
    entry_ = nullptr;
    if (file_ && owner_)
        std::fclose(file_);
    file_ = nullptr;
    if (writeMode_ && archive_ && !tempPath_.empty()) {
        zip_source_t* source = zip_source_file(archive_, tempPath_.c_str(), 0, -1);
        if (!source)
            return r;
        if (zip_file_add(archive_, entryName_.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            // libzip takes over the source only when the add succeeds; after a failure it still
            // belongs to this code.
            zip_source_free(source);
            return false;
        }
        // The archive reads the file when it is closed; removed after that.
        NoteArchiveTempFile(archive_, tempPath_);
        return true;
    }
    return r;
}

bool GenericStream::Fill()
{
    if (!IsOpen())
        return false;
    // Steps past the old block, so callers must have consumed it. At the end of the data valid_
    // becomes 0 and base_ stays at the end, which keeps Tell correct.
    base_ += valid_;
    long n = 0;
    if (entry_)
        n = zip_fread(entry_, buffer_, kBlock);
    else
        n = static_cast<long>(std::fread(buffer_, 1, kBlock, file_));
    valid_ = n > 0 ? static_cast<int>(n) : 0; // a read error ends the data
    position_ = 0;
    AfterFill();
    return valid_ > 0;
}

// Returns fewer than n bytes only when the data ends, 0 at the end, and -1 when closed or writing.
int GenericStream::Read(void* buffer, int n)
{
    if (!IsOpen() || writeMode_)
        return -1;
    auto* out = static_cast<char*>(buffer);
    int total = 0;
    while (n > 0 && (position_ < valid_ || Fill())) {
        const int k = std::min(valid_ - position_, n);
        std::memcpy(out + total, buffer_ + position_, k);
        position_ += k;
        total += k;
        n -= k;
    }
    return total;
}

// Accepts CR, LF or a pair in either order and keeps the terminator in the text. A result of 0
// means the data ended or n left no room for a character; with n of 1 only the closing zero is
// stored.
int GenericStream::ReadLine(char* p, int n)
{
    if (!IsOpen() || writeMode_)
        return -1;
    int count = 0;
    bool ended = false;
    while (n > 1 && !ended) {
        if (position_ >= valid_ && !Fill())
            break;
        int r = std::min(valid_ - position_, n - 1);
        while (r > 0 && !ended) {
            const char c = buffer_[position_++];
            p[count++] = c;
            --r;
            --n;
            if (c == '\r' || c == '\n') {
                ended = true;
                const char other = c == '\r' ? '\n' : '\r';
                // r was capped at n - 1, so taking the second terminator still leaves room for the
                // closing zero.
                if (r >= 2 && buffer_[position_] == other)
                    p[count++] = buffer_[position_++];
            }
        }
    }
    if (n > 0)
        p[count] = '\0';
    return count;
}

int GenericStream::Write(const void* data, int n)
{
    if (!file_ || !writeMode_)
        return -1;
    const auto* in = static_cast<const char*>(data);
    int total = 0;
    while (n > 0) {
        // A full buffer is flushed only when more bytes arrive, so the last block stays in memory
        // until Flush or Close.
        if (valid_ >= kBlock && !Flush())
            return -1;
        const int k = std::min(kBlock - valid_, n);
        std::memcpy(buffer_ + valid_, in + total, k);
        valid_ += k;
        total += k;
        n -= k;
    }
    return total;
}

int GenericStream::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The whole text is formatted before writing, so its length is not tied to the buffer size.
    std::string text;
    const bool ok = FormatText(text, format, args);
    va_end(args);
    return ok ? Write(text.data(), static_cast<int>(text.size())) : -1;
}

// Does nothing and succeeds when reading or when no bytes are pending. If the write fails, valid_
// is kept and the bytes still count as pending.
bool GenericStream::Flush()
{
    if (!IsOpen())
        return false;
    if (!writeMode_ || valid_ == 0)
        return true;
    BeforeFlush();
    if (file_) {
        if (std::fwrite(buffer_, 1, valid_, file_) != static_cast<std::size_t>(valid_) || std::fflush(file_) != 0)
            return false;
    }
    base_ += valid_;
    valid_ = position_ = 0;
    return true;
}

bool GenericStream::Rewind()
{
    valid_ = position_ = 0;
    base_ = 0;
    if (file_)
        std::rewind(file_);
    else if (entry_ || archive_) {
        // Going back in an entry means opening it again by name, which an attached entry cannot
        // do.
        if (!archive_ || entryName_.empty())
            return false;
        if (entry_ && owner_)
            zip_fclose(entry_);
        entry_ = zip_fopen(archive_, entryName_.c_str(), 0);
        owner_ = true;
        if (!entry_)
            return false;
    }
    // Runs the subclass's start step again, since the stream is back in front of any header.
    Start();
    return true;
}

bool GenericStream::Seek(long offset, int origin)
{
    if (!IsOpen() || writeMode_)
        return false;
    const int h = HeaderSize();
    // b is the offset of the buffer's first byte as callers count it, without the header.
    long b = base_ - h;
    if (origin == 1)
        offset += b + position_;
    else if (origin != 0)
        return false;
    if (offset < 0)
        return false;
    if (offset >= b && offset < b + valid_) {
        position_ = static_cast<int>(offset - b);
        return true;
    }
    if (offset < b) {
        if (!Rewind())
            return false;
        b = base_ - h;
    }
    if (file_) {
        // Reading restarts at a multiple of 8 counted from the header, so AfterFill sees blocks
        // aligned that way. For offset 1003 the file goes to 1000 plus the header, and position_
        // becomes 3.
        const long a = offset - offset % 8;
        if (std::fseek(file_, a + h, SEEK_SET) != 0)
            return false;
        base_ = a + h;
        valid_ = position_ = 0;
        if (offset != a) {
            if (!Fill())
                return false;
            position_ = static_cast<int>(offset - a);
        }
        return true;
    }
    // An entry only reads forward: drop whole blocks of 8 bytes.
    position_ = valid_;
    b = base_ + valid_ - h;
    while (offset - b >= 8) {
        // kBlock is itself a multiple of 8, so capping the skip keeps the alignment. From 0 to
        // 1003 this drops 1000 bytes and leaves 3 for the Fill below.
        const long skip = std::min<long>((offset - b) / 8 * 8, kBlock);
        const long got = zip_fread(entry_, buffer_, skip);
        if (got <= 0)
            return false;
        base_ += valid_;
        valid_ = static_cast<int>(got);
        // Marks the dropped bytes as consumed, so the next Fill moves base_ past them.
        position_ = valid_;
        b = base_ + valid_ - h;
    }
    if (!Fill())
        return false;
    position_ = static_cast<int>(offset - (base_ - h));
    return position_ <= valid_;
}

long GenericStream::Tell() const
{
    return (writeMode_ ? base_ + valid_ : base_ + position_) - HeaderSize();
}

int GenericStream::Error() const
{
    if (!IsOpen())
        return -1;
    // Entries report 0 here; a failed zip_fread shows up only as the end of the data.
    return file_ ? std::ferror(file_) : 0;
}
