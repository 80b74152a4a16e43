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

TEST(Text, CaseRulesAreAsciiOnly) {
    EXPECT_EQ(AsciiUpper("abc\xC3\xA4z"), "ABC\xC3\xA4Z");  // the UTF-8 bytes of a-umlaut stay as they are
    EXPECT_EQ(AsciiLower("Video.SCR"), "video.scr");
    EXPECT_TRUE(SameText("Set", "sET"));
    EXPECT_FALSE(SameText("Set", "Sets"));
    EXPECT_TRUE(ContainsText("C:\\My VIDEO\\x.scr", "video"));
    EXPECT_FALSE(ContainsText("vid", "video"));
    EXPECT_TRUE(StartsWithText("HTTP://x", "http://"));
    EXPECT_TRUE(EndsWithText("saver.EXE", ".exe"));
    EXPECT_FALSE(EndsWithText("e", ".exe"));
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
