// The Windows decoders behind the generic picture loader: the imaging component (WIC) for icons,
// TIFF and whatever other formats the system has installed, and GDI for WMF and EMF metafiles.
// Every result is flattened onto the given colour, so transparent parts show it.
#pragma once

#include <set>
#include <string>

#include "picture/codecs.h"

namespace velmor::win32 {

// Decodes the first frame through WIC (for icons, the image of the system's icon size when the
// file has one). Straight alpha is blended onto color. The frame's orientation (the photo property
// System.Photo.Orientation, else the Exif tag of a TIFF or JPEG directory) goes into metadata; the
// pixels are handed out as stored.
Result<Bitmap24> DecodeWithWic(const std::string& path, ColorRef color, const PictureLimits& limits,
                               PictureMetadata& metadata);
// The upper-case extensions (".TIF") of every WIC decoder installed; empty when WIC is missing.
std::set<std::string> WicExtensions();

// Plays a .WMF (placeable or plain) or .EMF file onto a bitmap of its own size filled with color.
Result<Bitmap24> DecodeMetafile(const std::string& path, ColorRef color, const PictureLimits& limits);

// The platform decoder of the generic loader: metafiles, then WIC's extensions.
class Win32PictureDecoder : public PlatformPictureDecoder {
public:
    Win32PictureDecoder();
    bool Knows(const std::string& upperExt) const override;
    Result<Bitmap24> Decode(const std::string& path, const std::string& upperExt, ColorRef color,
                            const PictureLimits& limits, PictureMetadata& metadata) const override;

private:
    std::set<std::string> wicExtensions_;
};

}  // namespace velmor::win32
