/*
 * Turns a picture file into a Bitmap24 by one of two routes, which Decode picks from the
 * upper-case extension. Metafiles are read whole, converted to an enhanced metafile where needed
 * and played by GDI into a DIB section; the extensions gathered from WIC at construction go
 * through a WIC decoder and a converter to BGRA. Both routes work out the size first and pass it
 * through CheckSize before they allocate pixels. The caller's colour comes in by blending on the
 * WIC route and as a field drawn over on the metafile route. Failures, std::bad_alloc included,
 * come back as Error texts.
 */
#include "picture/win32/wic_codecs.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "core/file_io.h"
#include "core/muldiv.h"
#include "core/text.h"
#include "picture/decoder_support.h"
#include "platform/win32/unicode.h"
#include "platform/win32/gdi.h"

namespace velmor::win32 {
namespace {

// Owns one COM interface pointer.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Releases what is held before handing out the address: the callee overwrites the pointer
    // without looking at it, so an old reference would leak.
    T** put() {
        reset();
        return &p_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (p_ != nullptr) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

// COM for the length of one decode. A thread already in another apartment keeps it (the call then
// reports RPC_E_CHANGED_MODE and COM is usable all the same).
class ComScope {
public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        // S_FALSE (COM already initialised on this thread) is a success too and needs its own
        // CoUninitialize. A failed call, RPC_E_CHANGED_MODE among them, must not be balanced.
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT hr_;
};

Result<bool> CheckSize(uint64_t w, uint64_t h, const PictureLimits& limits) {
    if (w == 0 || h == 0) return Error("the picture has no pixels");
    // The two side limits are tested before the product, which is then below 2^62 and cannot wrap
    // in 64 bits. They also make the later casts of width and height to int32_t exact.
    if (w > INT32_MAX || h > INT32_MAX || w * h > limits.maxPixels)
        return Error("picture too large: " + std::to_string(w) + " x " + std::to_string(h));
    return true;
}

bool MakeFactory(ComPtr<IWICImagingFactory>& factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      factory.put_void()));
}

// For an icon, the image of the system's icon size, as the platform's icon class picks it; for
// everything else the first frame.
UINT ChooseFrame(IWICBitmapDecoder* decoder, UINT frames) {
    GUID container{};
    // A container format that cannot be read is treated like any other non-icon: frame 0.
    if (FAILED(decoder->GetContainerFormat(&container)) || !IsEqualGUID(container, GUID_ContainerFormatIco)) return 0;
    const UINT wantW = static_cast<UINT>(GetSystemMetrics(SM_CXICON));
    const UINT wantH = static_cast<UINT>(GetSystemMetrics(SM_CYICON));
    for (UINT i = 0; i < frames; ++i) {
        ComPtr<IWICBitmapFrameDecode> frame;
        UINT w = 0, h = 0;
        // Only an exact match of both sides counts, and the first one wins. With a system icon
        // size of 32 x 32, a file holding 16, 32 and 48 pixel images yields index 1; one holding
        // only 16 and 48 falls through to 0. A frame that cannot be opened is passed over.
        if (SUCCEEDED(decoder->GetFrame(i, frame.put())) && SUCCEEDED(frame->GetSize(&w, &h)) && w == wantW &&
            h == wantH)
            return i;
    }
    return 0;
}

// The orientation a frame's metadata records: the photo property that WIC maps onto every format's
// own tag, else the Exif tag in a TIFF directory or a JPEG's APP1 directory. 1 when none is there.
uint8_t FrameOrientation(IWICBitmapFrameDecode* frame) {
    ComPtr<IWICMetadataQueryReader> reader;
    if (FAILED(frame->GetMetadataQueryReader(reader.put()))) return kOrientationUpright;
    // Tried in this order; the first name that gives a valid orientation ends the search, and an
    // invalid or missing one moves on to the next. 274 is the number of the Exif orientation tag.
    for (const wchar_t* name : {L"System.Photo.Orientation", L"/ifd/{ushort=274}", L"/app1/ifd/{ushort=274}"}) {
        PROPVARIANT value;
        // Makes the value empty, so that the PropVariantClear below is valid even when the query
        // fails.
        PropVariantInit(&value);
        uint32_t orientation = 0;
        if (SUCCEEDED(reader->GetMetadataByName(name, &value))) {
            if (value.vt == VT_UI2) orientation = value.uiVal;
            else if (value.vt == VT_UI4) orientation = value.ulVal;
        }
        // Cleared before the test, because the return inside the loop would otherwise skip it.
        PropVariantClear(&value);
        if (IsOrientation(orientation)) return static_cast<uint8_t>(orientation);
    }
    return kOrientationUpright;
}

using UniqueEnhMetafile = UniqueHandle<HENHMETAFILE, DeleteEnhMetaFile>;

// The screen's device context, which measures metafile frames in its pixels.
class ScreenDc : public WindowDc {
public:
    ScreenDc() : WindowDc(nullptr) {}
    // Without a screen context the sizes are worked out at 96, the standard Windows resolution.
    int PixelsPerInchX() const { return ok() ? GetDeviceCaps(get(), LOGPIXELSX) : 96; }
    int PixelsPerInchY() const { return ok() ? GetDeviceCaps(get(), LOGPIXELSY) : 96; }
};

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;

// Little-endian reads byte by byte, so p needs no alignment; the caller makes sure the bytes are
// there. The cast brings the sign back: the bytes 18 FC give 0xFC18, which is 64536 and becomes
// -1000.
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(U16(p)) | (static_cast<uint32_t>(U16(p + 2)) << 16); }

