#include "effects/shred_styles.h"

#include <iterator>

#include "effects/shared_routines.h"

namespace velmor {

namespace {

enum class Builder { Shred, Speckle, Squares };

// Which builder a style uses and its horizontal and vertical kinds. The builders ignore the extent
// of a direction whose kind is 0, so every style passes X and Y.
struct ShredStyle {
    StyleNumber style;
    Builder builder;
    int32_t h;
    int32_t v;
};

constexpr ShredStyle kShredStyles[] = {
    {65, Builder::Shred, 1, 0},   {66, Builder::Shred, 2, 0},   {67, Builder::Shred, 3, 0},
    {68, Builder::Shred, 4, 0},   {76, Builder::Shred, 0, 1},   {77, Builder::Shred, 0, 2},
    {78, Builder::Shred, 0, 3},   {79, Builder::Shred, 0, 4},   {100, Builder::Shred, 1, 1},
    {101, Builder::Shred, 1, 2},  {102, Builder::Shred, 2, 1},  {103, Builder::Shred, 2, 2},
    {104, Builder::Shred, 1, 3},  {105, Builder::Shred, 2, 3},  {106, Builder::Shred, 3, 1},
    {107, Builder::Shred, 3, 2},  {108, Builder::Shred, 3, 3},  {109, Builder::Shred, 4, 4},
    {123, Builder::Speckle, 1, 0}, {124, Builder::Speckle, 2, 0}, {125, Builder::Speckle, 0, 1},
    {126, Builder::Speckle, 0, 2}, {127, Builder::Squares, 0, 0},
};

}  // namespace

bool ComposeShredStyle(StyleNumber style, BuiltinFrame& f) {
    for (const ShredStyle& s : kShredStyles) {
        if (s.style != style) continue;
        switch (s.builder) {
            case Builder::Shred: f.R = ShredRegion(f.W, f.H, f.X, f.Y, s.h, s.v); break;
            case Builder::Speckle: f.R = SpeckleRegion(f.W, f.H, f.X, f.Y, s.h, s.v); break;
            case Builder::Squares: f.R = RandomSquaresRegion(f.W, f.H, f.P); break;
        }
        return true;
    }
    return false;
}

}  // namespace velmor
