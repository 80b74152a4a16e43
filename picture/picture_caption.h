// Captions that come from the picture itself (CaptionSource in section "Caption"): its date taken,
// its title, or both, composed once the picture's metadata is known. Dates are written by a
// formatter the platform may install (on Windows the user's own date and time format); without one
// they read YYYY-MM-DD HH:MM.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "picture/picture_metadata.h"

namespace velmor {

// The values of CaptionSource.
constexpr uint8_t kCaptionFromList = 0;      // the captions section, else the file name
constexpr uint8_t kCaptionFileName = 1;      // the file name without its extension
constexpr uint8_t kCaptionDateTaken = 2;     // Exif DateTimeOriginal, else the file's modification time
constexpr uint8_t kCaptionTitle = 3;         // the picture's title or description
constexpr uint8_t kCaptionDateAndTitle = 4;  // both, the date first
constexpr uint8_t kCaptionSourceLast = 4;

// Whether the caption of a source is known only once the picture is read.
constexpr bool CaptionComesFromPicture(uint8_t source) { return source >= kCaptionDateTaken && source <= kCaptionSourceLast; }

class CaptionDateFormatter {
public:
    virtual ~CaptionDateFormatter() = default;
    // The date and time (without seconds) as the user reads them; empty when it cannot be written.
    virtual std::string Format(const PictureDateTime& when) const = 0;
};

// The formatter captions use; none until the platform installs one (at start, before the first
// picture).
void SetCaptionDateFormatter(std::shared_ptr<const CaptionDateFormatter> formatter);
std::shared_ptr<const CaptionDateFormatter> GetCaptionDateFormatter();

// YYYY-MM-DD HH:MM.
std::string IsoCaptionDate(const PictureDateTime& when);

// The file's last modification as local time; unknown (year 0) when the file cannot be asked.
PictureDateTime FileModifiedTime(const std::string& path);

// The caption a source gives the picture at path: empty when the picture has no such field (a date
// always exists while the file does). Sources 0 and 1 give nothing here: their text does not
// depend on the picture's content.
std::string CaptionFromPicture(uint8_t source, const std::string& path, const PictureMetadata& metadata);

}  // namespace velmor
