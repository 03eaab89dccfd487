/*
 * Keeps one decoded picture at a time, which Reset, the next real decode or the destructor frees
 * unless the Take methods have handed it over. The Decode methods return 1 on success and 0 on
 * failure.
 */
#pragma once
// PNG tiles decoded with libpng into top-down DIBs.
#include "chartlib/Dib.h"

#include <string>
#include <zip.h>

class DataStream;

class PngDecoder {
public:
    explicit PngDecoder(bool keepAlpha = false) : keepAlpha_(keepAlpha) {}
    // A copy would free the same two buffers twice.
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;
    ~PngDecoder() { Reset(); }

    int DecodeEntry(zip_t* archive, const std::string& name);
    int DecodeStream(DataStream& stream);
    int DecodeFile(const std::string& path);
    // The caller now owns the block and must release it with std::free; Header then returns null.
    BitmapInfo* TakeHeader();
    unsigned char* TakePixels();
    void Reset();

    const BitmapInfo* Header() const { return header_; }
    const unsigned char* Pixels() const { return pixels_; }
    std::int64_t Stride() const { return stride_; }
    float ResolutionX() const { return dpiX_; }
    float ResolutionY() const { return dpiY_; }
    // The last libpng or builder message of a failed decode.
    const std::string& LastError() const { return error_; }

    static constexpr int kMaxSide = 16384;

private:
    int PngToDib(DataStream& stream, float scale);

    unsigned char* pixels_ = nullptr;
    BitmapInfo* header_ = nullptr;
    // -1 until a decode succeeds, and again after Reset.
    int scale_ = -1;
    std::string name_;
    std::int64_t stride_ = 0;
    float dpiX_ = 0, dpiY_ = 0;
    bool keepAlpha_;
    std::string error_;
};

void PremultiplyAlpha(unsigned char* pixels, int width, int height);
