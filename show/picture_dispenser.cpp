#include "show/picture_dispenser.h"

#include <algorithm>

#include "core/random.h"

namespace velmor {

PictureShape ShapeOfSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return PictureShape::Unknown;
    if (width == height) return PictureShape::Square;
    return width > height ? PictureShape::Wide : PictureShape::Upright;
}

PictureDispenser::PictureDispenser(size_t count, uint8_t sequence, bool matchShape, ShapeOf shapeOf)
    : count_(count),
      shuffle_(sequence == 1),
      matchShape_(matchShape && shapeOf != nullptr),
      shapeOf_(std::move(shapeOf)),
      shapes_(count),
      shownThisPass_(count, false) {}

size_t PictureDispenser::AddScreen(int32_t width, int32_t height) {
    screens_.push_back({ShapeOfSize(width, height), -1});
    return screens_.size() - 1;
}

bool PictureDispenser::ShownElsewhere(size_t screen, size_t entry) const {
    for (size_t s = 0; s < screens_.size(); ++s)
        if (s != screen && screens_[s].showing == static_cast<int32_t>(entry)) return true;
    return false;
}

bool PictureDispenser::FitsShape(PictureShape screen, size_t entry) {
    if (!shapes_[entry]) shapes_[entry] = shapeOf_(entry);
    const PictureShape picture = *shapes_[entry];
    // A picture whose shape cannot be told, or a square one, suits every screen.
    return picture == screen || picture == PictureShape::Unknown || picture == PictureShape::Square;
}

std::optional<size_t> PictureDispenser::Pick(std::vector<size_t> candidates, std::optional<PictureShape> shape) {
    if (shuffle_) {
        // Drawn at random; an entry of the wrong shape is put aside and another drawn, so only the
        // entries drawn are ever looked at.
        while (!candidates.empty()) {
            const size_t k = static_cast<size_t>(Random(static_cast<int32_t>(candidates.size())));
            const size_t entry = candidates[k];
            if (!shape || FitsShape(*shape, entry)) return entry;
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
        }
        return std::nullopt;
    }
    // In list order after the entry handed out last, entries not yet shown in this pass first: an
    // entry one screen passed over for its shape is another's before the pass ends.
    const auto distance = [&](size_t entry) {
        const size_t start = static_cast<size_t>(cursor_ + 1) % count_;
        return (entry + count_ - start) % count_;
    };
    std::stable_sort(candidates.begin(), candidates.end(), [&](size_t a, size_t b) {
        if (shownThisPass_[a] != shownThisPass_[b]) return !shownThisPass_[a];
        return distance(a) < distance(b);
    });
    for (size_t entry : candidates)
        if (!shape || FitsShape(*shape, entry)) return entry;
    return std::nullopt;
}

int32_t PictureDispenser::Next(size_t screen, const std::vector<bool>* tried) {
    if (screen >= screens_.size() || count_ == 0) return -1;
    Screen& own = screens_[screen];
    std::vector<size_t> open, free;
    for (size_t i = 0; i < count_; ++i) {
        if (tried != nullptr && i < tried->size() && (*tried)[i]) continue;
        open.push_back(i);
        if (!ShownElsewhere(screen, i) && static_cast<int32_t>(i) != own.showing) free.push_back(i);
    }
    std::optional<size_t> chosen;
    if (matchShape_ && own.shape != PictureShape::Unknown && own.shape != PictureShape::Square)
        chosen = Pick(free, own.shape);
    if (!chosen) chosen = Pick(free, std::nullopt);
    if (!chosen) {
        // Fewer pictures than screens: one another screen shows, before the screen's own again.
        std::vector<size_t> others;
        for (size_t i : open)
            if (static_cast<int32_t>(i) != own.showing) others.push_back(i);
        chosen = Pick(others, std::nullopt);
    }
    if (!chosen) chosen = Pick(open, std::nullopt);
    if (!chosen) return -1;
    if (!shuffle_) {
        if (shownThisPass_[*chosen]) std::fill(shownThisPass_.begin(), shownThisPass_.end(), false);
        shownThisPass_[*chosen] = true;
        cursor_ = static_cast<int32_t>(*chosen);
    }
    own.showing = static_cast<int32_t>(*chosen);
    return own.showing;
}

}  // namespace velmor
