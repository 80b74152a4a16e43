// The display component's side of picture loading: its picture properties handed to the picture
// layer's preparation, which does the work.
#include "display/velmor_screen.h"
#include "picture/show_picture.h"

namespace velmor {

bool TCustomVelmorscreen::LoadPicture(const std::string& fileName) {
    PictureStage stage;
    stage.size = [this] { return PictureSize{Width(), Height()}; };
    stage.clientSize = [this] { return PictureSize{ClientWidth(), ClientHeight()}; };
    // A control sized to its picture would change its size as the picture changes.
    stage.keepsSizeOnChange = !AutoSize() || Align() != alNone;
    stage.color = Color();
    stage.adjustPictures = AdjustPictures;
    stage.sizeMode = SizeMode;
    stage.previewMode = PreviewMode;
    stage.backgroundKind = BackgroundKind;
    stage.background = BackgroundPicture && BackgroundPicture->HasGraphic() ? &BackgroundPicture->Bitmap() : nullptr;
    stage.randomPosition = RandomPosition;
    stage.autoRotate = AutoRotate;
    stage.caption = CaptionSpec{CaptionText, CaptionFont, CaptionPosition, CaptionX, CaptionY};
    stage.captionSource = CaptionSource;
    return LoadAndPreparePicture(fileName, stage, Picture(), PreviousPicture, PictureArea);
}

}  // namespace velmor
