/*
 * Routes one set of stream calls to several kinds of byte source. DataStream sends each read,
 * write and seek to the first back end it has, in the order GenericStream, GzLayer, HookStream, C
 * file. GzLayer either leaves the work to zlib's own gz functions or runs inflate and deflate
 * itself over a hook table, counting position_ in uncompressed bytes. HookStream fills such a
 * table with callbacks into itself, so the table is valid only while the HookStream lives. Layers
 * must be taken down from the top, because closing a gz writer still sends bytes through the hooks
 * below it.
 */
#include "chartlib/StreamHooks.h"

#include "chartlib/GenericStream.h"
#include "chartlib/TextScan.h"

#include <cstdarg>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

std::FILE* AsFile(void* user)
{
    return static_cast<std::FILE*>(user);
}

HookStream* AsHook(void* user)
{
    return static_cast<HookStream*>(user);
}

// Builds a label for error texts when a layer has no path. Only the low 32 bits of the pointer are
// kept: 0x7f0012345678 gives "<hook:12345678>", which fits the buffer but need not be unique.
std::string HexName(const char* kind, const void* p)
{
    char text[32];
    std::snprintf(text, sizeof text, "<%s:%X>", kind,
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p) & 0xFFFFFFFFu));
    return text;
}

bool LooksCompressed(const unsigned char* b, long n)
{
    // The length test comes first, so a source of zero or one byte counts as plain.
    if (n >= 2 && b[0] == 0x1f && b[1] == 0x8b)
        return true; // gzip
    // A zlib header has method 8 in the low nibble, a window code of at most 7 in the high one,
    // and both bytes as a big-endian number divisible by 31. For 78 9c that number is 30876 = 31 *
    // 996, so it matches.
    return n >= 2 && (b[0] & 0x0f) == 8 && (b[0] >> 4) <= 7 && ((b[0] << 8) | b[1]) % 31 == 0; // zlib
}

} // namespace

StreamHooks StdioHooks(std::FILE* file)
{
    StreamHooks h{};
    h.user = file;
    h.read = [](void* u, void* b, long n) { return static_cast<long>(std::fread(b, 1, n, AsFile(u))); };
    h.write = [](void* u, const void* d, long n) { return static_cast<long>(std::fwrite(d, 1, n, AsFile(u))); };
    h.seek = [](void* u, long o, int origin) { return static_cast<long>(std::fseek(AsFile(u), o, origin)); };
    h.rewind = [](void* u) {
        std::rewind(AsFile(u));
        return 0;
    };
    h.tell = [](void* u) { return std::ftell(AsFile(u)); };
    h.error = [](void* u) { return std::ferror(AsFile(u)); };
    h.close = [](void* u) { return std::fclose(AsFile(u)); };
    h.flush = [](void* u) { return std::fflush(AsFile(u)); };
    return h;
}

HookStream::HookStream(std::FILE* file, const char* mode) : file_(file)
{
    Init(mode);
}

HookStream::HookStream(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)), ownsFile_(true)
{
    Init(mode);
}

void HookStream::Init(const char* mode)
{
    // Any mode without 'w' goes through a GenericStream. With 'w', or when the file is null,
    // stream_ stays null and the methods use file_ directly, returning -1 if that is null too.
    if (file_ && !std::strchr(mode, 'w')) {
        stream_ = std::make_unique<GenericStream>();
        stream_->AttachFile(file_, false);
    }
    // The table points back at this object, which is why HookStream cannot be copied.
    hooks_.user = this;
    hooks_.read = [](void* u, void* b, long n) { return AsHook(u)->Read(b, n); };
    hooks_.write = [](void* u, const void* d, long n) { return AsHook(u)->Write(d, n); };
    hooks_.seek = [](void* u, long o, int origin) { return AsHook(u)->Seek(o, origin); };
    hooks_.rewind = [](void* u) { return AsHook(u)->Rewind(); };
    hooks_.tell = [](void* u) { return AsHook(u)->Tell(); };
    hooks_.error = [](void* u) { return AsHook(u)->Error(); };
    hooks_.close = [](void* u) { return AsHook(u)->Close(); };
    hooks_.flush = [](void* u) { return AsHook(u)->Flush(); };
}

