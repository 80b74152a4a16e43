#include <gtest/gtest.h>

#include <string>

#include "core/code_page.h"

namespace velmor {
namespace {

TEST(Windows1252, EveryByteReadsAndWritesBackUnchanged) {
    std::string all;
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

}  // namespace
}  // namespace velmor
