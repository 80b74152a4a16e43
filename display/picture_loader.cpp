// Loading a picture file into the component's Picture and preparing it for the show: fitted by
// SizeMode, placed on its background, captioned, and enlarged over its predecessor. Every step
// that makes a new bitmap assigns it to Picture, so each may fire the component's OnChange.
#include "display/picture_loader.h"

#include <memory>
#include <utility>

#include "core/file_io.h"
#include "core/text.h"
#include "display/picture_fitting.h"
#include "display/picture_preparation.h"
#include "display/picture_text.h"
#include "display/velmor_screen.h"

namespace velmor {

Status LoadJpegFile(Bitmap24& bitmap, const std::string& fileName, const PictureLimits& limits) {
    if (!FileExists(fileName)) return Status();
    Result<Bitmap24> decoded = DecodeJpegFile(fileName, limits);
    if (!decoded) return Error(decoded.error());
    bitmap = std::move(decoded).value();
    return Status();
}

Status LoadGifFile(Bitmap24& bitmap, const std::string& fileName, ColorRef color, const PictureLimits& limits) {
    std::string data;
    if (!FileExists(fileName)) return Error("picture file not found: " + fileName);
    if (!ReadWholeFile(fileName, data, limits.maxFileBytes)) return Error("cannot read picture file: " + fileName);
    Result<Bitmap24> decoded = DecodeGif(reinterpret_cast<const uint8_t*>(data.data()), data.size(), color, limits);
    if (!decoded) return Error(decoded.error());
    bitmap = std::move(decoded).value();
    return Status();
}

Status LoadPictureFile(ColorRef color, TPicture& target, const std::string& fileName, const PictureLimits& limits) {
    const std::string ext = AsciiUpper(ExtractFileExt(fileName));
    if (ext == ".JPG" || ext == ".JPEG" || ext == ".GIF") {
        // The picture is made to hold a bitmap first; a JPEG that does not exist leaves it so.
        if (!target.HasGraphic()) {
            target.MutableBitmap();
            target.Changed();
        }
        if (ext != ".GIF" && !FileExists(fileName)) return Status();
        Bitmap24 bitmap;
        if (ext == ".GIF") {
            Status s = LoadGifFile(bitmap, fileName, color, limits);
            if (!s) return s;
        } else {
            Status s = LoadJpegFile(bitmap, fileName, limits);
            if (!s) return s;
        }
        target.Assign(std::move(bitmap));
        return Status();
    }
    Result<Bitmap24> decoded = DecodePictureFile(fileName, color, limits);
    if (!decoded) return Error(decoded.error());
    target.Assign(std::move(decoded).value());
    return Status();
}

Status LoadPictureFile(const TCustomVelmorscreen& component, TPicture& target, const std::string& fileName) {
    return LoadPictureFile(component.Color(), target, fileName);
}

namespace {

// Whether LoadPicture may fit a JPEG while decoding it: only when the outcome is the same as
// loading first and fitting after, so the control must keep its size when Picture changes (which
// AutoSize would otherwise do before the fit reads it).
bool FitsWhileDecoding(const TCustomVelmorscreen& c, const std::string& fileName) {
    const std::string ext = AsciiUpper(ExtractFileExt(fileName));
    return (ext == ".JPG" || ext == ".JPEG") && c.AdjustPictures && (c.SizeMode == 0 || c.SizeMode == 2) &&
           (!c.AutoSize() || c.Align() != alNone) && c.Width() > 0 && c.Height() > 0 && FileExists(fileName);
}

}  // namespace

void TCustomVelmorscreen::LoadPicture(const std::string& fileName) {
    // One guard over every step: a failure ends the load quietly, Picture keeping what the last
    // completed step left.
    try {
        Bitmap24 next;
        if (FitsWhileDecoding(*this, fileName)) {
            // A JPEG headed for the scaling fit is resampled row by row as it is decoded: the same
            // pixels as decoding and then fitting, without ever holding the full-size picture
            // (a camera's 12 megapixels would otherwise cost 36 MB and most of the load time).
            if (!Picture().HasGraphic()) {
                Picture().MutableBitmap();
                Picture().Changed();
            }
            const int32_t width = Width();
            const int32_t height = Height();
            const bool always = SizeMode == 2;
            Result<Bitmap24> decoded = DecodeJpegFile(fileName, {}, [&](int32_t w, int32_t h) {
                if (always || w > width || h > height) return ScaleToFitSize(w, h, width, height);
                return PictureSize{w, h};
            });
            if (!decoded) return;
            Picture().Assign(std::move(decoded).value());
        } else {
            if (!LoadPictureFile(*this, Picture(), fileName)) return;
            if (!AdjustPictures) return;
            Result<bool> fitted = FitPicture(Picture().Bitmap(), SizeMode, Width(), Height(), Color(), next);
            if (!fitted) return;
            if (*fitted) Picture().Assign(std::move(next));
        }
        PictureArea = Rect{0, 0, Picture().Width(), Picture().Height()};

        const Bitmap24* background = BackgroundPicture && BackgroundPicture->HasGraphic() ? &BackgroundPicture->Bitmap() : nullptr;
        if (PlaceOnBackground(Picture().Bitmap(), Width(), Height(), Color(), BackgroundKind, background, RandomPosition,
                              next))
            Picture().Assign(std::move(next));

        const CaptionSpec caption{CaptionText, CaptionFont, CaptionPosition, CaptionX, CaptionY};
        const std::shared_ptr<const ICaptionTextRenderer> renderer = GetCaptionTextRenderer();
        Result<bool> captioned =
            DrawCaption(Picture().Bitmap(), Width(), Height(), Color(), renderer.get(), caption, PictureArea.Height(), next);
        if (!captioned) return;
        if (*captioned) Picture().Assign(std::move(next));

        // The first picture is its own predecessor, so it is not enlarged (unless in preview).
        if (!PreviousPicture) PreviousPicture = std::make_unique<TPicture>(Picture());

        if (BackgroundKind == kBackgroundColor) {
            const int32_t refWidth = PreviewMode ? ClientWidth() : PreviousPicture->Width();
            const int32_t refHeight = PreviewMode ? ClientHeight() : PreviousPicture->Height();
            Rect area;
            const bool enlarged = EnlargePicture(Picture().Bitmap(), refWidth, refHeight, PreviewMode, Color(), next, area);
            if (enlarged) PictureArea = area;
            PreviousPicture = std::make_unique<TPicture>(Picture());
            if (enlarged) Picture().Assign(std::move(next));
        }
    } catch (...) {
        // Exhausted memory or a failing change handler: the show goes on with what Picture holds.
    }
}

}  // namespace velmor
