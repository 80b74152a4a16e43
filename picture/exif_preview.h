// The small preview JPEG that cameras and phones write into a photo's Exif block (the second
// directory, IFD1, with its JPEGInterchangeFormat offset and JPEGInterchangeFormatLength), found
// without decoding anything. The readers are bounded like the other metadata readers: a preview
// whose offset or length reaches outside its Exif block is no preview, the walk over the JPEG's
// segments stops at the first scan, and nothing is copied: the answer points into the caller's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/picture_metadata.h"

namespace velmor {

struct ByteRange {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The preview that IFD1 of a TIFF block (from its header on) points to; none when the block has no
// IFD1, IFD1 names no JPEG preview, or the preview does not lie wholly inside the block. Only the
// preview's place is checked, not its contents.
std::optional<ByteRange> FindExifPreview(const uint8_t* tiff, size_t size);

// The Exif preview of a JPEG file: the first APP1 "Exif" segment before the scan whose IFD1 points
// to one. The segments before the scan are read into metadata as a decode reads them (orientation,
// date taken, titles), when it is not null.
std::optional<ByteRange> FindJpegExifPreview(const uint8_t* file, size_t size, PictureMetadata* metadata = nullptr);

}  // namespace velmor
