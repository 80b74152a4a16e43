#include "show/show_picture_load.h"

#include "core/file_io.h"
#include "core/text.h"
#include "package/media_lists.h"
#include "picture/codecs.h"

namespace velmor {
namespace {

// Whether a picture that failed to load was a JPEG file that is not there; asked only after the
// load, which learned of the failure by opening the file.
bool IsMissingJpeg(const std::string& path) {
    const std::string ext = AsciiUpper(ExtractFileExt(path));
    return (ext == ".JPG" || ext == ".JPEG") && !FileExists(path);
}

}  // namespace

bool LoadShowPicture(const std::string& path, const PictureStage& stage, PictureSlot& picture,
                     std::unique_ptr<PictureSlot>& previous, Rect& area) {
    if (LoadAndPreparePicture(path, stage, picture, previous, area)) return true;
    if (!IsMissingJpeg(path)) return false;
    try {
        if (!picture.HasGraphic()) {
            picture.MutableBitmap();
            picture.Changed();
        }
    } catch (...) {
        return false;
    }
    return PreparePictureAgain(path, stage, picture, previous, area);
}

PictureShape ShapeOfListEntry(SaverState& state, size_t index) {
    const SaverSettings& s = state.setting;
    if (index >= s.PictureList.size()) return PictureShape::Unknown;
    if (s.ImageEncrypt && !state.startup.packageFound) return PictureShape::Unknown;
    std::string path = s.PictureList[index];
    if (!ResolveEntry(state, path)) return PictureShape::Unknown;
    const Result<PictureProbe> probe = ProbePictureFile(path);
    if (!probe.ok()) return PictureShape::Unknown;
    const PictureSize size = s.AutoRotate ? probe.value().Upright() : probe.value().stored;
    return ShapeOfSize(size.width, size.height);
}

}  // namespace velmor
