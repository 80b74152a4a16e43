#include <gtest/gtest.h>

#include "core/text.h"

namespace velmor {
namespace {

struct PathCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
};

TEST(Text, SplitsWindowsPaths) {
    const PathCase cases[] = {
        {"C:\\Savers\\Razud Adeda.scr", "C:\\Savers\\", "Razud Adeda.scr", ".scr"},  // ordinary path
        {"C:\\a.b\\noext", "C:\\a.b\\", "noext", ""},       // a dot in the folder is no extension
        {"C:\\a\\x.tar.gz", "C:\\a\\", "x.tar.gz", ".gz"},  // the last dot counts
        {"C:name.scr", "C:", "name.scr", ".scr"},           // drive-relative
        {"/tmp/velmor/saver.002", "/tmp/velmor/", "saver.002", ".002"},  // forward slashes
        {"plain", "", "plain", ""},                         // no folder at all
        {"C:\\folder\\", "C:\\folder\\", "", ""},           // a folder only
        {"", "", "", ""},                                   // empty path
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\saver.scr", ".002"), "C:\\a.b\\saver.002");
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\saver", ".002"), "C:\\a.b\\saver.002");
    EXPECT_EQ(IncludeTrailingBackslash("C:\\x"), "C:\\x\\");
    EXPECT_EQ(IncludeTrailingBackslash("C:\\x\\"), "C:\\x\\");
    EXPECT_EQ(IncludeTrailingBackslash(""), "");
}

TEST(Text, AsciiCaseRulesLeaveOtherLettersAlone) {
    EXPECT_EQ(AsciiUpper("abc\xC3\xA4z"), "ABC\xC3\xA4Z");  // for switches and extensions only
    EXPECT_EQ(AsciiLower("Video.SCR"), "video.scr");
}

// Names match as Windows matches file names: every letter of the plane, by the simple upper-case
// mapping where it leads back. A caption written for "Äpfel.jpg" belongs to the entry "äpfel.jpg".
TEST(Text, NamesMatchIgnoringTheCaseOfEveryLetter) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Set", "sET", true},
        {"Set", "Sets", false},
        {"\xC3\x84pfel.jpg", "\xC3\xA4pfel.jpg", true},             // Ä ä
        {"CAF\xC3\x89.JPG", "caf\xC3\xA9.jpg", true},               // É é
        {"\xC3\xBF", "\xC5\xB8", true},                            // ÿ Ÿ: one byte of 1252 against two
        {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "\xCF\x83\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91", true},  // Σοφία ΣΟΦΊΑ
        {"\xD0\x96\xD1\x91\xD0\xBB\xD1\x83\xD0\xB4\xD1\x8C", "\xD0\xB6\xD0\x81\xD0\x9B\xD0\xA3\xD0\x94\xD0\xAC", true},  // Жёлудь
        {"\xE1\xBE\x80", "\xE1\xBE\x88", true},                      // ᾀ and its title-case form
        {"\xEF\xBD\x81", "\xEF\xBC\xA1", true},                      // full-width a A
        {"stra\xC3\x9F" "e", "STRASSE", false},                   // ß is no SS
        {"\xC4\xB1", "I", false},                                 // the dotless ı is not I
        {"\xC4\xB1", "i", false},
        {"\xCF\x82", "\xCF\x83", false},                            // final ς is not σ
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80", false},            // beyond the plane: left alone
        {"caf\xE9", "CAF\xC9", false},                            // bytes that are not UTF-8 compare as bytes
        {"caf\xE9", "CAF\xE9", true},
        {"caf\xE9", "caf\xC3\xA9", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(UpperText(c.a) == UpperText(c.b), c.same) << c.a << " / " << c.b;
    }
    EXPECT_EQ(UpperText("\xC3\xA4pfel\xE9.jpg"), "\xC3\x84PFEL\xE9.JPG");
    EXPECT_TRUE(ContainsText("C:\\\xC3\x84PFEL\\x.scr", "\xC3\xA4pfel"));
    EXPECT_FALSE(ContainsText("vid", "video"));
    EXPECT_TRUE(StartsWithText("HTTP://x", "http://"));
    EXPECT_TRUE(StartsWithText("\xC3\x89t\xC3\xA9", "\xC3\xA9T"));
    EXPECT_FALSE(StartsWithText("\xC3", "\xC3\xA9"));
    EXPECT_TRUE(EndsWithText("saver.EXE", ".exe"));
    EXPECT_TRUE(EndsWithText("PHOTO.\xC3\x89T\xC3\x89", ".\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(EndsWithText("\xC3\xA9", "\xA9"));  // never half a character
    EXPECT_FALSE(EndsWithText("e", ".exe"));
}

// Byte for byte, at an offset: the list tags and the picture signatures are read this way.
TEST(Text, StartsWithComparesBytesAtAnOffset) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text, prefix;
        size_t at;
        bool starts;
    };
    const Case cases[] = {
        {"(Resource) a.jpg", "(Resource) ", 0, true},
        {"(resource) a.jpg", "(Resource) ", 0, false},   // case counts, unlike StartsWithText
        {"(Res", "(Resource) ", 0, false},               // text shorter than the prefix
        {"abc", "", 0, true},
        {"abc", "", 3, true},                            // the empty prefix fits at the very end
        {"abc", "", 4, false},                           // but not past it
        {"RIFF\0\0\0\0WEBPVP8 "sv, "WEBP", 8, true},
        {"RIFF\0\0\0\0WEB"sv, "WEBP", 8, false},          // cut short inside the prefix
        {"\0\0\1\0"sv, "\0\0\1\0"sv, 0, true},             // zero bytes are bytes
        {"\0\0\2\0"sv, "\0\0\1\0"sv, 0, false},
        {"ab", "b", 1, true},
        {"ab", "b", 5, false},                           // an offset beyond the text
    };
    for (const Case& c : cases) EXPECT_EQ(StartsWith(c.text, c.prefix, c.at), c.starts) << c.text << " @" << c.at;
}

TEST(Text, Utf8AndUtf16RoundTrip) {
    const std::string samples[] = {"", "plain", "R\xC3\xA4zud", "\xE2\x82\xAC", "\xF0\x9F\x98\x80 smile"};
    for (const auto& s : samples) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80").size(), 2u);  // a surrogate pair
    // Broken input becomes replacement characters, one per bad byte, and never throws.
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFD" "b");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");             // truncated sequence
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");   // overlong form
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate
}

}  // namespace
}  // namespace velmor
