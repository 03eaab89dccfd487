#pragma once
#include "platform/gfx/GfxTypes.h"

// What the drawing layer needs of a window it draws for: the size of its
// client area in pixels. The toolkit's windows implement it (platform/ui);
// headless code and tests use OffscreenWindow.
namespace gfx {

class Window {
public:
    virtual ~Window() = default;
    virtual SizeU ClientPixelSize() const = 0;
    virtual bool IsOccluded() const { return false; }
};

class OffscreenWindow : public Window {
public:
    explicit OffscreenWindow(SizeU size = {}) : size_(size) {}
    SizeU ClientPixelSize() const override { return size_; }
    void SetClientPixelSize(SizeU size) { size_ = size; }

private:
    SizeU size_;
};

// The desktop's DPI (96 unless the toolkit layer or a test sets another).
struct Dpi {
    float x = 96, y = 96;
};
Dpi DesktopDpi();
void SetDesktopDpi(Dpi dpi);

} // namespace gfx
