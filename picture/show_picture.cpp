#include "picture/show_picture.h"

#include <utility>

#include "picture/caption_text.h"
#include "picture/file_loader.h"
#include "picture/fitting.h"
#include "picture/picture_caption.h"

namespace velmor {

namespace {

// Whether the picture may be fitted while it loads: only when the outcome is the same as loading
// first and fitting after (the scaling modes).
bool FitsWhileLoading(const PictureStage& stage, PictureSize size) {
    return stage.adjustPictures && (stage.sizeMode == 0 || stage.sizeMode == 2) && size.width > 0 && size.height > 0;
}

}  // namespace

namespace {

// The steps after the load: fitting (unless the load fitted already), background, caption and
// enlargement. metadata is what the file said about itself, for a caption taken from the picture.
bool Prepare(const std::string& fileName, const PictureStage& stage, PictureSlot& picture,
             std::unique_ptr<PictureSlot>& previous, Rect& area, const PictureMetadata& metadata, bool fittedWhileLoading) {
    if (!stage.adjustPictures) return true;
    const PictureSize size = stage.size;
    Bitmap24 next;
    if (!fittedWhileLoading) {
        Result<bool> fitted = FitPicture(picture.Bitmap(), stage.sizeMode, size.width, size.height, stage.color, next);
        if (!fitted) return false;
        if (*fitted) picture.Assign(std::move(next));
    }
    area = Rect{0, 0, picture.Width(), picture.Height()};

    if (PlaceOnBackground(picture.Bitmap(), size.width, size.height, stage.color, stage.backgroundKind,
                          stage.background, stage.randomPosition, next))
        picture.Assign(std::move(next));

    const std::shared_ptr<const CaptionTextRenderer> renderer = GetCaptionTextRenderer();
    CaptionSpec caption = stage.caption;
    if (CaptionComesFromPicture(stage.captionSource))
        caption.text = CaptionFromPicture(stage.captionSource, fileName, metadata);
    Result<bool> captioned = DrawCaption(picture.Bitmap(), size.width, size.height, stage.color,
                                         renderer.get(), caption, area.Height(), next);
    if (!captioned) return false;
    if (*captioned) picture.Assign(std::move(next));

    // The first picture is its own predecessor, so it is not enlarged (unless in preview).
    if (!previous) previous = std::make_unique<PictureSlot>(picture);

    if (stage.backgroundKind == kBackgroundColor) {
        const int32_t refWidth = stage.previewMode ? size.width : previous->Width();
        const int32_t refHeight = stage.previewMode ? size.height : previous->Height();
        Rect enlargedArea;
        const bool enlarged =
            EnlargePicture(picture.Bitmap(), refWidth, refHeight, stage.previewMode, stage.color, next, enlargedArea);
        if (enlarged) area = enlargedArea;
        previous = std::make_unique<PictureSlot>(picture);
        if (enlarged) picture.Assign(std::move(next));
    }
    return true;
}

}  // namespace

bool LoadAndPreparePicture(const std::string& fileName, const PictureStage& stage, PictureSlot& picture,
                           std::unique_ptr<PictureSlot>& previous, Rect& area) {
    // One guard over every step: exhausted memory or a failing change handler ends the load, and the
    // show goes on with what the picture holds.
    try {
        PictureMetadata metadata;
        const DecodeOptions reading{stage.autoRotate, &metadata};
        const PictureSize size = stage.size;
        // A picture headed for the scaling fit is fitted as it loads: a JPEG or PNG is resampled row
        // by row as it is decoded, the same pixels as decoding and then fitting without ever holding
        // the full-size picture (a camera's 12 megapixels would otherwise cost 36 MB and most of the
        // load time); a WebP is scaled by libwebp as it decodes; the other formats are fitted right
        // after decoding, before the picture takes them. The rule sees the upright size, so a picture
        // whose axes swap is fitted as it will stand.
        PictureSizeRule fitRule;
        if (FitsWhileLoading(stage, size)) {
            const bool always = stage.sizeMode == 2;
            fitRule = [always, size](int32_t w, int32_t h) {
                if (always || w > size.width || h > size.height) return ScaleToFitSize(w, h, size.width, size.height);
                return PictureSize{w, h};
            };
        }
        if (!LoadPictureFile(stage.color, picture, fileName, {}, reading, fitRule)) return false;
        return Prepare(fileName, stage, picture, previous, area, metadata, static_cast<bool>(fitRule));
    } catch (...) {
        return false;
    }
}

bool PreparePictureAgain(const std::string& fileName, const PictureStage& stage, PictureSlot& picture,
                         std::unique_ptr<PictureSlot>& previous, Rect& area) {
    try {
        return Prepare(fileName, stage, picture, previous, area, PictureMetadata{}, false);
    } catch (...) {
        return false;
    }
}

}  // namespace velmor
