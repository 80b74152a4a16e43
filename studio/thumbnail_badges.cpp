#include "studio/thumbnail_badges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmor::studio {

namespace {

constexpr ColorRef kOutline = 0x202020;
constexpr ColorRef kPaper = 0xFFFFFF;
constexpr ColorRef kWarning = 0x00D7FF;   // amber
constexpr ColorRef kStyleFrom = 0xC07830; // a blue
constexpr ColorRef kStyleTo = 0x3090F0;   // an orange
constexpr int32_t kMargin = 1;            // between a mark and the thumbnail's edge or the next mark

// Every pixel (x, y) of the s x s square at place, coloured by shade (or left alone when it answers
// a negative value).
template <typename Shade>
void Paint(Bitmap24& b, BadgePlace place, int32_t s, Shade shade) {
    for (int32_t y = 0; y < s; ++y)
        for (int32_t x = 0; x < s; ++x) {
            const int64_t c = shade(x, y);
            if (c >= 0) b.SetPixel(place.left + x, place.top + y, static_cast<ColorRef>(c));
        }
}

// A card with two lines of text on it.
void DrawCaption(Bitmap24& b, BadgePlace p, int32_t s) {
    const int32_t top = s / 6, bottom = s - 1 - s / 6;
    const int32_t line1 = top + (bottom - top) / 3, line2 = top + 2 * (bottom - top) / 3;
    Paint(b, p, s, [&](int32_t x, int32_t y) -> int64_t {
        if (y < top || y > bottom) return -1;
        if (x == 0 || x == s - 1 || y == top || y == bottom) return kOutline;
        if ((y == line1 || y == line2) && x >= 2 && x <= s - 3) return kOutline;
        return kPaper;
    });
}

// A clock face with its hands at three o'clock.
void DrawInterval(Bitmap24& b, BadgePlace p, int32_t s) {
    const double c = (s - 1) / 2.0, r = s / 2.0;
    const int32_t mid = (s - 1) / 2;
    Paint(b, p, s, [&](int32_t x, int32_t y) -> int64_t {
        const double d = std::hypot(x - c, y - c);
        if (d > r) return -1;
        if (d > r - 1.5) return kOutline;
        if ((x == mid && y >= s / 5 && y <= mid) || (y == mid && x >= mid && x <= s - 1 - s / 4)) return kOutline;
        return kPaper;
    });
}

// A square going from one colour to another along its diagonal: a transition.
void DrawStyles(Bitmap24& b, BadgePlace p, int32_t s) {
    Paint(b, p, s, [&](int32_t x, int32_t y) -> int64_t {
        if (x == 0 || y == 0 || x == s - 1 || y == s - 1) return kOutline;
        return x + y < s - 1 ? kStyleFrom : kStyleTo;
    });
}

// An amber triangle with an exclamation mark.
void DrawProblem(Bitmap24& b, BadgePlace p, int32_t s) {
    const double c = (s - 1) / 2.0;
    const int32_t mid = (s - 1) / 2, barWidth = s >= 14 ? 2 : 1;
    Paint(b, p, s, [&](int32_t x, int32_t y) -> int64_t {
        // The half-width of the triangle grows from the apex (top) to the base (bottom row).
        const double half = (y + 1) * (s / 2.0) / s;
        const double dx = std::abs(x - c);
        if (dx > half) return -1;
        if (dx > half - 1.3 || y == s - 1) return kOutline;
        const bool bar = x >= mid && x < mid + barWidth;
        if (bar && ((y >= s * 3 / 10 && y <= s * 6 / 10) || y == s * 3 / 4)) return kOutline;
        return kWarning;
    });
}

}  // namespace

int32_t BadgeSide(int32_t thumbnailSide) { return std::max<int32_t>(8, thumbnailSide / 4); }

BadgePlace PlaceOfBadge(ThumbnailBadge badge, int32_t width, int32_t height) {
    const int32_t s = BadgeSide(std::min(width, height));
    switch (badge) {
        case kBadgeProblem: return {width - s - kMargin, kMargin};
        case kBadgeCaption: return {kMargin, height - s - kMargin};
        case kBadgeInterval: return {kMargin + (s + kMargin), height - s - kMargin};
        case kBadgeStyles: return {kMargin + 2 * (s + kMargin), height - s - kMargin};
    }
    return {};
}

void DrawThumbnailBadges(Bitmap24& thumbnail, unsigned badges) {
    const int32_t w = thumbnail.Width(), h = thumbnail.Height();
    const int32_t s = BadgeSide(std::min(w, h));
    // Three marks side by side along the bottom, the warning sign above them.
    if (w < 3 * (s + kMargin) + kMargin || h < 2 * (s + kMargin) + kMargin) return;
    const std::pair<ThumbnailBadge, void (*)(Bitmap24&, BadgePlace, int32_t)> marks[] = {
        {kBadgeCaption, &DrawCaption}, {kBadgeInterval, &DrawInterval}, {kBadgeStyles, &DrawStyles}, {kBadgeProblem, &DrawProblem}};
    for (const auto& [badge, draw] : marks)
        if (badges & badge) draw(thumbnail, PlaceOfBadge(badge, w, h), s);
}

}  // namespace velmor::studio
