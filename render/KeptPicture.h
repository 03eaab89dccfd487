#pragma once
// A layer's last picture, kept over a transparent ground with a key of
// everything it was drawn from: a frame whose key matches paints the kept
// picture instead of drawing the layer again. Drawing a layer into its own
// surface and painting that over the frame gives the frame the layer would
// have given (the layers draw with the over operator), up to rounding.
#include "platform/gfx/Brush.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "platform/gfx/Bitmap.h"
#include "render/WrappedPicture.h"

class RenderContext;

// A running hash of plain values (their bytes, padding included: hash only
// types without padding or values set whole).
class PictureKey {
public:
    template <class T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, sizeof(T) - i < 8 ? sizeof(T) - i : 8);
            hash_ = (std::rotl(hash_, 23) ^ word) * 0x9E3779B97F4A7C15ull;
        }
    }
    void AddBrush(const gfx::Brush& b)
    {
        Add(b.GetKind());
        Add(b.GetColor());
        Add(b.Opacity());
    }
    // Many words at once: four lanes run side by side, then fold into the
    // key (the same words in the same order give the same key).
    void AddWords(const std::uint64_t* words, std::size_t count)
    {
        std::uint64_t lane[4] = {hash_, hash_ ^ 0x9E3779B97F4A7C15ull, hash_ + 0x632BE59BD9B4E019ull, ~hash_};
        std::size_t i = 0;
        for (; i + 4 <= count; i += 4)
            for (int k = 0; k < 4; ++k)
                lane[k] = (std::rotl(lane[k], 23) ^ words[i + std::size_t(k)]) * 0x9E3779B97F4A7C15ull;
        for (std::uint64_t l : lane)
            Add(l);
        for (; i < count; ++i)
            Add(words[i]);
        Add(count);
    }
    std::uint64_t Value() const { return hash_ ^ (hash_ >> 29); }

private:
    std::uint64_t hash_ = 0x243F6A8885A308D3ull;
};

class KeptPicture {
public:
    // Paints the kept picture when it was drawn under `key` for a target of
    // this size and scale; else draws the layer into it first (`draw` draws
    // on rc.Target, which is the kept surface meanwhile). Without memory for
    // the surface the layer is drawn straight onto the target.
    void Draw(RenderContext& rc, std::uint64_t key, const std::function<void(RenderContext&)>& draw);
    // The same for a layer that moves with the view: `key` leaves the view's
    // offset out, (x, y) is where the view puts a fixed point (DIP). After
    // a move by whole pixels the kept picture moves with it (its rows and
    // columns wrap round, see render/WrappedPicture.h), and the layer is
    // drawn only where the move uncovered, clipped to there (the clip bounds
    // tell `draw` where). `movable` false draws it whole.
    void DrawMoving(RenderContext& rc, std::uint64_t key, double x, double y, bool movable,
                    const std::function<void(RenderContext&)>& draw);
    void Forget()
    {
        bitmap_.Reset();
        spare_.Reset();
    }

private:
    // Draws the layer into `into` (the kept picture or the spare), clipped
    // to `clips` (DIP) when there are any.
    void DrawInto(gfx::Bitmap& into, RenderContext& rc, const std::function<void(RenderContext&)>& draw,
                  std::initializer_list<gfx::RectF> clips);
    void Paint(RenderContext& rc);
    // The spare picture, of the kept one's size and scale; false without memory.
    bool MakeSpare();
    // An empty picture of this size and scale; false without memory.
    bool Renew(gfx::SizeU size, float scale);

    gfx::Bitmap bitmap_;
    gfx::Bitmap spare_;  // where uncovered strips are drawn
    WrapOrigin wrap_;
    std::uint64_t key_ = 0;
    double originX_ = 0, originY_ = 0;  // device pixels
};
