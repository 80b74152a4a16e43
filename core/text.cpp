/*
 * Compares, searches, folds and converts UTF-8 text, and cuts Windows paths apart. The functions
 * that ignore case share two steps: DecodeNext takes one character off the byte string and
 * UpperCode folds it, so damaged bytes take part as codes of their own. The path functions work on
 * plain bytes, which is enough because every byte of a multi-byte UTF-8 character is 0x80 or above
 * and cannot pass for a separator or a dot. Nothing is kept between calls.
 */
#include "core/text.h"

#include <algorithm>
#include <iterator>

namespace velmor {
namespace {

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Index just past the last folder separator (0 when there is none).
size_t NameStart(const std::string& path) {
    // i stays one past the byte under test, so the unsigned count ends at 0 without wrapping;
    // "C:\a.b" gives 3.
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return i;
    return 0;
}

// Index of the extension's dot inside the file name, or npos.
size_t ExtStart(const std::string& path) {
    size_t start = NameStart(path);
    size_t dot = path.rfind('.');
    // A dot before the name belongs to a folder: in "a.b\c" the dot is at 1 and the name starts at
    // 4, so there is no extension.
    if (dot == std::string::npos || dot < start) return std::string::npos;
    return dot;
}

// A byte that is not part of well-formed UTF-8 decodes to a lone low surrogate (0xDC00 + byte),
// which well-formed UTF-8 never yields: it stays distinct from every character and from every
// other bad byte.
constexpr uint32_t kBadByteBase = 0xDC00;
bool IsBadByte(uint32_t code) { return code >= kBadByteBase + 0x80 && code <= kBadByteBase + 0xFF; }

// The character starting at text[i]; i moves past it (one byte for a bad byte).
uint32_t DecodeNext(const std::string& text, size_t& i) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    // The caller must keep i below text.size().
    unsigned char c = s[i];
    uint32_t cp = 0;
    size_t len = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        cp = c & 0x1Fu;
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        cp = c & 0x0Fu;
        len = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
        cp = c & 0x07u;
        len = 4;
    }
    // len is still 0 for a byte that cannot lead a character (0x80 to 0xC1, 0xF5 and up). The
    // length test also keeps the loop below from reading past the end.
    bool valid = len > 0 && i + len <= n;
    for (size_t k = 1; valid && k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) valid = false;
        else cp = (cp << 6) | (s[i + k] & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if (valid && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                  (cp >= 0xD800 && cp <= 0xDFFF)))
        valid = false;
    // One byte is consumed, not the expected length, so the following bytes get their own try: E2
    // 41 gives 0xDCE2 and then "A".
    if (!valid) {
        ++i;
        return kBadByteBase + c;
    }
    i += len;
    return cp;
}

// Expects a real character: a bad-byte code must be turned back by the caller first, or it would
// come out as three bytes. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Characters that share one offset to their upper-case letter, every character or every second.
struct UpcaseRun {
    uint16_t first;
    uint16_t last;
    uint8_t stride;
    int32_t offset;
};

// The binary search in UpperCode needs the runs sorted by first and not overlapping, and the
// stride, a divisor there, must not be 0.
const UpcaseRun kUpcaseRuns[] = {
#include "core/upcase_table.inc"
};

uint32_t UpperCode(uint32_t code) {
    if (code < 0x80) return static_cast<unsigned char>(UpperChar(static_cast<char>(code)));
    if (code > 0xFFFF) return code;  // Windows leaves characters beyond the plane as they are
    const UpcaseRun* end = std::end(kUpcaseRuns);
    // Finds the first run that starts after code; the run before it is the one candidate that can
    // hold code.
    const UpcaseRun* run = std::upper_bound(std::begin(kUpcaseRuns), end, code,
                                            [](uint32_t c, const UpcaseRun& r) { return c < r.first; });
    if (run == std::begin(kUpcaseRuns)) return code;
    --run;
    // With first 0x101 and stride 2, 0x103 would be mapped and 0x102 left as it is.
    if (code > run->last || (code - run->first) % run->stride != 0) return code;
    return static_cast<uint32_t>(static_cast<int32_t>(code) + run->offset);
}

// The upper-cased characters of a text (bad bytes as DecodeNext gives them).
std::u32string UpperCodes(const std::string& text) {
    std::u32string codes;
    codes.reserve(text.size());
    for (size_t i = 0; i < text.size();) codes.push_back(UpperCode(DecodeNext(text, i)));
    return codes;
}

}  // namespace

std::string AsciiUpper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), UpperChar);
    return text;
}

std::string AsciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), LowerChar);
    return text;
}

bool IsAscii(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // the test.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string UpperText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t code = UpperCode(DecodeNext(text, i));
        // Tested after folding, so the case table must leave 0xDC80 to 0xDCFF alone.
        if (IsBadByte(code)) out.push_back(static_cast<char>(code - kBadByteBase));
        else AppendUtf8(out, code);
    }
    return out;
}

bool SameText(const std::string& a, const std::string& b) {
    // Each text has its own index because a letter and its other case may differ in UTF-8 length.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
        if (UpperCode(DecodeNext(a, i)) != UpperCode(DecodeNext(b, j))) return false;
    return i == a.size() && j == b.size();
}

bool ContainsText(const std::string& text, const std::string& part) {
    const std::u32string t = UpperCodes(text), p = UpperCodes(part);
    // Searching decoded characters keeps a match from starting in the middle of one; an empty part
    // is found in every text.
    return t.find(p) != std::u32string::npos;
}

bool StartsWithText(const std::string& text, const std::string& prefix) {
    size_t i = 0, j = 0;
    while (i < text.size() && j < prefix.size())
        if (UpperCode(DecodeNext(text, i)) != UpperCode(DecodeNext(prefix, j))) return false;
    return j == prefix.size();
}

bool StartsWith(std::string_view text, std::string_view prefix, size_t at) {
    // Testing at first keeps the unsigned subtraction from wrapping.
    return at <= text.size() && text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

bool EndsWithText(const std::string& text, const std::string& suffix) {
    const std::u32string t = UpperCodes(text), s = UpperCodes(suffix);
    return t.size() >= s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0;
}

std::string ExtractFileName(const std::string& path) { return path.substr(NameStart(path)); }

std::string ExtractFilePath(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string ExtractFileExt(const std::string& path) {
    size_t dot = ExtStart(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    size_t dot = ExtStart(path);
    // Without an extension, ext is simply appended: "a.b\c" with ".x" gives "a.b\c.x".
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ext;
}

std::string IncludeTrailingBackslash(const std::string& folder) {
    // A colon does not count as an ending here, so "C:" becomes "C:\".
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + '\\';
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = DecodeNext(text, i);
        if (IsBadByte(cp)) {
            // Each bad byte gets its own mark: a three-byte character cut after two bytes gives
            // two.
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            // Steps over the low half, which the pair has already used.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace velmor
