// Fitting a picture to the control (SizeMode), over the resampling and block copies of raster/.
// The sizes follow the system's arithmetic exactly, on every target: the scale ratio is a double,
// and the division by it runs with a 64-bit mantissa before it is cut, which is why 1600 x 1200 on 1280 x 720 becomes
// 959 x 720 and not 960 x 720. That division is done in integers here, because the x87 precision
// of long double is not something a Windows thread can rely on (threads may start with 53 bits).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "raster/bitmap24.h"
#include "raster/block_copy.h"
#include "raster/resample.h"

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

// Fitting by SizeMode onto a control of width x height: 0 shrinks a picture larger than the
// control, 1 cuts it to the control's size (centred, on a `color` field), 2 scales every picture to
// fit. Returns true with `out` set when a new bitmap was made; false when the mode leaves the picture
// as it is. A control without area is an error, as the division by its size would be.
Result<bool> FitPicture(const Bitmap24& picture, uint8_t sizeMode, int32_t width, int32_t height, ColorRef color,
                        Bitmap24& out);

}  // namespace velmor
