// The two styles' routines that work on every pixel of the 24-bit bitmaps instead of through stretch
// copies or regions: the cross-fade of style 118 and the corner pivot of styles 119..122.
#pragma once

#include <cmath>
#include <cstdint>

#include "raster/bitmap24.h"

namespace velmor {

// Rounds to the nearest integer, halves to even: the rule of every turned or swept position.
// Values outside 32 bits (and NaN) give INT32_MIN, which lies outside every picture. llrint rounds
// in the current mode, which is round-to-nearest throughout the program.
inline int32_t RoundHalfEven(long double v) {
    if (!(v > -2147483649.0L && v < 2147483648.0L)) return INT32_MIN;
    const long long r = std::llrint(v);
    return r < INT32_MIN || r > INT32_MAX ? INT32_MIN : static_cast<int32_t>(r);
}

// Every colour byte s of screen (the old frame) becomes s * (100 - p) div 100 + n * p div 100, n the
// new picture's byte, each product divided separately. p is taken as 0..100. Covers the part common
// to both bitmaps.
void FadeBlend(Bitmap24& screen, const Bitmap24& picture, int32_t p);

// Shows picture turned by angle a (radians) about (px, py): every screen pixel (col, row) takes the
// picture pixel (round(dx cos a - dy sin a) + px, round(dx sin a + dy cos a) + py), dx = col - px,
// dy = row - py, computed in extended precision and rounded to the nearest integer with ties to even;
// where that lies outside the picture the old frame stays. The results are the same on every x86
// target (the sine and cosine are our own, the x87 unit runs at extended precision meanwhile).
void PivotRotate(Bitmap24& screen, const Bitmap24& picture, int32_t px, long double a, int32_t py);

// The same pass computed plainly, every pixel's two sums on their own: several times slower. It is
// the reference PivotRotate's stepped positions are checked against, and serves sizes too large
// for them.
void PivotRotatePerPixel(Bitmap24& screen, const Bitmap24& picture, int32_t px, long double a, int32_t py);

// The pivot styles' angle for progress p: (100 - p) * pi / 200, a quarter turn at 0, none at 100.
long double PivotAngle(int32_t p);

// The sine and cosine PivotRotate uses (extended precision, the same bits on every target).
void ExtendedSinCos(long double a, long double& sine, long double& cosine);

}  // namespace velmor
