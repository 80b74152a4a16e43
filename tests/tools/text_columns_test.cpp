// The package listing pads names by the columns a terminal gives them: a name with accents or CJK
// characters padded by its bytes would push the sizes after it out of line.
#include <gtest/gtest.h>

#include "text_columns.h"

namespace velmor::pack {
namespace {

TEST(TextColumns, WidthIsWhatTheTerminalShows) {
    const struct {
        const char* text;
        size_t width;
        const char* story;
    } cases[] = {
        {"beach.jpg", 9, "ASCII: a column a byte"},
        {"caf\xC3\xA9.png", 8, "a precomposed accent: two bytes, one column"},
        {"cafe\xCC\x81.png", 8, "a combining accent takes no column"},
        {"\xE6\xB5\xB7\xE8\xBE\xB9.jpg", 8, "CJK characters take two columns each"},
        {"\xED\x95\x9C.png", 6, "a Hangul syllable takes two columns"},
        {"\xEF\xBC\xA1.png", 6, "a full-width letter takes two columns"},
        {"\xF0\x9F\x8C\x8A.png", 6, "an emoji takes two columns"},
        {"caf\xE9.png", 8, "an ANSI byte that is no UTF-8: one column"},
        {"\xE6\xB5", 2, "a character cut short: a column a byte"},
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.story;
}

TEST(TextColumns, PaddingFillsToTheColumnAndNeverCuts) {
    EXPECT_EQ(PadToWidth("\xE6\xB5\xB7.jpg", 8), "\xE6\xB5\xB7.jpg  ");
    EXPECT_EQ(PadToWidth("caf\xC3\xA9", 6), "caf\xC3\xA9  ");
    EXPECT_EQ(PadToWidth("longer-than-the-column.jpg", 4), "longer-than-the-column.jpg");
}

}  // namespace
}  // namespace velmor::pack
