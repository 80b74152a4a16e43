// Picture files in and out: the decoders the show uses for its pictures (JPEG through libjpeg, GIF
// through giflib, PNG through libpng, BMP through our own reader, and on Windows whatever the
// platform adds) and the writers the tools use (PNG and BMP). Every decoder returns a new Bitmap24
// or a short error; a damaged, truncated or oversized file is an error, never a crash or a hang.
// Files are opened by UTF-8 path, so non-ASCII names work on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/result.h"
#include "picture/fitting.h"
#include "picture/picture_metadata.h"
#include "raster/orientation.h"
#include "raster/bitmap24.h"

namespace velmor {

// The largest picture the decoders accept: 100 megapixels. A 24-bit bitmap of that size takes
// 300 MB, and fitting it to the screen briefly needs a second, smaller one; that still fits the
// 2 GB address space of the 32-bit runtime, and it is above every camera the show's authors use.
constexpr uint64_t kMaxPicturePixels = 100'000'000;
// Picture files are read whole into memory; nothing larger is opened.
constexpr uint64_t kMaxPictureFileBytes = 1ull << 30;
// The window colour of the system, the component's initial Color.
constexpr ColorRef kDefaultPictureColor = 0xFFFFFF;

struct PictureLimits {
    uint64_t maxPixels = kMaxPicturePixels;
    uint64_t maxFileBytes = kMaxPictureFileBytes;
};

// What a decode is asked for besides the pixels.
struct DecodeOptions {
    // Hand the picture out upright, turned by the orientation the file records; otherwise as stored
    // (a picture that its decoder turned on its own is turned back).
    bool upright = false;
    // Receives what the file says about itself, when not null.
    PictureMetadata* metadata = nullptr;
    // For checking a picture rather than showing it: the same verdict (the same error for a missing,
    // damaged, truncated or oversized file, the same metadata) at a fraction of the cost. A JPEG
    // decodes at an eighth of its width and height through libjpeg's DCT scaling, which skips most
    // of the work of a full decode but none of the reading; the other formats decode in full. The
    // pixels show the picture only roughly, and no size rule applies to a reduced JPEG.
    bool reduced = false;
};

// What a look at a picture file's header tells without decoding it: the size as stored and the turn
// the file asks for. The checker and the Studio's thumbnails take a picture's size from it.
struct PictureProbe {
    PictureSize stored;
    uint8_t orientation = kOrientationUpright;
    // The size the picture has once it stands upright.
    PictureSize Upright() const { return SwapsAxes(orientation) ? PictureSize{stored.height, stored.width} : stored; }
};

// JPEG with the show's fixed settings: full scale, colour output, the accurate integer DCT,
// 24 bits per pixel, fancy upsampling. A file that ends inside a scan or before its last scan is
// refused; one that lacks only its end-of-image marker is whole and decodes.
// The size a decoded w x h picture is to have; {w, h} keeps it as it is. With DecodeOptions::upright
// w x h is the upright picture's size, and so is the answer.
using PictureSizeRule = std::function<PictureSize(int32_t w, int32_t h)>;
// With a size rule that asks for another size, the rows go through ResampleBitmap's filter as they
// are decoded, and the full-size picture is never held: the result is exactly ResampleBitmap of the
// full decode (turned upright first when asked), at a fraction of the memory and time.
Result<Bitmap24> DecodeJpeg(const uint8_t* data, size_t size, const PictureLimits& limits = {},
                            const PictureSizeRule& sizeRule = {}, const DecodeOptions& options = {});
// The same at 1/denominator of the width and height (1, 2, 4 or 8, rounded up), through libjpeg's
// DCT scaling: every coefficient of every scan is still decoded, so a damaged or truncated file fails
// as in the full decode, with the same error; the pixel limit applies to the full size.
Result<Bitmap24> DecodeJpegReduced(const uint8_t* data, size_t size, unsigned denominator,
                                   const PictureLimits& limits = {}, const DecodeOptions& options = {});
// The first frame of a GIF as a viewer shows it: the logical screen, with pixels the frame leaves
// out or marks transparent in `color`.
Result<Bitmap24> DecodeGif(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits = {});
// PNG with its alpha channel (or transparent colour) flattened onto `color`; the eXIf chunk's
// orientation and the XMP title. With a size rule that asks for another size, the rows of a
// non-interlaced picture go through ResampleBitmap's filter as they are decoded, as for JPEG, and
// the full-size picture is never held; an interlaced one is resampled after.
Result<Bitmap24> DecodePng(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits = {},
                           const PictureSizeRule& sizeRule = {}, const DecodeOptions& options = {});
// WebP, lossy or lossless: a still picture, or the first frame of an animation on its canvas; alpha
// flattened onto `color`; the EXIF chunk's orientation and the XMP chunk's title. With a size rule
// that asks for another size, a still picture is scaled by libwebp as it decodes (area averaging
// when it shrinks, close to ResampleBitmap but not the same pixels), so the full-size picture is
// never held; an animation's frame is resampled after.
Result<Bitmap24> DecodeWebp(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits = {},
                            const PictureSizeRule& sizeRule = {}, const DecodeOptions& options = {});
#if VELMOR_WITH_AVIF
// AVIF: a still picture, or the first frame of a sequence; alpha flattened onto `color`. The
// orientation is the container's rotation and mirror, or where it has neither, its Exif's. Built
// where libavif is (the native tools); the Windows runtime leaves AVIF to the system's codecs.
// With a size rule that asks for another size, the rows go through ResampleBitmap's filter as they
// are converted, as for JPEG, and the full-size picture is never held.
Result<Bitmap24> DecodeAvif(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits = {},
                            const PictureSizeRule& sizeRule = {}, const DecodeOptions& options = {});
#endif
// BMP through our own reader of Windows and OS/2 bitmap files, every common DIB variant, so a
// picture in the show needs no platform decoder. Anything it cannot trust (sizes, offsets, palette
// indices, truncated pixel data) is an error, checked before any allocation the file's numbers size.
// Decodes a whole .BMP file: BITMAPFILEHEADER followed by an OS/2 core header (12 bytes), an OS/2
// 2.x header (16 to 64 bytes), BITMAPINFOHEADER or its V2 to V5 successors. Bit depths 1, 4, 8
// (palette), 16, 24 and 32; BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS and BI_ALPHABITFIELDS;
// bottom-up and top-down rows. Alpha is ignored, as the bitmap class of the system ignores it.
// Pixels that an RLE stream skips stay black. width x height above maxPixels is refused.
Result<Bitmap24> DecodeBmp(const uint8_t* data, size_t size, uint64_t maxPixels);
// An icon (.ICO, and cursors of the same layout): its largest image, the deepest of equally large
// ones, a DIB or a PNG; transparent parts (alpha, or the mask) show `color`.
Result<Bitmap24> DecodeIco(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits = {});

// The header looks of each format, for the table's probe: the stored size and the orientation the
// file records, bounded to the bytes given and decoding nothing. An icon's size is its directory's
// entry for the image DecodeIco picks; a WebP animation's is its canvas.
Result<PictureProbe> ProbeJpeg(const uint8_t* data, size_t size);
Result<PictureProbe> ProbePng(const uint8_t* data, size_t size);
Result<PictureProbe> ProbeGif(const uint8_t* data, size_t size);
Result<PictureProbe> ProbeBmp(const uint8_t* data, size_t size);
Result<PictureProbe> ProbeWebp(const uint8_t* data, size_t size);
#if VELMOR_WITH_AVIF
Result<PictureProbe> ProbeAvif(const uint8_t* data, size_t size);
#endif
Result<PictureProbe> ProbeIco(const uint8_t* data, size_t size);

// Decoders that the platform adds for further extensions (on Windows: icons, TIFF, HEIF, AVIF and
// the other formats the imaging component has installed, and metafiles). The built-in decoders
// come first; the platform is asked about extensions they do not know, and about icons, which it
// shows at the system's icon size where it has them.
class PlatformPictureDecoder {
public:
    virtual ~PlatformPictureDecoder() = default;
    // upperExt carries its dot (".ICO"). Returns false when the extension is not the platform's.
    virtual bool Knows(const std::string& upperExt) const = 0;
    // Decodes the file, flattened onto color (transparent parts show it), and fills metadata with
    // what the file records (at least its orientation). A decoder that turns the pixels upright on
    // its own says so in metadata.pixelsUpright, so they are not turned again.
    virtual Result<Bitmap24> Decode(const std::string& path, const std::string& upperExt, ColorRef color,
                                    const PictureLimits& limits, PictureMetadata& metadata) const = 0;
};
// The extensions of a codec's list as the platform reports it (".tiff,.tif", or ".tif;.tiff" as
// some systems write it), in upper case with their dots; blanks around an entry and entries
// without a dot are dropped.
std::set<std::string> SplitExtensionList(const std::string& list);

// Installs the platform's decoders (none by default). The Win32 layer calls this at start.
void SetPlatformPictureDecoder(std::shared_ptr<const PlatformPictureDecoder> decoder);
std::shared_ptr<const PlatformPictureDecoder> GetPlatformPictureDecoder();

// The formats the show knows, one row each. Every decision about a picture file goes through this
// table: which extensions name the format, whether bytes announce it, who decodes it, and the cheap
// look at its header.
struct PictureFormat {
    // Everything a decode is asked for besides the bytes; metadata is never null here.
    struct Request {
        ColorRef color;
        const PictureLimits& limits;
        const PictureSizeRule& sizeRule;
        DecodeOptions options;
    };
    const char* name;  // "JPEG"
    // Upper case with their dots; the first is the one the platform's codecs are asked about.
    std::vector<std::string> extensions;
    // Whether the bytes start as only this format's files start; null for formats that have no
    // signature other data could not start with (icons) or that the show leaves to the platform's
    // codecs, which read those by their content.
    bool (*announcedBy)(const std::string& bytes);
    // Our own decoder; null where this build leaves the format to the platform's codecs.
    Result<Bitmap24> (*decode)(const uint8_t* data, size_t size, const Request& request);
    // The size and orientation from the header, decoding no pixels; null where no header look is
    // known without the format's codec.
    Result<PictureProbe> (*probe)(const std::string& bytes);
    // For a format the Windows runtime reads only through the system's codecs: whether every Windows
    // has the codec, and for the others what the viewer's Windows must have installed.
    bool systemCodec;
    bool everyWindows;
    const char* codecNeeded;
    // Whether the show lists files of the format where the platform has no codec for it (they are
    // skipped when shown); the other system-codec formats are listed only where the platform knows them.
    bool listedWithoutCodec;
};

// The row of an extension with its dot (".JPG", any case); null for an extension no row names.
const PictureFormat* PictureFormatOfExtension(const std::string& ext);
// The row whose signature the bytes start with; null when none does.
const PictureFormat* PictureFormatOfSignature(const std::string& bytes);

// Whether the picture loader takes files of the extension (".JPG", any case): the built-in formats,
// the HEIF and AVIF extensions (decoded where the system has a codec for them, skipped elsewhere),
// and whatever the platform adds.
bool KnowsPictureExtension(const std::string& ext);

// Decodes the bytes of a picture file named path. The format is decided once: the one the bytes
// announce by their signature (JPEG, PNG, GIF, BMP, WebP, AVIF; a PNG saved as ".jpg" is common with
// files from the web), otherwise the one the extension names. Every format but JPEG and BMP is
// flattened onto color. The orientation and the other metadata come from JPEG's Exif, XMP and IPTC
// segments, PNG's eXIf and XMP chunks, WebP's EXIF and XMP chunks, AVIF's Exif and XMP items and
// its rotation and mirror, and what the platform's decoders report. With a size rule that asks for
// another size the result is resampled to it (a JPEG, PNG, WebP or AVIF as it decodes, the others
// after); with DecodeOptions::upright the rule sees the upright size.
Result<Bitmap24> DecodePictureBytes(const std::string& path, const std::string& bytes, ColorRef color,
                                    const PictureLimits& limits = {}, const DecodeOptions& options = {},
                                    const PictureSizeRule& sizeRule = {});

// Decodes a picture file, the one way every picture is loaded: the platform's decoder for the
// extensions it owns (it reads those files itself), otherwise the file read once, at most
// limits.maxFileBytes, and decoded by DecodePictureBytes. A file that is not there is an error like
// any other; whoever passes over missing pictures decides that for itself.
Result<Bitmap24> DecodePictureFile(const std::string& path, ColorRef color = kDefaultPictureColor,
                                   const PictureLimits& limits = {}, const DecodeOptions& options = {},
                                   const PictureSizeRule& sizeRule = {});

// A look at a picture's header through the table, the format decided as for a decode: its size and
// orientation without decoding a pixel. An error when no row reads the format's header, or the
// header is damaged or cut short.
Result<PictureProbe> ProbePictureBytes(const std::string& path, const std::string& bytes);
// The same for a file, read once, at most limits.maxFileBytes.
Result<PictureProbe> ProbePictureFile(const std::string& path, const PictureLimits& limits = {});

// PNG (8-bit RGB, no interlace) of the bitmap.
Result<std::string> EncodePng(const Bitmap24& bitmap);
Status SavePng(const std::string& path, const Bitmap24& bitmap);
// A 24-bit bottom-up Windows bitmap file of the bitmap (BITMAPFILEHEADER + BITMAPINFOHEADER, BI_RGB),
// the form every viewer and the system's own bitmap class read. An empty bitmap gives a valid 0 x 0 file.
std::string EncodeBmp(const Bitmap24& bitmap);
Status SaveBmp(const std::string& path, const Bitmap24& bitmap);

}  // namespace velmor
