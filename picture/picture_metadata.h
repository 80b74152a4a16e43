// What a picture file says about itself besides its pixels: which way up it was taken (the Exif
// orientation), when (Exif DateTimeOriginal), and what it shows (a title or description from Exif,
// the Windows XP tags, IPTC or XMP). The readers here are our own and bounded: each gets the bytes
// of one block, never reads outside them, visits a fixed number of directories, and simply leaves a
// field empty when its block is malformed. Nothing throws but std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "raster/orientation.h"

namespace velmor {

// A calendar date and time as the camera's clock showed it (no time zone); year 0 when unknown.
struct PictureDateTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    bool Known() const { return year != 0; }
    friend bool operator==(const PictureDateTime& a, const PictureDateTime& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
               a.minute == b.minute && a.second == b.second;
    }
};

struct PictureMetadata {
    // The turn the file asks for (1 to 8).
    uint8_t orientation = kOrientationUpright;
    // Whether the decoder handed the pixels out already turned by `orientation`. Whoever turns the
    // pixels sets it, and nobody turns pixels that have it set: a picture is never turned twice.
    bool pixelsUpright = false;
    PictureDateTime taken;  // Exif DateTimeOriginal
    // The texts a title is chosen from, as UTF-8, each trimmed; empty when absent.
    std::string description;     // Exif ImageDescription
    std::string xpTitle;         // Windows XPTitle
    std::string xpComment;       // Windows XPComment
    std::string iptcCaption;     // IPTC Caption-Abstract
    std::string xmpTitle;        // XMP dc:title
    std::string xmpDescription;  // XMP dc:description

    // The first of the texts above that is present, in that order; empty when there is none.
    const std::string& Title() const;
};

// Exif from its TIFF header on ("II*\0" or "MM\0*"): orientation, ImageDescription, XPTitle and
// XPComment from IFD0, DateTimeOriginal from the Exif sub-directory. Fields already set stay: the
// first block of a file wins.
void ReadExif(const uint8_t* tiff, size_t size, PictureMetadata& metadata);
// The Exif block of a container that keeps Exif on its own (PNG's eXIf chunk, WebP's EXIF chunk,
// AVIF's Exif item): the TIFF header, or in front of it the JPEG segment's "Exif\0\0" that some
// writers keep, or the 32-bit offset to the header that HEIF's Exif item starts with.
void ReadExifBlock(const uint8_t* block, size_t size, PictureMetadata& metadata);
// An XMP packet (UTF-8 XML): dc:title and dc:description, the x-default language first.
void ReadXmp(const uint8_t* packet, size_t size, PictureMetadata& metadata);
// A Photoshop image resource block ("Photoshop 3.0\0" and its 8BIM resources): the IPTC record of
// resource 0x0404, from which Caption-Abstract (2:120) is taken.
void ReadPhotoshopResources(const uint8_t* block, size_t size, PictureMetadata& metadata);

// One JPEG marker segment's payload (after its length): APP1 holding "Exif" or an XMP packet, or
// APP13 holding Photoshop resources. Other markers are passed over.
void ReadJpegSegment(int marker, const uint8_t* payload, size_t size, PictureMetadata& metadata);
// The metadata chunks of a whole PNG file: eXIf, and XMP in an uncompressed iTXt chunk.
void ReadPngMetadata(const uint8_t* file, size_t size, PictureMetadata& metadata);

}  // namespace velmor
