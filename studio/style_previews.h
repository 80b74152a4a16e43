// The Transitions tab's previews: for every style a handful of small frames of that style going from
// one of the project's pictures to another, composed by the display component's own frame composer
// (ComposeTransitionFrame), so a preview shows exactly what the show draws. StylePreviews renders a
// set on worker threads and hands each style's frames to a callback on the worker that made them;
// a new set (the project or its pictures changed) cancels the one underway. A picture no decoder
// reads is passed over; with fewer than two readable pictures the previews run between two plain
// colours.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "effects/effect_table.h"
#include "raster/bitmap24.h"

namespace velmor::studio {

// The two pictures every preview runs between, both width x height.
struct PreviewPair {
    Bitmap24 from, to;
    bool fromProject = false;  // false: the plain colours
};

// The colours a preview runs between when the project has fewer than two readable pictures.
constexpr ColorRef kPreviewFromColor = 0x8C5A2E;  // a deep blue
constexpr ColorRef kPreviewToColor = 0x3CA0E6;    // an orange

// The first two pictures of paths that a decoder reads, each shrunk to cover width x height (cut
// equally on both sides of the longer direction). cancelled, when given, is asked between pictures;
// answering true ends the search early with the plain colours.
PreviewPair MakePreviewPair(const std::vector<std::string>& paths, int32_t width, int32_t height,
                            const std::function<bool()>& cancelled = {});

// frameCount (at least 2) frames of style at progress evenly spread from 0 to 100: the first is
// from, the last is to. Step is the show's default, so the geometry is the show's.
std::vector<Bitmap24> RenderStyleFrames(const Bitmap24& from, const Bitmap24& to, StyleNumber style,
                                        int32_t frameCount);

class StylePreviews {
public:
    // One style's frames of the set generation; called on a worker thread.
    using Deliver = std::function<void(uint64_t generation, StyleNumber style, std::vector<Bitmap24> frames)>;

    // workers 0: one per core.
    explicit StylePreviews(Deliver deliver, unsigned workers = 0);
    ~StylePreviews();
    StylePreviews(const StylePreviews&) = delete;
    StylePreviews& operator=(const StylePreviews&) = delete;

    // Starts rendering styles 1..150 between the first two readable pictures of paths, cancelling
    // the set underway. Returns the new set's generation, which its deliveries carry.
    uint64_t Start(std::vector<std::string> paths, int32_t width, int32_t height, int32_t frameCount);
    // Cancels the set underway: once this returns, nothing more of it is delivered.
    void Cancel();
    uint64_t Generation() const;

private:
    void Run();
    bool Cancelled(uint64_t generation) const;
    bool HandingOverBefore(uint64_t generation) const;  // with mutex_ held

    const Deliver deliver_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    bool stopping_ = false;
    // The set underway.
    uint64_t generation_ = 0;
    bool active_ = false;
    std::vector<std::string> paths_;
    int32_t width_ = 0, height_ = 0, frameCount_ = 2;
    bool pairBeingMade_ = false;
    std::shared_ptr<const PreviewPair> pair_;
    int32_t nextStyle_ = 1;
    std::vector<uint64_t> handingOver_;  // the set of each worker inside deliver_ right now
    std::vector<std::thread> threads_;
};

}  // namespace velmor::studio
