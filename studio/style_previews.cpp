#include "studio/style_previews.h"

#include <algorithm>

#include "display/transition_display.h"
#include "raster/stretch.h"
#include "studio/project.h"

namespace velmor::studio {

namespace {

// The show's Step when the author sets no speed: the previews move the way the show does.
constexpr uint16_t kPreviewStep = 4;

// picture shrunk (or enlarged) to cover width x height, the overhang cut equally on both sides.
Bitmap24 Cover(const Bitmap24& picture, int32_t width, int32_t height) {
    Bitmap24 out(width, height);
    const int64_t w = picture.Width(), h = picture.Height();
    Rect src{0, 0, picture.Width(), picture.Height()};
    if (w * height > h * width) {  // wider than the cell: the sides go
        const int32_t sw = static_cast<int32_t>(std::max<int64_t>(1, h * width / height));
        src.left = static_cast<int32_t>((w - sw) / 2);
        src.right = src.left + sw;
    } else {
        const int32_t sh = static_cast<int32_t>(std::max<int64_t>(1, w * height / width));
        src.top = static_cast<int32_t>((h - sh) / 2);
        src.bottom = src.top + sh;
    }
    StretchCopy(out, out.Bounds(), picture, src);
    return out;
}

Bitmap24 Plain(int32_t width, int32_t height, ColorRef color) {
    Bitmap24 b(width, height);
    b.Fill(color);
    return b;
}

}  // namespace

PreviewPair MakePreviewPair(const std::vector<std::string>& paths, int32_t width, int32_t height,
                            const std::function<bool()>& cancelled) {
    width = std::max<int32_t>(width, 1);
    height = std::max<int32_t>(height, 1);
    // Decoded at a few times the cell's size: a panorama still covers the cell's height after
    // shrinking, and a JPEG decodes at a fraction of its size.
    const int32_t side = 4 * std::max(width, height);
    std::vector<Bitmap24> found;
    for (const std::string& path : paths) {
        if (found.size() == 2 || (cancelled && cancelled())) break;
        PictureLook look = LookAtPicture(path, side);
        if (!look.thumbnail.Empty()) found.push_back(Cover(look.thumbnail, width, height));
    }
    PreviewPair pair;
    if (found.size() == 2) {
        pair.from = std::move(found[0]);
        pair.to = std::move(found[1]);
        pair.fromProject = true;
    } else {
        pair.from = Plain(width, height, kPreviewFromColor);
        pair.to = Plain(width, height, kPreviewToColor);
    }
    return pair;
}

std::vector<Bitmap24> RenderStyleFrames(const Bitmap24& from, const Bitmap24& to, StyleNumber style,
                                        int32_t frameCount) {
    frameCount = std::max<int32_t>(frameCount, 2);
    std::vector<Bitmap24> frames;
    frames.reserve(static_cast<size_t>(frameCount));
    const auto ignore = [](const Rect&) {};
    for (int32_t i = 0; i < frameCount; ++i) {
        const auto progress = static_cast<uint8_t>(i * 100 / (frameCount - 1));
        Bitmap24 frame(to.Width(), to.Height());
        ComposeTransitionFrame(frame, from, to, style, kPreviewStep, progress, false, ignore);
        frames.push_back(std::move(frame));
    }
    return frames;
}

StylePreviews::StylePreviews(Deliver deliver, unsigned workers) : deliver_(std::move(deliver)) {
    if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) throw;  // no worker at all: no preview would ever come
            break;
        }
    }
}

StylePreviews::~StylePreviews() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        ++generation_;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

uint64_t StylePreviews::Start(std::vector<std::string> paths, int32_t width, int32_t height, int32_t frameCount) {
    uint64_t generation;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The new set is in place before the wait lets the workers in: a worker that woke during
        // the wait with the old set's state would deliver the old set's frames as the new set's.
        generation = ++generation_;
        active_ = true;
        paths_ = std::move(paths);
        width_ = std::max<int32_t>(width, 1);
        height_ = std::max<int32_t>(height, 1);
        frameCount_ = std::max<int32_t>(frameCount, 2);
        pairBeingMade_ = false;
        pair_.reset();
        nextStyle_ = 1;
        wake_.notify_all();
        // Frames of the old set being handed over are through once this returns.
        idle_.wait(lock, [this, generation] { return !HandingOverBefore(generation); });
    }
    return generation;
}

void StylePreviews::Cancel() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++generation_;
    active_ = false;
    pair_.reset();
    // A worker already handing over frames of the cancelled set finishes that first.
    idle_.wait(lock, [this] { return !HandingOverBefore(generation_); });
}

uint64_t StylePreviews::Generation() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

bool StylePreviews::HandingOverBefore(uint64_t generation) const {
    return std::any_of(handingOver_.begin(), handingOver_.end(), [generation](uint64_t g) { return g < generation; });
}

bool StylePreviews::Cancelled(uint64_t generation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation != generation_;
}

void StylePreviews::Run() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Work is there while the set's pair waits to be made, or made and styles remain.
        wake_.wait(lock, [this] {
            return stopping_ || (active_ && ((!pair_ && !pairBeingMade_) || (pair_ && nextStyle_ <= kStyleCount)));
        });
        if (stopping_) return;
        const uint64_t generation = generation_;
        if (!pair_) {
            // One worker reads the two pictures; the others wait for them.
            pairBeingMade_ = true;
            const std::vector<std::string> paths = paths_;
            const int32_t width = width_, height = height_;
            lock.unlock();
            auto pair = std::make_shared<PreviewPair>(
                MakePreviewPair(paths, width, height, [this, generation] { return Cancelled(generation); }));
            lock.lock();
            if (generation == generation_) {
                pair_ = std::move(pair);
                pairBeingMade_ = false;
                wake_.notify_all();
            }
            continue;
        }
        const auto style = static_cast<StyleNumber>(nextStyle_++);
        const std::shared_ptr<const PreviewPair> pair = pair_;
        const int32_t frameCount = frameCount_;
        lock.unlock();
        std::vector<Bitmap24> frames = RenderStyleFrames(pair->from, pair->to, style, frameCount);
        lock.lock();
        // Frames of a set cancelled meanwhile are dropped; Cancel waits for a hand-over underway.
        if (generation != generation_) continue;
        handingOver_.push_back(generation);
        lock.unlock();
        deliver_(generation, style, std::move(frames));
        lock.lock();
        handingOver_.erase(std::find(handingOver_.begin(), handingOver_.end(), generation));
        idle_.notify_all();
    }
}

}  // namespace velmor::studio
