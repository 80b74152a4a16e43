// Fitting a picture to the control (SizeMode) and the resampling behind it. The sizes follow the
// system's arithmetic exactly, on every target: the scale ratio is a double, and the division by
// it runs with a 64-bit mantissa before it is cut, which is why 1600 x 1200 on 1280 x 720 becomes
// 959 x 720 and not 960 x 720. That division is done in integers here, because the x87 precision
// of long double is not something a Windows thread can rely on (threads may start with 53 bits).
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "raster/bitmap24.h"

namespace velmor {

struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(PictureSize a, PictureSize b) { return a.width == b.width && a.height == b.height; }
};

// a / r cut toward zero, where r is b / c rounded to the nearest double and the outer division is
// rounded to a 64-bit mantissa (x87 extended precision). a, b, c must be positive.
int64_t ExtendedQuotient(int32_t a, int32_t b, int32_t c);

// The size of a w x h picture scaled to fit width x height keeping its proportions: the width limits
// when w / width is greater than h / height, else the height does.
PictureSize ScaleToFitSize(int32_t w, int32_t h, int32_t width, int32_t height);

// Resamples the whole of src to width x height: an area average on each axis that shrinks (every
// source pixel counts by the part of it an output pixel covers), linear interpolation on an axis
// that grows. Weights are exact integers, so every target gives the same pixels.
Bitmap24 ResampleBitmap(const Bitmap24& src, int32_t width, int32_t height);

// Fixed-point weights of one axis of a resampling: output i takes count[i] source samples from
// first[i] on, with the weights from offset[i] on, which add up to 1 << 14.
struct ResampleAxis {
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<int32_t> offset;
    std::vector<int32_t> weights;
    int32_t widest = 0;  // the largest count
};

// ResampleBitmap for a picture that arrives row by row, top first, as a decoder delivers it: only
// the few source rows the next output rows need are kept, so a large picture is never held whole.
// The pixels are those of ResampleBitmap. With an orientation, the rows arrive as stored and the
// result is the upright picture of width x height: exactly ResampleBitmap(OrientBitmap(src,
// orientation), width, height). Each upright axis keeps its own weights and the upright order of
// the two passes (so a picture whose width and height swap is reduced along its stored rows first),
// and each reduced row is written where it stands upright. Construction may throw std::bad_alloc;
// the rest does not.
class StreamResampler {
public:
    StreamResampler(int32_t srcWidth, int32_t srcHeight, int32_t width, int32_t height, uint8_t orientation = 1);

    // Rows a decoder may write ahead of the last pushed one through Slot.
    static constexpr int32_t kLookahead = 16;
    // Buffer for source row pushed + ahead (ahead < kLookahead), srcWidth * 3 bytes, owned here.
    uint8_t* Slot(int32_t ahead);
    // Hands over the next source row (a Slot, or any row that stays valid until the output rows that
    // use it are made: for a whole bitmap, its rows). Output rows are made as soon as they can be.
    void PushRow(const uint8_t* row);
    int32_t Pushed() const { return pushed_; }
    // The result, complete once every source row was pushed.
    Bitmap24& Result();

private:
    void EmitRow(int32_t y);
    // The column pass of one row of the source's width into one row of the output's width.
    void ColumnPass(const uint8_t* line, uint8_t* d) const;

    int32_t srcWidth_, srcHeight_;
    uint8_t orientation_;
    // A picture whose axes swap is reduced across its stored rows as they arrive (the upright
    // picture's vertical pass), and then down the reduced rows.
    bool columnsFirst_;
    ResampleAxis rows_, cols_;          // over stored rows and stored columns
    int32_t window_;                    // rows the ring keeps
    std::vector<const uint8_t*> ring_;  // row r at r % window_: source rows, or reduced ones
    std::vector<uint8_t> slots_;        // rows of storage for Slot
    std::vector<uint8_t> reduced_;      // window_ reduced rows when columnsFirst_
    std::vector<int32_t> acc_;
    std::vector<uint8_t> line_;         // one row of the row pass
    std::vector<uint8_t> mirrored_;     // one output row before it is mirrored left-right
    // Column weights padded to fixedTaps_ a column, when no column takes more than kMaxFixedTaps.
    static constexpr int32_t kMaxFixedTaps = 8;
    int32_t fixedTaps_ = 0;
    std::vector<int32_t> tapWeights_;
    int32_t fixedEnd_ = 0;              // the columns before it read all their taps inside the row
    std::vector<int16_t> sseWeights_;   // five taps: each weight spread over its three channels
    int32_t sseEnd_ = 0;                // the columns before it read 16 bytes inside the row
    int32_t pushed_ = 0;
    int32_t next_ = 0;
    Bitmap24 out_;
};

// Copies the whole of src into dst with its top-left corner at (x, y); what falls outside dst is
// left out.
void CopyBitmap(Bitmap24& dst, int32_t x, int32_t y, const Bitmap24& src);
// Copies the w x h block of src at (sx, sy) to (dx, dy) of dst, unscaled, clipped to both bitmaps.
void CopyBlock(Bitmap24& dst, int32_t dx, int32_t dy, const Bitmap24& src, int32_t sx, int32_t sy, int32_t w,
               int32_t h);

// Fitting by SizeMode onto a control of width x height: 0 shrinks a picture larger than the
// control, 1 cuts it to the control's size (centred, on a `color` field), 2 scales every picture to
// fit. Returns true with `out` set when a new bitmap was made; false when the mode leaves the picture
// as it is. A control without area is an error, as the division by its size would be.
Result<bool> FitPicture(const Bitmap24& picture, uint8_t sizeMode, int32_t width, int32_t height, ColorRef color,
                        Bitmap24& out);

}  // namespace velmor