// A Windows metafile's own header says how long the record stream is (in 16-bit words); a file
// shorter than that was cut, and GDI would play the part that is there without complaint.
bool WholeWindowsMetafile(const uint8_t* bits, size_t size) {
    // The header is 9 words, 18 bytes; with fewer, the reads below would run past the end.
    if (size < 18) return false;
    const uint16_t type = U16(bits);
    const uint16_t headerWords = U16(bits + 2);
    const uint64_t words = U32(bits + 6);
    // The length is held in 64 bits, so doubling it cannot wrap. A header that says 50 words needs
    // at least 100 bytes; extra bytes after the records are accepted.
    return (type == 1 || type == 2) && headerWords == 9 && words * 2 <= size && words >= 9;
}

// The size of an enhanced metafile at the screen's resolution: its frame is in 0.01 mm.
void FrameSize(HENHMETAFILE emf, const ScreenDc& screen, int32_t& width, int32_t& height) {
    ENHMETAHEADER header{};
    // Zero first, so that a header GDI cannot read leaves a 0 x 0 picture, which CheckSize
    // refuses.
    width = height = 0;
    if (GetEnhMetaFileHeader(emf, sizeof header, &header) == 0) return;
    // 2540 units of 0.01 mm make an inch: a frame 5080 wide is 2 inches, 192 pixels at 96 per
    // inch.
    width = MulDiv(header.rclFrame.right - header.rclFrame.left, screen.PixelsPerInchX(), 2540);
    height = MulDiv(header.rclFrame.bottom - header.rclFrame.top, screen.PixelsPerInchY(), 2540);
}

}  // namespace

Result<Bitmap24> DecodeWithWic(const std::string& path, ColorRef color, const PictureLimits& limits,
                               PictureMetadata& metadata) {
    try {
        // Declared before every interface pointer, hence destroyed after them: the interfaces must
        // be released while COM is still initialised.
        ComScope com;
        ComPtr<IWICImagingFactory> factory;
        if (!MakeFactory(factory)) return Error("the imaging component is not available");
        ComPtr<IWICBitmapDecoder> decoder;
        const std::wstring wide = Wide(path);
        if (FAILED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                      WICDecodeMetadataCacheOnDemand, decoder.put())))
            return Error("cannot decode " + path);
        UINT frames = 0;
        if (FAILED(decoder->GetFrameCount(&frames)) || frames == 0) return Error("no picture in " + path);
        ComPtr<IWICBitmapFrameDecode> frame;
        UINT w = 0, h = 0;
        if (FAILED(decoder->GetFrame(ChooseFrame(decoder.get(), frames), frame.put())) || FAILED(frame->GetSize(&w, &h)))
            return Error("cannot decode " + path);
        Result<bool> sized = CheckSize(w, h, limits);
        if (!sized) return Error(sized.error());
        // Written only once the size is accepted; the errors above leave metadata as the caller
        // passed it.
        metadata.orientation = FrameOrientation(frame.get());

        // Whatever pixel format the frame has, the converter delivers four bytes per pixel with
        // straight, not premultiplied, alpha, so the flattener has a single layout to deal with.
        // The conversion itself happens in CopyPixels, which is why damaged data can still show up
        // there.
        ComPtr<IWICFormatConverter> converter;
        if (FAILED(factory->CreateFormatConverter(converter.put())) ||
            FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                         0.0, WICBitmapPaletteTypeCustom)))
            return Error("cannot convert the pixels of " + path);

        Bitmap24 out(static_cast<int32_t>(w), static_cast<int32_t>(h));
        if (out.Empty()) return Error("out of memory for the picture");
        // A band of rows at a time, so a large picture never needs a second full-size copy.
        constexpr UINT kBand = 32;
        const UINT stride = w * 4;
        std::vector<BYTE> band(static_cast<size_t>(stride) * kBand);
        const AlphaFlattener flattener(color);
        // A picture 100 rows high is read in bands of 32, 32, 32 and 4 rows; the last one uses
        // only the front of the buffer.
        for (UINT top = 0; top < h; top += kBand) {
            const UINT rows = std::min(kBand, h - top);
            WICRect rect{0, static_cast<INT>(top), static_cast<INT>(w), static_cast<INT>(rows)};
            if (FAILED(converter->CopyPixels(&rect, stride, stride * rows, band.data())))
                return Error("damaged pixel data in " + path);
            for (UINT r = 0; r < rows; ++r)
                flattener.Row(band.data() + static_cast<size_t>(r) * stride, static_cast<int32_t>(w),
                              out.Row(static_cast<int32_t>(top + r)));
        }
        return out;
    } catch (const std::bad_alloc&) {
        return Error("out of memory for the picture");
    }
}

