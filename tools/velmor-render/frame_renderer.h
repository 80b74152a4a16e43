// The rendering core of velmor-render: frames composed by the display component itself (a
// TransitionDisplay in manual mode without a window), generated test pictures, the contact sheet and
// the per-style timings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "display/main_thread_queue.h"
#include "display/transition_display.h"
#include "raster/bitmap24.h"

namespace velmor::render {

// Composes frames of transitions from one old picture to one new picture of the same size.
class FrameRenderer {
public:
    // The component first shows oldPicture (painted on black), so its old frame is exactly that.
    FrameRenderer(const Bitmap24& oldPicture, const Bitmap24& newPicture);
    ~FrameRenderer();

    // The frame of style at progress with the given Step. Styles drawing at random start from the
    // same seed on every call, so a frame is reproducible.
    const Bitmap24& Compose(int32_t style, int32_t progress, int32_t step = 4);

private:
    MainThreadQueue queue_;
    std::unique_ptr<TransitionDisplay> screen_;
};

// Two test pictures of the given size that differ everywhere and show their orientation.
Bitmap24 TestPicture(int32_t width, int32_t height, bool isNew);

// Reads a BMP (any common variant) or PNG picture.
Result<Bitmap24> ReadPicture(const std::string& path);
// Writes a 24-bit BMP or a PNG, chosen by the extension of path.
Status WritePicture(const std::string& path, const Bitmap24& bitmap);

// Every style at progress 25, 50 and 75, thumbnails of thumbWidth x thumbHeight, each style
// labelled with its number and name.
Bitmap24 ContactSheet(int32_t thumbWidth, int32_t thumbHeight);

struct StyleTiming {
    int32_t style = 0;
    double msPerFrame = 0;  // median over the frames of a whole transition, in its best round
    double ratio = 0;       // to the frame copy timed just before that round of the style
};
struct BenchResult {
    double copyMs = 0;  // median time of copying one frame (memcpy) over the whole run
    std::vector<StyleTiming> styles;
};
// Times every style (or only `onlyStyle` when it is 0..150) at width x height, Step 4: whole
// transitions in three rounds through the styles, keeping each style's best round.
BenchResult Bench(int32_t width, int32_t height, int32_t onlyStyle);

}  // namespace velmor::render
