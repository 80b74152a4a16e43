#include "core/code_page.h"

#include <cstdint>

#include "core/text.h"

namespace velmor {
namespace {

// Windows-1252 differs from Latin-1 only in 80..9F; the unassigned cells stand for themselves.
const char16_t k1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

class Windows1252 : public AnsiCodePage {
public:
    std::string ToUtf8(const std::string& bytes) const override { return Windows1252ToUtf8(bytes); }
    bool FromUtf8(const std::string& text, std::string& bytes) const override { return Utf8ToWindows1252(text, bytes); }
};

}  // namespace

const AnsiCodePage& Windows1252CodePage() {
    static const Windows1252 codePage;
    return codePage;
}

std::string Windows1252ToUtf8(const std::string& bytes) {
    std::u16string wide;
    wide.reserve(bytes.size());
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        wide += (u >= 0x80 && u < 0xA0) ? k1252High[u - 0x80] : static_cast<char16_t>(u);
    }
    return Utf16ToUtf8(wide);
}

bool Utf8ToWindows1252(const std::string& text, std::string& bytes) {
    if (!IsValidUtf8(text)) return false;
    std::string out;
    out.reserve(text.size());
    // Surrogates (characters beyond 16 bits) are in no cell, so they are refused with the rest.
    for (char16_t c : Utf8ToUtf16(text)) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        size_t cell = 0;
        while (cell < 32 && k1252High[cell] != c) ++cell;
        if (cell == 32) return false;
        out += static_cast<char>(0x80 + cell);
    }
    bytes.swap(out);
    return true;
}

std::string DecodeOutsideText(const std::string& bytes, const AnsiCodePage& codePage) {
    return IsValidUtf8(bytes) ? bytes : codePage.ToUtf8(bytes);
}

DecodedText DecodeTextFile(const std::string& bytes, const AnsiCodePage& codePage) {
    DecodedText d;
    d.byteOrderMark = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    d.text = bytes.substr(d.byteOrderMark ? 3 : 0);
    d.ansi = !IsValidUtf8(d.text);
    if (d.ansi) d.text = codePage.ToUtf8(d.text);
    return d;
}

bool IsValidUtf8(const std::string& text) {
    // The UTF-16 conversion turns every byte that starts no well-formed character into U+FFFD (three
    // bytes of UTF-8), so exactly well-formed text comes back unchanged.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return Utf16ToUtf8(Utf8ToUtf16(text)) == text;
    return true;
}

size_t Utf8CharLength(const std::string& text, size_t pos) {
    if (pos >= text.size()) return 0;
    // The lead byte tells the length; the sequence counts only when it is whole and well-formed.
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t len = 1;
    if (lead >= 0xC2 && lead <= 0xDF) len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) len = 4;
    return len > 1 && IsValidUtf8(text.substr(pos, len)) ? len : 1;
}

}  // namespace velmor
