/*
 * Converts text between UTF-8 and the bytes of text files, which may be UTF-8, UTF-16 in either
 * byte order or an ANSI code page. DecodeTextFile gets the encoding and mark length from
 * DetectTextLayout, cuts the mark off and hands the rest to DecodeText; EncodeText goes the other
 * way. Windows-1252 text passes through UTF-16 units in both directions, and IsValidUtf8 decides
 * wherever UTF-8 must be told from ANSI.
 */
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
        // Byte 80 takes cell 0, U+20AC; byte E9 lies outside the table and becomes U+00E9
        // directly.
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
        // These ranges map to the byte of the same number. U+0080 to U+009F must go through the
        // table: U+0081 is found in cell 1, but U+0085 is refused, because byte 85 already means
        // U+2026.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        size_t cell = 0;
        while (cell < 32 && k1252High[cell] != c) ++cell;
        if (cell == 32) return false;
        out += static_cast<char>(0x80 + cell);
    }
    // Reached only when every character had a byte, so a refusal leaves the caller's string as it
    // was.
    bytes.swap(out);
    return true;
}

std::string DecodeOutsideText(const std::string& bytes, const AnsiCodePage& codePage) {
    // A lone E9 is malformed UTF-8 and goes to the code page; C3 A9 is well-formed and stays one
    // character, though Windows-1252 would read it as two.
    return IsValidUtf8(bytes) ? bytes : codePage.ToUtf8(bytes);
}

TextLayout DetectTextLayout(const std::string& bytes) {
    // compare looks at no more bytes than there are, so empty or one-byte input matches no mark
    // and falls through.
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return {TextEncoding::Utf16Le, 2};
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) return {TextEncoding::Utf16Be, 2};
    TextLayout layout;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) layout.markBytes = 3;
    // The check walks the text once only when it holds a byte past ASCII.
    for (size_t i = layout.markBytes; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
            if (!IsValidUtf8(bytes.substr(layout.markBytes))) layout.encoding = TextEncoding::Ansi;
            break;
        }
    }
    return layout;
}

std::string DecodeText(const std::string& bytes, TextEncoding encoding, const AnsiCodePage& codePage) {
    switch (encoding) {
        case TextEncoding::Utf8: return bytes;
        case TextEncoding::Ansi: return codePage.ToUtf8(bytes);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: break;
    }
    const bool bigEndian = encoding == TextEncoding::Utf16Be;
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    // Stops before an odd last byte, so bytes[i + 1] exists. The bytes 41 00 give U+0041 in
    // little-endian order and U+4100 in big-endian.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    if (bytes.size() % 2 != 0) units += u'\uFFFD';  // half a character: the file was cut
    return Utf16ToUtf8(units);
}

bool EncodeText(const std::string& text, TextEncoding encoding, const AnsiCodePage& codePage, std::string& bytes) {
    switch (encoding) {
        case TextEncoding::Utf8: bytes = text; return true;
        case TextEncoding::Ansi: return codePage.FromUtf8(text, bytes);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: break;
    }
    const bool bigEndian = encoding == TextEncoding::Utf16Be;
    const std::u16string units = Utf8ToUtf16(text);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    bytes.swap(out);
    return true;
}

DecodedText DecodeTextFile(const std::string& bytes, const AnsiCodePage& codePage) {
    const TextLayout layout = DetectTextLayout(bytes);
    DecodedText d;
    d.encoding = layout.encoding;
    d.byteOrderMark = layout.markBytes > 0;
    // The mark is cut off here and EncodeText adds none, so a writer must put it back when
    // byteOrderMark is set.
    d.text = DecodeText(bytes.substr(layout.markBytes), layout.encoding, codePage);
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
    // C0 and C1 could only begin overlong forms, and leads past F4 only values beyond U+10FFFF, so
    // they keep length 1.
    if (lead >= 0xC2 && lead <= 0xDF) len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) len = 4;
    // substr clips at the end of the text, so E2 82 as the last two bytes fails the check and
    // counts as 1.
    return len > 1 && IsValidUtf8(text.substr(pos, len)) ? len : 1;
}

}  // namespace velmor
