#include "picture/file_loader.h"

#include <utility>

#include "core/text.h"

namespace velmor {
namespace {

// Reads fileName once and decodes it into bitmap. A file that is not there is an error unless
// `quietWhenMissing`, when bitmap stays as it was and the value is false.
Result<bool> LoadBitmapFile(Bitmap24& bitmap, const std::string& fileName, ColorRef color, const PictureLimits& limits,
                            bool quietWhenMissing, const DecodeOptions& options = {},
                            const PictureSizeRule& sizeRule = {}) {
    std::string bytes;
    switch (ReadPictureFile(fileName, limits, bytes)) {
        case PictureRead::Read: break;
        case PictureRead::Missing:
            if (quietWhenMissing) return false;
            return Error("picture file not found: " + fileName);
        case PictureRead::Failed: return Error("cannot read picture file: " + fileName);
    }
    Result<Bitmap24> decoded = DecodePictureBytes(fileName, bytes, color, limits, options, sizeRule);
    if (!decoded) return Error(decoded.error());
    bitmap = std::move(decoded).value();
    return true;
}

}  // namespace

Status LoadJpegFile(Bitmap24& bitmap, const std::string& fileName, const PictureLimits& limits,
                    const DecodeOptions& options) {
    Result<bool> loaded = LoadBitmapFile(bitmap, fileName, kDefaultPictureColor, limits, true, options);
    if (!loaded) return Error(loaded.error());
    return Status();
}

Status LoadGifFile(Bitmap24& bitmap, const std::string& fileName, ColorRef color, const PictureLimits& limits) {
    Result<bool> loaded = LoadBitmapFile(bitmap, fileName, color, limits, false);
    if (!loaded) return Error(loaded.error());
    return Status();
}

Result<bool> LoadPictureFile(ColorRef color, TPicture& target, const std::string& fileName, const PictureLimits& limits,
                             const DecodeOptions& options, const PictureSizeRule& sizeRule) {
    const std::string ext = AsciiUpper(ExtractFileExt(fileName));
    if (ext == ".JPG" || ext == ".JPEG" || ext == ".GIF") {
        // The picture is made to hold a bitmap first; a JPEG that does not exist leaves it so.
        if (!target.HasGraphic()) {
            target.MutableBitmap();
            target.Changed();
        }
        Bitmap24 bitmap;
        Result<bool> loaded = LoadBitmapFile(bitmap, fileName, color, limits, ext != ".GIF", options, sizeRule);
        if (!loaded || !*loaded) return loaded;
        target.Assign(std::move(bitmap));
        return true;
    }
    Result<Bitmap24> decoded = DecodePictureFile(fileName, color, limits, options, sizeRule);
    if (!decoded) return Error(decoded.error());
    target.Assign(std::move(decoded).value());
    return true;
}

}  // namespace velmor
