#include "picture/file_loader.h"

#include <utility>

#include "core/file_io.h"
#include "core/text.h"

namespace velmor {

Status LoadJpegFile(Bitmap24& bitmap, const std::string& fileName, const PictureLimits& limits,
                    const DecodeOptions& options) {
    if (!FileExists(fileName)) return Status();
    Result<Bitmap24> decoded = DecodeJpegFile(fileName, limits, {}, options);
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

Status LoadPictureFile(ColorRef color, TPicture& target, const std::string& fileName, const PictureLimits& limits,
                       const DecodeOptions& options) {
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
            Status s = LoadJpegFile(bitmap, fileName, limits, options);
            if (!s) return s;
        }
        target.Assign(std::move(bitmap));
        return Status();
    }
    Result<Bitmap24> decoded = DecodePictureFile(fileName, color, limits, options);
    if (!decoded) return Error(decoded.error());
    target.Assign(std::move(decoded).value());
    return Status();
}

}  // namespace velmor
