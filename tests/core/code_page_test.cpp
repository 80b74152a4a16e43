/*
 * Pins down the conversions between bytes and UTF-8 text, mostly by tables of cases that are run
 * in both directions. Windows-1252 comes first, then the UTF-8 checks, then whole text files,
 * whose decoding builds on both. Each test stands alone and shares no state, so a row can be added
 * to one table without touching the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/code_page.h"

namespace velmor {
namespace {

TEST(Windows1252, EveryByteReadsAndWritesBackUnchanged) {
    std::string all;
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    // Byte 0 is included, so the conversions must go by length and not stop at a NUL.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string text = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(text));
    std::string back;
    ASSERT_TRUE(Utf8ToWindows1252(text, back));
    EXPECT_EQ(back, all);
}

TEST(Windows1252, MapsTheWesternLettersAndSigns) {
    const std::pair<const char*, const char*> cases[] = {
        {"caf\xE9.jpg", "caf\xC3\xA9.jpg"},  // Latin-1 range
        {"\x80", "\xE2\x82\xAC"},            // euro sign
        {"\x96", "\xE2\x80\x93"},            // en dash
        {"\x9F", "\xC5\xB8"},                // Y with diaeresis, the last cell of 80..9F
        {"\x81", "\xC2\x81"},                // unassigned: the control character of the same number
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToUtf8(c.first), c.second) << c.first;
        std::string back;
        EXPECT_TRUE(Utf8ToWindows1252(c.second, back));
        EXPECT_EQ(back, c.first);
    }
    std::string out = "untouched";
    EXPECT_FALSE(Utf8ToWindows1252("\xD0\x96", out)) << "Cyrillic Zhe has no byte in 1252";
    EXPECT_FALSE(Utf8ToWindows1252("caf\xE9", out)) << "text that is not UTF-8 is refused, not guessed";
}

TEST(Utf8, TellsWellFormedTextAndStepsOverWholeCharacters) {
    // Malformed text still has a first length of 1, so a caller stepping through it moves on by
    // one byte; only the empty string gives 0.
    struct Case {
        const char* text;
        bool valid;
        size_t firstLength;  // Utf8CharLength at 0
    };
    const Case cases[] = {
        {"plain", true, 1},
        {"\xC3\xA9", true, 2},              // e acute
        {"\xE2\x80\x93" "c", true, 3},       // en dash, then a letter
        {"\xF0\x9F\x98\x80", true, 4},       // beyond 16 bits
        {"\xE9t\xE9", false, 1},             // Latin-1 bytes
        {"\xC3", false, 1},                  // truncated
        {"\xC0\xAF", false, 1},              // overlong "/"
        {"\xED\xA0\x80", false, 1},          // a surrogate
        {"\xF4\x90\x80\x80", false, 1},      // past U+10FFFF
        {"\x80", false, 1},                  // a stray continuation byte
        {"", true, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
        EXPECT_EQ(Utf8CharLength(c.text, 0), c.firstLength) << c.text;
    }
}

struct TextFileCase {
    std::string bytes;
    TextEncoding encoding;
    bool mark;
    const char* text;  // as UTF-8
    const char* story;
};

TEST(TextFiles, TellTheirEncodingByTheMarkThenByTheBytes) {
    using std::string_literals::operator""s;
    // The s suffix keeps the NUL bytes inside a literal, which a plain char pointer would cut at
    // the first one. Marks are separate literals because a hex escape would swallow a following c
    // as another digit. In the surrogate row "=" is byte 3D, so the low-byte-first units are D83D
    // DE00: 0x10000 + (0x3D << 10) + 0x200 = U+1F600, the four UTF-8 bytes expected.
    const TextFileCase cases[] = {
        {"caf\xC3\xA9", TextEncoding::Utf8, false, "caf\xC3\xA9", "well-formed UTF-8"},
        {"caf\xE9", TextEncoding::Ansi, false, "caf\xC3\xA9", "anything else is the ANSI code page"},
        {"\xEF\xBB\xBF" "caf\xE9", TextEncoding::Ansi, true, "caf\xC3\xA9", "a UTF-8 mark before ANSI text"},
        {"\xFF\xFE" "c\0\xE9\0"s, TextEncoding::Utf16Le, true, "c\xC3\xA9", "UTF-16, low byte first"},
        {"\xFE\xFF" "\0c\0\xE9"s, TextEncoding::Utf16Be, true, "c\xC3\xA9", "UTF-16, high byte first"},
        {"\xFF\xFE" "=\xD8\0\xDE"s, TextEncoding::Utf16Le, true, "\xF0\x9F\x98\x80", "a surrogate pair"},
        {"\xFF\xFE" "\0\xDE=\xD8"s, TextEncoding::Utf16Le, true, "\xEF\xBF\xBD\xEF\xBF\xBD", "a pair the wrong way round"},
        {"\xFF\xFE" "c\0d"s, TextEncoding::Utf16Le, true, "c\xEF\xBF\xBD", "a lone last byte"},
        {"\xFF", TextEncoding::Ansi, false, "\xC3\xBF", "half a mark is no mark"},
    };
    for (const auto& c : cases) {
        const DecodedText d = DecodeTextFile(c.bytes, Windows1252CodePage());
        EXPECT_EQ(d.encoding, c.encoding) << c.story;
        EXPECT_EQ(d.byteOrderMark, c.mark) << c.story;
        EXPECT_EQ(d.text, c.text) << c.story;
        // Text that decoded without damage encodes back to the same bytes.
        const size_t markBytes = !c.mark ? 0 : (c.encoding == TextEncoding::Utf16Le || c.encoding == TextEncoding::Utf16Be) ? 2 : 3;
        std::string back;
        // Rows with U+FFFD are left out because the replacement has lost the source bytes: the
        // lone "d" would come back as the two bytes FD FF.
        if (std::string(c.text).find("\xEF\xBF\xBD") == std::string::npos) {
            ASSERT_TRUE(EncodeText(d.text, d.encoding, Windows1252CodePage(), back)) << c.story;
            // EncodeText writes no mark, so the mark's bytes are cut from the expected side.
            EXPECT_EQ(back, c.bytes.substr(markBytes)) << c.story;
        }
    }
}

}  // namespace
}  // namespace velmor
