// Caption dates in the user's own format: the short date and the time without seconds, as the
// user's locale writes them (GetDateFormatEx and GetTimeFormatEx).
#pragma once

#include "picture/picture_caption.h"

namespace velmor::win32 {

class LocaleCaptionDates : public CaptionDateFormatter {
public:
    std::string Format(const PictureDateTime& when) const override;
};

}  // namespace velmor::win32
