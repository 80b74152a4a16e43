// A picture on its way into a package: the builder's option to scale down photos larger than a size
// the author picks and to convert pictures in formats not every Windows reads (HEIF, AVIF), so a
// folder of phone photos makes a small package that shows everywhere. The result is a JPEG, stood
// upright (its Exif says upright), shrunk into the size keeping its shape, with the date taken and
// the title kept in its Exif, since captions may show them. The author's file is only read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "picture/picture_metadata.h"

namespace velmor {

struct PictureFit {
    int32_t maxWidth = 3840;
    int32_t maxHeight = 2160;
    int quality = 90;  // the JPEG quality of what is scaled or converted
};

// "3840x2160" (also with "X" or "*"): both sides 16 .. 65500.
Result<PictureFit> ParsePictureFit(const std::string& text);

// The JPEG bytes the picture file at path goes into the package as; nullopt when it goes as it is
// (it fits, upright, and its format is one every Windows reads, or it is no picture the table knows).
// An Error when it needs scaling or converting but cannot be decoded here.
Result<std::optional<std::string>> FitPictureForPackage(const std::string& path, const PictureFit& fit);

// The Exif segment's payload (from "Exif\0\0" on) for a picture that stands upright: orientation 1,
// the date taken (DateTimeOriginal) and the title (ImageDescription when it is ASCII, and XPTitle,
// which holds any text) of metadata.
std::string UprightExif(const PictureMetadata& metadata);

}  // namespace velmor