HookStream::~HookStream()
{
    // The GenericStream is attached to file_, so it is flushed and destroyed before the file is
    // closed.
    if (stream_)
        stream_->Flush();
    stream_.reset();
    if (ownsFile_ && file_)
        std::fclose(file_);
}

long HookStream::Read(void* buffer, long n)
{
    if (stream_)
        return stream_->Read(buffer, static_cast<int>(n));
    return file_ ? static_cast<long>(std::fread(buffer, 1, n, file_)) : -1;
}

long HookStream::Write(const void* data, long n)
{
    if (stream_)
        return stream_->Write(data, static_cast<int>(n));
    return file_ ? static_cast<long>(std::fwrite(data, 1, n, file_)) : -1;
}

long HookStream::Seek(long offset, int origin)
{
    // GenericStream reports success as a bool; the table follows fseek, with 0 for success and -1
    // for failure.
    if (stream_)
        return stream_->Seek(offset, origin) ? 0 : -1;
    return file_ ? std::fseek(file_, offset, origin) : -1;
}

int HookStream::Rewind()
{
    if (stream_) {
        stream_->Rewind();
        return 0;
    }
    if (!file_)
        return -1;
    std::rewind(file_);
    return 0;
}

long HookStream::Tell()
{
    if (stream_)
        return stream_->Tell();
    return file_ ? std::ftell(file_) : -1;
}

int HookStream::Error()
{
    if (stream_)
        return stream_->Error();
    return file_ ? std::ferror(file_) : -1;
}

int HookStream::Close()
{
    if (stream_)
        return stream_->Close() ? 0 : -1;
    if (!file_)
        return -1;
    const int r = std::fclose(file_);
    // Clearing the pointer keeps the destructor from closing the file again and makes later calls
    // return -1.
    file_ = nullptr;
    return r;
}

int HookStream::Flush()
{
    if (stream_)
        return stream_->Flush() ? 0 : -1;
    return file_ ? std::fflush(file_) : -1;
}

