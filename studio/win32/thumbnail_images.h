// The Pictures list's images: each picture's thumbnail as the thumbnail worker made it, centred in a
// square of the list's image size, and for each set of badges (studio/thumbnail_badges.h) the image
// with those marks drawn on, made the first time the list asks for it. Owns its image list; a new
// size or a new project starts it afresh. User-interface thread only.
#pragma once

#include <map>
#include <string>
#include <utility>

#include <windows.h>
#include <commctrl.h>

#include "raster/bitmap24.h"

namespace velmor::studio::win32 {

class ThumbnailImages {
public:
    ThumbnailImages() = default;
    ~ThumbnailImages();
    ThumbnailImages(const ThumbnailImages&) = delete;
    ThumbnailImages& operator=(const ThumbnailImages&) = delete;

    // A new, empty image list of side x side images (null when the system refuses one).
    HIMAGELIST Reset(int side);
    // Forgets every thumbnail (a new project); the image list stays the list's.
    void Clear();
    // The thumbnail of the picture at path (empty: no decoder reads it); one larger than the side
    // is not taken.
    void Take(const std::string& path, const Bitmap24& thumbnail);
    bool Has(const std::string& path) const { return thumbnails_.count(path) != 0; }
    // The image of path with badges drawn on; I_IMAGENONE while its thumbnail has not come.
    int ImageOf(const std::string& path, unsigned badges);

private:
    // A 32-bit image of the thumbnail with its badges, null when the system refuses one.
    HBITMAP MakeImage(const Bitmap24& thumbnail, unsigned badges) const;

    HIMAGELIST list_ = nullptr;
    int side_ = 48;
    std::map<std::string, Bitmap24> thumbnails_;
    std::map<std::pair<std::string, unsigned>, int> images_;  // by path and badges: the image list index
};

}  // namespace velmor::studio::win32
