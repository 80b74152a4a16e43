/*
 * Works in two stages: Take keeps a plain square for each path, and ImageOf draws badges on a copy
 * of it and adds that to the image list. images_ remembers the index for each path and badge set,
 * so a repeated request costs only a lookup. Images are added or replaced in place, never removed
 * singly, so an index stays good until Reset or Clear empties the list and both maps together.
 */
#include "studio/win32/thumbnail_images.h"

#include <algorithm>

#include "raster/stretch.h"
#include "studio/thumbnail_badges.h"

namespace velmor::studio::win32 {

ThumbnailImages::~ThumbnailImages() {
    if (list_) ImageList_Destroy(list_);
}

// The previous handle is destroyed here, so a control that used it must be given the one returned.
HIMAGELIST ThumbnailImages::Reset(int side) {
    if (list_) ImageList_Destroy(list_);
    side_ = std::max(side, 1);
    list_ = ImageList_Create(side_, side_, ILC_COLOR32, 16, 16);
    thumbnails_.clear();
    images_.clear();
    return list_;
}

void ThumbnailImages::Clear() {
    if (list_) ImageList_RemoveAll(list_);
    thumbnails_.clear();
    images_.clear();
}

void ThumbnailImages::Take(const std::string& path, const Bitmap24& thumbnail) {
    if (thumbnail.Width() > side_ || thumbnail.Height() > side_) return;
    // On the window colour, centred in the list's square, as the badges expect it. A picture no
    // decoder reads gets the bare square: its warning sign still shows.
    Bitmap24 square(side_, side_);
    square.Fill(0xFFFFFF);
    // In a 48 pixel square a 48 by 32 thumbnail is drawn at (0, 8), leaving 8 rows of background
    // above and below.
    if (!thumbnail.Empty()) DrawBitmap(square, (side_ - thumbnail.Width()) / 2, (side_ - thumbnail.Height()) / 2, thumbnail);
    thumbnails_[path] = std::move(square);
    // A picture looked at again (changed on disk): its images are made again in their places.
    for (auto& [key, index] : images_) {
        if (key.first != path) continue;
        HBITMAP image = MakeImage(thumbnails_[path], key.second);
        if (image) {
            // Replacing keeps the index that list items may already hold. The image list copies
            // the pixels, so the bitmap is deleted here, as it is after ImageList_Add.
            ImageList_Replace(list_, index, image, nullptr);
            DeleteObject(image);
        }
    }
}

int ThumbnailImages::ImageOf(const std::string& path, unsigned badges) {
    auto thumbnail = thumbnails_.find(path);
    if (thumbnail == thumbnails_.end() || !list_) return I_IMAGENONE;
    const auto key = std::make_pair(path, badges);
    if (auto at = images_.find(key); at != images_.end()) return at->second;
    HBITMAP image = MakeImage(thumbnail->second, badges);
    if (!image) return I_IMAGENONE;
    const int index = ImageList_Add(list_, image, nullptr);
    DeleteObject(image);
    if (index < 0) return I_IMAGENONE;
    images_[key] = index;
    return index;
}

HBITMAP ThumbnailImages::MakeImage(const Bitmap24& thumbnail, unsigned badges) const {
    Bitmap24 marked = thumbnail;
    DrawThumbnailBadges(marked, badges);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = marked.Width();
    // A negative height makes the rows run top down, so they can be written in the order of y.
    info.bmiHeader.biHeight = -marked.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    // At 4 bytes a pixel the rows need no padding, so one pointer runs through the whole image.
    uint8_t* out = static_cast<uint8_t*>(bits);
    for (int32_t y = 0; y < marked.Height(); ++y) {
        const uint8_t* row = marked.Row(y);
        for (int32_t x = 0; x < marked.Width(); ++x, out += 4) {
            out[0] = row[3 * x];
            out[1] = row[3 * x + 1];
            out[2] = row[3 * x + 2];
            // Full alpha makes the pixel opaque in a 32-bit image list.
            out[3] = 0xFF;
        }
    }
    return bitmap;
}

}  // namespace velmor::studio::win32