std::set<std::string> WicExtensions() {
    std::set<std::string> extensions;
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    if (!MakeFactory(factory)) return extensions;
    ComPtr<IEnumUnknown> components;
    if (FAILED(factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, components.put())))
        return extensions;
    // Ends at the first call that does not deliver a component. One that is no bitmap decoder, or
    // that gives no extension list, is skipped and the rest are still looked at.
    for (;;) {
        ComPtr<IUnknown> component;
        ULONG fetched = 0;
        if (components->Next(1, component.put(), &fetched) != S_OK || fetched == 0) break;
        ComPtr<IWICBitmapDecoderInfo> info;
        if (FAILED(component->QueryInterface(IID_IWICBitmapDecoderInfo, info.put_void()))) continue;
        UINT length = 0;
        // The first call only asks for the length, the second fills the text. A zero length must
        // stop here, since the second call needs a first character to point at.
        if (FAILED(info->GetFileExtensions(0, nullptr, &length)) || length == 0) continue;
        std::wstring list(length, L'\0');
        if (FAILED(info->GetFileExtensions(length, &list[0], &length))) continue;
        // The length reported by WIC counts the terminator; cutting at the first null keeps it out
        // of the last extension.
        list.resize(wcsnlen(list.c_str(), list.size()));
        const std::set<std::string> listed = SplitExtensionList(Utf8(list));
        extensions.insert(listed.begin(), listed.end());
    }
    return extensions;
}

