#pragma once
// Byte sources behind the tile decoder: a table of stream operations
// (StreamHooks), a hook stream over a C file, a gz layer (zlib) that reads
// compressed and plain data alike, and the DataStream facade over them.
#include <cstdio>
#include <memory>
#include <string>
#include <zip.h>
#include <zlib.h>

class GenericStream;

struct StreamHooks {
    void* user;
    long (*read)(void* user, void* buffer, long length);
    long (*write)(void* user, const void* data, long length);
    long (*seek)(void* user, long offset, int origin);
    int (*rewind)(void* user);
    long (*tell)(void* user);
    int (*error)(void* user);
    int (*close)(void* user);
    int (*flush)(void* user);
};

// A table over a C file with the C library's operations.
StreamHooks StdioHooks(std::FILE* file);

class HookStream {
public:
    HookStream(std::FILE* file, const char* mode);       // not owned
    HookStream(const std::string& path, const char* mode); // owned
    HookStream(const HookStream&) = delete;
    HookStream& operator=(const HookStream&) = delete;
    ~HookStream();

    StreamHooks* Hooks() { return &hooks_; }
    long Read(void* buffer, long length);
    long Write(const void* data, long length);
    long Seek(long offset, int origin);
    int Rewind();
    long Tell();
    int Error();
    int Close();
    int Flush();

private:
    void Init(const char* mode);
    StreamHooks hooks_{};
    std::unique_ptr<GenericStream> stream_;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
};

// zlib's gz layer, or over a hook table a small inflate/deflate stream
// (gzip or zlib headers detected; plain data passes through).
class GzLayer {
public:
    GzLayer(const GzLayer&) = delete;
    GzLayer& operator=(const GzLayer&) = delete;
    ~GzLayer();

    long Read(void* buffer, long length);
    bool Write(const void* data, long length);
    long Seek(long offset, int origin); // -1 on failure
    int Close();
    const std::string& Path() const { return path_; }
    // "path: message" of the last failure, empty when none.
    const std::string& ErrorText() const { return error_; }

    friend GzLayer* gzopen_hooks(StreamHooks* hooks, const char* mode);
    friend GzLayer* gzopen_stdio(std::FILE* file, const char* mode);
    friend GzLayer* gzopen_path(const std::string& path, const char* mode);

private:
    GzLayer() = default;
    bool Fail(const char* message);
    bool StartRead();
    long HookRead(unsigned char* out, long length);
    bool FlushDeflate(int flush);

    gzFile file_ = nullptr;
    StreamHooks* hooks_ = nullptr;
    bool writing_ = false;
    bool plain_ = false;
    bool started_ = false;
    bool ended_ = false;      // end of the compressed data
    bool inputEnded_ = false; // end of the source
    bool failed_ = false;
    z_stream z_{};
    unsigned char in_[16384];
    long position_ = 0;
    std::string path_;
    std::string error_;
    bool closed_ = false;
};

GzLayer* gzopen_hooks(StreamHooks* hooks, const char* mode);
GzLayer* gzopen_stdio(std::FILE* file, const char* mode);
GzLayer* gzopen_path(const std::string& path, const char* mode);

class DataStream {
public:
    DataStream(HookStream* hooks, bool gz);
    DataStream(std::FILE* file, const char* mode, bool gz, bool hook);
    DataStream(const std::string& path, const char* mode, bool gz);
    DataStream(zip_t* archive, const std::string& entry, const char* mode);
    explicit DataStream(GenericStream* stream);
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;
    ~DataStream();

    long Read(void* buffer, long length);
    bool Write(const void* data, long length);
    bool Seek(long offset, int origin);
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool HasBackEnd() const { return stream_ || gz_ || hooks_ || file_; }

private:
    GenericStream* stream_ = nullptr;
    GzLayer* gz_ = nullptr;
    HookStream* hooks_ = nullptr;
    std::FILE* file_ = nullptr;
    bool ownsStream_ = false, ownsHooks_ = false, ownsFile_ = false;
};
