// GIF decoding through giflib: the first frame only, read record by record so an animation's
// further frames are never decoded or held. giflib reads through our callback from memory.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "picture/codecs.h"
#include "picture/decoder_support.h"

namespace velmor {
namespace {

// The cursor giflib reads through. position never passes size, which keeps size - position from
// wrapping.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Near the end of the data this copies what is left and returns the smaller count, which giflib
// takes as a failed read, so a truncated file ends in an error.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int wanted) {
    MemoryReader* reader = static_cast<MemoryReader*>(gif->UserData);
    if (wanted <= 0) return 0;
    size_t n = std::min(static_cast<size_t>(wanted), reader->size - reader->position);
    std::memcpy(buffer, reader->data + reader->position, n);
    reader->position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using UniqueGif = std::unique_ptr<GifFileType, GifCloser>;

// GifErrorString gives null for a code it does not know, and the message then ends after what.
Error GifError(const char* what, int code) {
    const char* text = GifErrorString(code);
    return Error(std::string("GIF: ") + what + (text ? std::string(": ") + text : std::string()));
}

// Walks the records until the first image descriptor, keeping the transparent index met on the
// way, then draws that frame onto a field of color and returns. reader is declared before gif
// because giflib holds a pointer to it until the file is closed.
Result<Bitmap24> Decode(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits) {
    MemoryReader reader{data, size, 0};
    int error = 0;
    UniqueGif gif(DGifOpen(&reader, ReadFromMemory, &error));
    if (!gif) return GifError("cannot open", error);

    // Pixel indices run from 0 to 255, so -1 matches none of them and every pixel is drawn.
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return GifError("damaged record", gif->Error);
        if (type == TERMINATE_RECORD_TYPE) return Error("GIF holds no picture");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return GifError("damaged extension", gif->Error);
            // The graphic control block before the first frame says which index is transparent.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
                transparent = (block[1] & 0x01) ? block[4] : -1;
            // The remaining sub-blocks have to be read through to the null block, or the next
            // record type would be read from the middle of the extension.
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return GifError("damaged extension", gif->Error);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;

        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return GifError("damaged frame", gif->Error);
        const GifImageDesc& frame = gif->Image;
        // The frame's own colour table takes precedence over the one shared by the whole file.
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
        if (map == nullptr || map->Colors == nullptr) return Error("GIF frame has no colour table");
        if (frame.Width <= 0 || frame.Height <= 0) return Error("GIF frame has no pixels");
        // The picture is the logical screen; a file that leaves the screen size out gets the frame's.
        int64_t width = gif->SWidth > 0 ? gif->SWidth : static_cast<int64_t>(frame.Left) + frame.Width;
        int64_t height = gif->SHeight > 0 ? gif->SHeight : static_cast<int64_t>(frame.Top) + frame.Height;
        // The products are taken in 64 bits, as 65535 x 65535 overflows a signed 32-bit integer.
        // The frame is checked apart from the screen because it may be the larger of the two.
        if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > limits.maxPixels ||
            static_cast<uint64_t>(frame.Width) * static_cast<uint64_t>(frame.Height) > limits.maxPixels)
            return Error("picture too large: " + std::to_string(width) + " x " + std::to_string(height));

        Bitmap24 out(static_cast<int32_t>(width), static_cast<int32_t>(height));
        if (out.Empty()) return Error("out of memory for the picture");
        // Transparent pixels and any part of the screen outside the frame are never written later,
        // so this fill is what shows there.
        out.Fill(color);
        std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
        // Draws the row held in line, clipped to the screen. On a screen 100 wide, a frame with
        // Left 90 and Width 20 draws its first 10 pixels and stops at x = 100.
        auto drawLine = [&](int row) {
            int64_t y = static_cast<int64_t>(frame.Top) + row;
            if (y < 0 || y >= height) return;
            uint8_t* dst = out.Row(static_cast<int32_t>(y));
            for (int i = 0; i < frame.Width; ++i) {
                int64_t x = static_cast<int64_t>(frame.Left) + i;
                if (x >= width) break;
                int index = line[static_cast<size_t>(i)];
                if (index == transparent) continue;
                uint8_t* p = dst + 3 * x;
                if (index < map->ColorCount) {
                    const GifColorType& c = map->Colors[index];
                    p[0] = c.Blue;
                    p[1] = c.Green;
                    p[2] = c.Red;
                } else {
                    p[0] = p[1] = p[2] = 0;  // an index beyond the table shows black, as viewers show it
                }
            }
        };
        if (frame.Interlace) {
            static const int kStart[4] = {0, 4, 2, 1};
            static const int kStep[4] = {8, 8, 4, 2};
            // Interlaced rows arrive in four passes. For a height of 10 they are 0, 8, then 4,
            // then 2, 6, then 1, 3, 5, 7, 9, so each row is drawn once.
            for (int pass = 0; pass < 4; ++pass)
                for (int row = kStart[pass]; row < frame.Height; row += kStep[pass]) {
                    if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                        return GifError("damaged pixel data", gif->Error);
                    drawLine(row);
                }
        } else {
            for (int row = 0; row < frame.Height; ++row) {
                // Rows below the screen are still decoded, since the compressed pixels can only be
                // read in sequence; drawLine drops them.
                if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                    return GifError("damaged pixel data", gif->Error);
                drawLine(row);
            }
        }
        return out;
    }
}

}  // namespace

Result<Bitmap24> DecodeGif(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits) {
    return DecodeOrOutOfMemory([&] { return Decode(data, size, color, limits); });
}

// Takes the size from the fixed header alone, without opening giflib. Both sides are stored low
// byte first: the bytes 0x40 0x01 give 64 + 256 = 320.
Result<PictureProbe> ProbeGif(const uint8_t* data, size_t size) {
    if (size < 6 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return Error("not a GIF file");
    if (size < 10) return Error("damaged GIF: its screen descriptor is cut short");
    // The logical screen, which the first frame is shown on; GIF records no orientation.
    const int32_t width = data[6] | (data[7] << 8);
    const int32_t height = data[8] | (data[9] << 8);
    if (width == 0 || height == 0) return Error("damaged GIF: the screen descriptor gives no size");
    return PictureProbe{PictureSize{width, height}, kOrientationUpright};
}

}  // namespace velmor
