// PictureDispenser: the one picture list that several screens draw from when each monitor runs a
// show of its own. It decides which entry of PictureList a screen shows next, so that no two
// screens show the same picture at once while the list has enough pictures, the picture order
// (ImageSequence) holds across all screens (in order and shuffled-once lists are shown through
// once per pass, whichever screen takes an entry), and, with MonitorShape, an upright screen takes
// upright pictures and a wide screen wide ones while there are such pictures to take. A picture's
// shape is asked of the owner's ShapeOf only when it matters, once per entry. Owned by the
// full-screen window; the screens' show drivers only borrow it. "Enough pictures" means more than
// there are screens: with as many or fewer, a screen changes to a picture another one shows rather
// than keep its own for ever. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmor {

enum class PictureShape : uint8_t { Unknown, Upright, Wide, Square };

// Upright when taller than wide, wide when wider than tall; unknown for an empty size.
PictureShape ShapeOfSize(int32_t width, int32_t height);

class PictureDispenser {
public:
    using ShapeOf = std::function<PictureShape(size_t entry)>;

    // count: the list's entries; sequence: ImageSequence (1 a random pick each time, any other
    // value in list order); matchShape: MonitorShape.
    PictureDispenser(size_t count, uint8_t sequence, bool matchShape, ShapeOf shapeOf);

    // A screen of the given size that draws from the list; returns its number.
    size_t AddScreen(int32_t width, int32_t height);
    size_t ScreenCount() const { return screens_.size(); }

    // The entry the screen shows next, never one that `tried` marks (the entries it could not show
    // within this tick); -1 when no entry is left. By preference an entry no screen shows, of the
    // screen's shape; then one no screen shows; then one only another screen shows; then the one
    // it shows itself. The entry counts as the screen's from here on.
    int32_t Next(size_t screen, const std::vector<bool>* tried = nullptr);
    // The entry the screen was last given; -1 before the first.
    int32_t Showing(size_t screen) const { return screen < screens_.size() ? screens_[screen].showing : -1; }

private:
    struct Screen {
        PictureShape shape = PictureShape::Unknown;
        int32_t showing = -1;
    };

    bool ShownElsewhere(size_t screen, size_t entry) const;
    bool FitsShape(PictureShape screen, size_t entry);
    // The pick among candidates by the order; with `shape` only an entry that fits it.
    std::optional<size_t> Pick(std::vector<size_t> candidates, std::optional<PictureShape> shape);

    size_t count_;
    bool shuffle_;
    bool matchShape_;
    ShapeOf shapeOf_;
    std::vector<Screen> screens_;
    std::vector<std::optional<PictureShape>> shapes_;  // asked once per entry
    std::vector<bool> shownThisPass_;                  // the ordered lists' pass through the list
    int32_t cursor_ = -1;                              // the entry handed out last (ordered lists)
};

}  // namespace velmor
