// Resampling a Bitmap24 to another size with exact integer weights, whole or row by row as a decoder
// delivers it, and standing it upright on the way. Fitting a picture to the screen uses it once per
// picture; the transitions use the nearest-neighbour stretch copy instead.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/bitmap24.h"

namespace velmor {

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

}  // namespace velmor
