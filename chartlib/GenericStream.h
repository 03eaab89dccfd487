/*
 * Declares a stream that subclasses extend by overriding hooks around the shared buffer. Start
 * runs after opening and rewinding, AfterFill after each block read, and BeforeFlush ahead of each
 * block written. HeaderSize tells Seek and Tell how many leading bytes to hide from callers.
 */
#pragma once
// Buffered byte stream over a zip archive entry (libzip) or a C file, read
// and written in 51200-byte blocks.
#include <cstdio>
#include <string>
#include <zip.h>

class GenericStream {
public:
    static constexpr int kBlock = 51200;

    GenericStream() = default;
    // Start resolves to the base version during construction, so a subclass's override does not
    // run here.
    GenericStream(std::FILE* file, bool write) { AttachFile(file, write); }
    GenericStream(const GenericStream&) = delete;
    GenericStream& operator=(const GenericStream&) = delete;
    virtual ~GenericStream();

    bool Open(zip_t* archive, const std::string& name, bool write);
    bool OpenFile(const std::string& path, bool write);
    bool AttachFile(std::FILE* file, bool write);
    bool AttachEntry(zip_file_t* entry);
    bool Close();

    int Read(void* buffer, int length);
    int ReadLine(char* p, int n);
    int Write(const void* data, int length);
    int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Flush();
    bool Rewind();
    bool Seek(long offset, int origin);
    long Tell() const;
    int Error() const;
    bool IsOpen() const { return entry_ || file_; }
    bool HasArchive() const { return archive_ != nullptr; }
    zip_t* Archive() const { return archive_; }

protected:
    virtual void BeforeFlush() {}
    virtual void AfterFill() {}
    virtual bool Start() { return true; }
    virtual int HeaderSize() const { return 0; }

private:
    void Reset(bool write);
    bool Fill();

    char buffer_[kBlock];
    // Bytes held in buffer_: read data, or output waiting to be flushed.
    int valid_ = 0;
    int position_ = 0;
    int writeMode_ = 0;
    std::FILE* file_ = nullptr;
    long base_ = 0;
    zip_t* archive_ = nullptr;
    zip_file_t* entry_ = nullptr;
    // Decides whether Close releases the handle or only forgets it.
    bool owner_ = false;
    std::string entryName_;
    std::string tempPath_;
};
