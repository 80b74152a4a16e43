/*
 * Passes a decoding error on before touching the slot, and otherwise moves the decoded bitmap out
 * of its Result into the slot through Assign.
 */
#include "picture/file_loader.h"

#include <utility>

namespace velmor {

Status LoadPictureFile(ColorRef color, PictureSlot& target, const std::string& fileName, const PictureLimits& limits,
                       const DecodeOptions& options, const PictureSizeRule& sizeRule) {
    Result<Bitmap24> decoded = DecodePictureFile(fileName, color, limits, options, sizeRule);
    if (!decoded) return Error(decoded.error());
    target.Assign(std::move(decoded).value());
    return Status();
}

}  // namespace velmor
