#include "picture/decoder_support.h"

#include <utility>

#include "picture/orientation.h"

namespace velmor {

bool DecodedRows::Begin(int32_t width, int32_t height, uint8_t turn, const PictureSizeRule& sizeRule, bool resample) {
    turn_ = turn;
    const PictureSize upright = SwapsAxes(turn) ? PictureSize{height, width} : PictureSize{width, height};
    const PictureSize size = resample && sizeRule ? sizeRule(upright.width, upright.height) : upright;
    if (size == upright) {
        // Turned, if at all, once the whole picture is there.
        bitmap_.Resize(width, height);
        return !bitmap_.Empty();
    }
    resampler_ = std::make_unique<StreamResampler>(width, height, size.width, size.height, turn);
    return true;
}

Bitmap24 DecodedRows::Finish(PictureMetadata& metadata, bool upright) {
    if (resampler_) {
        // The resampler hands out the upright picture when it was given a turn.
        metadata.pixelsUpright = turn_ != kOrientationUpright;
        return std::move(resampler_->Result());
    }
    SettleOrientation(bitmap_, metadata, upright);
    return std::move(bitmap_);
}

}  // namespace velmor