Result<Bitmap24> DecodeMetafile(const std::string& path, ColorRef color, const PictureLimits& limits) {
    try {
        std::string data;
        if (!FileExists(path)) return Error("picture file not found: " + path);
        if (!ReadWholeFile(path, data, limits.maxFileBytes)) return Error("cannot read picture file: " + path);
        // The GDI calls below take the size as a UINT, so a larger one would be cut by the cast.
        if (data.size() > UINT_MAX) return Error("metafile too large");
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
        ScreenDc screen;
        UniqueEnhMetafile emf;
        int32_t width = 0, height = 0;
        // The kind is told from the content, not the extension, so an enhanced metafile named .WMF
        // is still played as one. The size is tested first because the signature ends at byte 44.
        const bool enhanced = data.size() >= 44 && U32(bytes) == EMR_HEADER && U32(bytes + 40) == ENHMETA_SIGNATURE;
        if (enhanced) {
            if (U32(bytes + 48) > data.size()) return Error("the metafile is cut short: " + path);
            emf.reset(SetEnhMetaFileBits(static_cast<UINT>(data.size()), bytes));
            if (!emf) return Error("damaged metafile: " + path);
            FrameSize(emf.get(), screen, width, height);
        } else if (data.size() > kPlaceableHeaderSize && U32(bytes) == kPlaceableKey) {
            // A placeable metafile: its bounding box is in logical units, `inch` of them an inch.
            const int32_t boxWidth = std::abs(S16(bytes + 10) - S16(bytes + 6));
            const int32_t boxHeight = std::abs(S16(bytes + 12) - S16(bytes + 8));
            const int32_t inch = U16(bytes + 14);
            // The divisor of all the scaling below.
            if (inch == 0) return Error("damaged metafile: " + path);
            if (!WholeWindowsMetafile(bytes + kPlaceableHeaderSize, data.size() - kPlaceableHeaderSize))
                return Error("the metafile is cut short: " + path);
            // A box 2880 units wide with 1440 units to the inch is 2 inches: 192 pixels at 96 per
            // inch.
            width = MulDiv(boxWidth, screen.PixelsPerInchX(), inch);
            height = MulDiv(boxHeight, screen.PixelsPerInchY(), inch);
            // The same box in 0.01 mm, the unit METAFILEPICT uses for its extents: 2880 units at
            // 1440 an inch become 5080.
            METAFILEPICT picture{MM_ANISOTROPIC, MulDiv(boxWidth, 2540, inch), MulDiv(boxHeight, 2540, inch), nullptr};
            // The placeable header is not part of the record stream, so GDI gets the bytes after
            // it.
            emf.reset(SetWinMetaFileBits(static_cast<UINT>(data.size() - kPlaceableHeaderSize),
                                         bytes + kPlaceableHeaderSize, screen.get(), &picture));
            if (!emf) return Error("damaged metafile: " + path);
        } else {
            if (!WholeWindowsMetafile(bytes, data.size())) return Error("damaged metafile: " + path);
            // A plain metafile carries no box, so no extents are passed and the size is read back
            // from the frame GDI gives the converted metafile.
            emf.reset(SetWinMetaFileBits(static_cast<UINT>(data.size()), bytes, nullptr, nullptr));
            if (!emf) return Error("damaged metafile: " + path);
            FrameSize(emf.get(), screen, width, height);
        }
        // A negative side becomes 0 and is reported as having no pixels; converted to unsigned as
        // it is, it would count as a huge size.
        Result<bool> sized = CheckSize(width > 0 ? width : 0, height > 0 ? height : 0, limits);
        if (!sized) return Error(sized.error());

        const BITMAPINFO bi = Bitmap24Info(width, height);
        UniqueMemoryDc dc(CreateCompatibleDC(screen.get()));
        if (!dc) return Error("cannot draw the metafile");
        void* bits = nullptr;
        UniqueBitmap section(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!section || bits == nullptr) return Error("out of memory for the picture");
        Bitmap24 out(width, height);
        if (out.Empty()) return Error("out of memory for the picture");
        // The flattening: the metafile is drawn on a field of the component's colour, so what it
        // leaves undrawn shows that colour.
        out.Fill(color);
        // One copy covers all rows because the section has the layout of Bitmap24: same row order,
        // same padding. The bitmap serves first as the coloured field and later takes the result.
        std::memcpy(bits, out.Data(), out.ByteSize());
        BOOL played = FALSE;
        {
            // The inner block puts the old bitmap back before the section is deleted; GDI does not
            // delete a bitmap that is still selected into a device context.
            ScopedSelect select(dc.get(), section.get());
            if (!select.ok()) return Error("cannot draw the metafile");
            const RECT frame{0, 0, width, height};
            played = PlayEnhMetaFile(dc.get(), emf.get(), &frame);
            // GDI may batch its drawing; the flush completes it before the section's memory is
            // read directly below.
            GdiFlush();
        }
        if (!played) return Error("cannot play the metafile " + path);
        std::memcpy(out.Data(), bits, out.ByteSize());
        return out;
    } catch (const std::bad_alloc&) {
        return Error("out of memory for the picture");
    }
}

// WIC is asked once per decoder object, so a codec installed later is seen only by a decoder
// constructed after that.
Win32PictureDecoder::Win32PictureDecoder() : wicExtensions_(WicExtensions()) {}

// The comparison is exact: the extension must come with its dot and in upper case. Metafiles are
// known even when WIC is missing, as GDI plays them.
bool Win32PictureDecoder::Knows(const std::string& upperExt) const {
    return upperExt == ".WMF" || upperExt == ".EMF" || wicExtensions_.count(upperExt) != 0;
}

Result<Bitmap24> Win32PictureDecoder::Decode(const std::string& path, const std::string& upperExt, ColorRef color,
                                             const PictureLimits& limits, PictureMetadata& metadata) const {
    // This route leaves metadata untouched.
    if (upperExt == ".WMF" || upperExt == ".EMF") return DecodeMetafile(path, color, limits);
    if (wicExtensions_.count(upperExt) != 0) return DecodeWithWic(path, color, limits, metadata);
    return Error("no decoder for the extension \"" + upperExt + "\"");
}

}  // namespace velmor::win32
