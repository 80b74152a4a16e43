// The picture and font objects of the display component. A PictureSlot holds at most one graphic, always
// a Bitmap24 once loaded (every format is flattened to a bitmap), and tells its owner about every
// change through OnChange. A CaptionFont is the plain description of a caption font; the Win32 text layer
// turns it into a GDI font when it draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "raster/bitmap24.h"

namespace velmor {

class PictureSlot {
public:
    PictureSlot() = default;
    // Copies the graphic only; the copy has no change handler.
    PictureSlot(const PictureSlot& other) : has_(other.has_), bitmap_(other.bitmap_) {}
    PictureSlot& operator=(const PictureSlot&) = delete;

    // Whether the picture holds a graphic (a bitmap, possibly of size 0 x 0).
    bool HasGraphic() const { return has_; }
    // The graphic; an empty bitmap when the picture holds none.
    const Bitmap24& Bitmap() const { return bitmap_; }
    int32_t Width() const { return bitmap_.Width(); }
    int32_t Height() const { return bitmap_.Height(); }

    // Replaces the graphic and notifies.
    void Assign(const Bitmap24& bitmap) {
        bitmap_ = bitmap;
        has_ = true;
        Changed();
    }
    void Assign(Bitmap24&& bitmap) {
        bitmap_ = std::move(bitmap);
        has_ = true;
        Changed();
    }
    // Copies another picture's graphic; nothing (null) clears it. Notifies either way.
    void Assign(const PictureSlot* other) {
        if (other == this) return;
        if (other == nullptr || !other->has_) {
            Clear();
            return;
        }
        Assign(other->bitmap_);
    }
    void Clear() {
        bitmap_.Clear();
        has_ = false;
        Changed();
    }

    // For code that edits the bitmap in place: call Changed() when done.
    Bitmap24& MutableBitmap() {
        has_ = true;
        return bitmap_;
    }
    void Changed() {
        if (OnChange) OnChange();
    }

    std::function<void()> OnChange;

private:
    bool has_ = false;
    Bitmap24 bitmap_;
};

// Font styles, combinable.
enum FontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A caption font as the settings describe it. The defaults are those of a freshly made font of the
// system this runtime comes from.
struct CaptionFont {
    std::string Name = "MS Sans Serif";
    int32_t Size = 8;          // points
    ColorRef Color = 0x000000; // the text colour
    uint8_t Style = 0;         // FontStyle bits
    uint8_t Charset = 1;       // DEFAULT_CHARSET
};

}  // namespace velmor