GzLayer* gzopen_hooks(StreamHooks* hooks, const char* mode)
{
    if (!hooks)
        return nullptr;
    auto* g = new GzLayer();
    // The table is kept by pointer, so it must outlive the layer, including the final Close.
    g->hooks_ = hooks;
    g->writing_ = std::strchr(mode, 'w') || std::strchr(mode, 'a');
    g->path_ = HexName("hook", hooks);
    // 15 is the largest window size in bits and the added 16 asks zlib for a gzip wrapper instead
    // of a zlib one.
    if (g->writing_ && deflateInit2(&g->z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete g;
        return nullptr;
    }
    // A writer is ready at once. A reader stays unstarted until its first Read, so opening it does
    // not touch the source.
    g->started_ = g->writing_;
    return g;
}

GzLayer* gzopen_stdio(std::FILE* file, const char* mode)
{
    if (!file)
        return nullptr;
    // zlib reads a duplicate descriptor from the file's position; the C
    // file stays open after the gz close.
    std::fflush(file);
    // The C library reads ahead, so the descriptor may stand beyond the logical position: after 10
    // bytes consumed it can be at 4096. ftell gives 10, and the lseek below moves the descriptor
    // back there. A source without a position yields -1 and is left where it is.
    const long at = std::ftell(file);
    const int fd = ::dup(fileno(file));
    if (fd < 0)
        return nullptr;
    if (at >= 0)
        ::lseek(fd, at, SEEK_SET);
    gzFile z = gzdopen(fd, mode);
    // gzdopen takes over the descriptor only when it succeeds, so on failure the duplicate is
    // closed here.
    if (!z) {
        ::close(fd);
        return nullptr;
    }
    auto* g = new GzLayer();
    g->file_ = z;
    g->path_ = HexName("file", file);
    return g;
}

GzLayer* gzopen_path(const std::string& path, const char* mode)
{
    gzFile z = gzopen(path.c_str(), mode);
    if (!z)
        return nullptr;
    auto* g = new GzLayer();
    g->file_ = z;
    g->path_ = path;
    return g;
}

GzLayer::~GzLayer()
{
    Close();
}

// Returns false in every case, so that callers can record the message and leave in one statement.
bool GzLayer::Fail(const char* message)
{
    error_ = path_ + ": " + (message ? message : "error");
    return false;
}

long GzLayer::HookRead(unsigned char* out, long length)
{
    const long n = hooks_->read(hooks_->user, out, length);
    if (n < 0) {
        Fail("read error");
        return -1;
    }
    return n;
}

// Reads the first block and decides from its opening bytes whether to decompress. The block stays
// in in_ as pending input, so the source needs no seek back. An empty source counts as plain and
// then reads as 0 bytes.
bool GzLayer::StartRead()
{
    started_ = true;
    const long n = HookRead(in_, sizeof in_);
    if (n < 0)
        return false;
    z_.next_in = in_;
    z_.avail_in = static_cast<uInt>(n);
    plain_ = !LooksCompressed(in_, n);
    // Adding 32 lets zlib detect a gzip or a zlib header by itself.
    if (!plain_ && inflateInit2(&z_, 15 + 32) != Z_OK)
        return Fail("out of memory");
    return true;
}

// Returns the number of bytes delivered, 0 at the end of the data and -1 on failure. The layer
// starts itself on the first call; plain data is copied through, anything else is inflated into
// the caller's buffer.
long GzLayer::Read(void* buffer, long length)
{
    if (file_) {
        const int n = gzread(file_, buffer, static_cast<unsigned>(length));
        if (n < 0) {
            int code = 0;
            Fail(gzerror(file_, &code));
        }
        return n;
    }
    if (!hooks_ || writing_ || closed_ || length < 0)
        return -1;
    if (!started_ && !StartRead())
        return -1;
    auto* out = static_cast<unsigned char*>(buffer);
    long total = 0;
    if (plain_) {
        // The block read for detection is handed out first, then the hooks read straight into the
        // caller's buffer. With 16384 bytes pending, a request for 20000 copies those and asks the
        // hooks for 3616.
        const long k = std::min<long>(z_.avail_in, length);
        std::memcpy(out, z_.next_in, k);
        z_.next_in += k;
        z_.avail_in -= static_cast<uInt>(k);
        total = k;
        while (total < length) {
            const long n = HookRead(out + total, length - total);
            if (n <= 0)
                break;
            total += n;
        }
        position_ += total;
        return total;
    }
    if (failed_)
        return -1;
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(length);
    while (z_.avail_out > 0 && !ended_) {
        if (z_.avail_in == 0 && !inputEnded_) {
            const long n = HookRead(in_, sizeof in_);
            if (n < 0) {
                failed_ = true;
                break;
            }
            inputEnded_ = n == 0;
            z_.next_in = in_;
            z_.avail_in = static_cast<uInt>(n);
        }
        // inflate may hold output after the last input: it runs until it stalls.
        const uInt before = z_.avail_out;
        const int r = inflate(&z_, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            // A further gzip member continues the data.
            if (z_.avail_in == 0 && !inputEnded_) {
                const long n = HookRead(in_, sizeof in_);
                inputEnded_ = n <= 0;
                z_.next_in = in_;
                z_.avail_in = n > 0 ? static_cast<uInt>(n) : 0;
            }
            // inflateReset keeps next_in and avail_in, so decoding goes on with the next member.
            // Other trailing bytes are ignored and end the data.
            if (z_.avail_in >= 2 && z_.next_in[0] == 0x1f && z_.next_in[1] == 0x8b)
                inflateReset(&z_);
            else
                ended_ = true;
        } else if (r == Z_OK || r == Z_BUF_ERROR) {
            // No input is left and inflate produced nothing, so the data is cut short. This sets
            // ended_ and not failed_: bytes already decoded are delivered, later reads return 0,
            // and the error text remains.
            if (inputEnded_ && z_.avail_in == 0 && z_.avail_out == before) {
                Fail("unexpected end of file");
                ended_ = true;
            }
        } else {
            Fail(z_.msg ? z_.msg : "data error");
            failed_ = true;
            break;
        }
    }
    // Bytes decoded before a failure are handed out; the next read fails.
    total = length - z_.avail_out;
    // If 70 bytes were decoded before the failure, this call returns 70 and the next one stops at
    // the failed_ test above with -1.
    if (failed_ && total == 0)
        return -1;
    position_ += total;
    return total;
}

// Runs deflate on the pending input and passes the output to the write hook in blocks of up to
// 16384 bytes. A completely filled block means more output may wait, so the loop goes on; with
// Z_FINISH it also repeats until deflate stops returning Z_OK, which is when the trailer is out.
bool GzLayer::FlushDeflate(int flush)
{
    unsigned char out[16384];
    int r;
    do {
        z_.next_out = out;
        z_.avail_out = sizeof out;
        r = deflate(&z_, flush);
        const long have = static_cast<long>(sizeof out - z_.avail_out);
        if (have > 0 && hooks_->write(hooks_->user, out, have) != have)
            return Fail("write error");
    } while (z_.avail_out == 0 || (flush == Z_FINISH && r == Z_OK));
    return true;
}

bool GzLayer::Write(const void* data, long length)
{
    if (file_)
        return gzwrite(file_, data, static_cast<unsigned>(length)) == length;
    if (!hooks_ || !writing_ || closed_)
        return false;
    // deflate does not modify its input; the cast only suits zlib's pointer type. The input is
    // consumed before this returns, so the caller may reuse its buffer, though compressed bytes
    // may stay inside zlib until Close.
    z_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z_.avail_in = static_cast<uInt>(length);
    if (!FlushDeflate(Z_NO_FLUSH))
        return false;
    position_ += length;
    return true;
}

// Positions are uncompressed offsets and the result is the new position. Origin 0 counts from the
// start and 1 from the current position; others are refused over hooks. Moving forward decodes and
// discards; moving back restarts from the beginning of the source. From position 5000, an offset
// of -1000 with origin 1 gives 4000, so the source is rewound and 4000 bytes are skipped.
long GzLayer::Seek(long offset, int origin)
{
    if (file_)
        return gzseek(file_, offset, origin);
    if (!hooks_ || writing_ || closed_)
        return -1;
    if (origin == 1)
        offset += position_;
    else if (origin != 0)
        return -1;
    if (offset < 0)
        return -1;
    if (offset < position_) {
        if (hooks_->seek(hooks_->user, 0, 0) == -1)
            return -1;
        // Plain data never set up an inflate state, so there is none to free.
        if (started_ && !plain_)
            inflateEnd(&z_);
        // The next Read finds started_ false and runs the detection again on this cleared state.
        z_ = z_stream{};
        started_ = ended_ = inputEnded_ = failed_ = false;
        error_.clear();
        position_ = 0;
    }
    std::vector<unsigned char> skip(8192);
    // Skipping to 20000 from 0 reads 8192, 8192 and 3616 bytes. If the data ends first, the seek
    // fails and the position stays where the data ended.
    while (position_ < offset) {
        const long n = Read(skip.data(), std::min<long>(offset - position_, static_cast<long>(skip.size())));
        if (n <= 0)
            return -1;
    }
    return position_;
}

int GzLayer::Close()
{
    // The destructor calls Close as well, so a repeated call must do nothing.
    if (closed_)
        return 0;
    closed_ = true;
    if (file_) {
        const int r = gzclose(file_);
        file_ = nullptr;
        return r == Z_OK ? 0 : -1;
    }
    int r = 0;
    if (writing_) {
        // No new input is given: Z_FINISH only drains what deflate still holds and writes the
        // trailer.
        z_.avail_in = 0;
        r = FlushDeflate(Z_FINISH) ? 0 : -1;
        deflateEnd(&z_);
    } else if (started_ && !plain_)
        inflateEnd(&z_);
    return r; // the table's close is never called
}

DataStream::DataStream(HookStream* hooks, bool gz) : hooks_(hooks)
{
    // Over a borrowed hook stream the gz layer is opened for reading only. A null hooks pointer
    // leaves the object without a back end.
    if (gz)
        gz_ = gzopen_hooks(hooks ? hooks->Hooks() : nullptr, "rb");
}

// With hook set, the file is wrapped in a HookStream owned here; otherwise it is used directly.
// The file itself stays the caller's, since ownsFile_ is not set.
DataStream::DataStream(std::FILE* file, const char* mode, bool gz, bool hook)
{
    if (hook) {
        hooks_ = new HookStream(file, mode);
        ownsHooks_ = true;
    } else
        file_ = file;
    if (gz)
        gz_ = hook ? gzopen_hooks(hooks_->Hooks(), mode) : gzopen_stdio(file, mode);
}

DataStream::DataStream(const std::string& path, const char* mode, bool gz)
{
    if (gz)
        gz_ = gzopen_path(path, mode);
    else {
        file_ = std::fopen(path.c_str(), mode);
        ownsFile_ = file_ != nullptr;
    }
}

DataStream::DataStream(zip_t* archive, const std::string& entry, const char* mode)
    : stream_(new GenericStream()), ownsStream_(true)
{
    // A failed open drops the stream, so HasBackEnd reports false and later calls fail.
    if (!stream_->Open(archive, entry, std::strchr(mode, 'w') != nullptr)) {
        delete stream_;
        stream_ = nullptr;
    }
}

DataStream::DataStream(GenericStream* stream) : stream_(stream) {}

// The gz layer goes first, since its Close may still write through hooks_. Only then are the hooks
// flushed, and deleted if owned; a borrowed HookStream must therefore outlive this object.
DataStream::~DataStream()
{
    if (ownsStream_)
        delete stream_;
    delete gz_; // closes it
    if (hooks_) {
        hooks_->Flush();
        if (ownsHooks_)
            delete hooks_;
    }
    if (ownsFile_ && file_)
        std::fclose(file_);
}

long DataStream::Read(void* buffer, long length)
{
    if (stream_)
        return stream_->Read(buffer, static_cast<int>(length));
    if (gz_)
        return gz_->Read(buffer, length);
    if (hooks_)
        return hooks_->Read(buffer, length);
    if (file_)
        return static_cast<long>(std::fread(buffer, 1, length, file_));
    return -1;
}

bool DataStream::Write(const void* data, long length)
{
    if (stream_)
        return stream_->Write(data, static_cast<int>(length)) == length;
    if (gz_)
        return gz_->Write(data, length);
    if (hooks_)
        return hooks_->Write(data, length) == length;
    if (file_)
        return std::fwrite(data, 1, length, file_) == static_cast<std::size_t>(length);
    return false;
}

// Brings the back ends' results to one bool: the gz layer returns a position, where 0 or more is
// success, while hooks and fseek return 0.
bool DataStream::Seek(long offset, int origin)
{
    if (stream_)
        return stream_->Seek(offset, origin);
    if (gz_)
        return gz_->Seek(offset, origin) >= 0;
    if (hooks_)
        return hooks_->Seek(offset, origin) == 0;
    if (file_)
        return std::fseek(file_, offset, origin) == 0;
    return false;
}

bool DataStream::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text;
    // The whole text is formatted before anything is written, so a format failure writes nothing.
    const bool ok = FormatText(text, format, args);
    va_end(args);
    return ok ? Write(text.data(), static_cast<long>(text.size())) : false;
}
