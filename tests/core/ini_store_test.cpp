#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/file_io.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace velmor {
namespace {

struct ReadCase {
    const char* text;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: the key is missing, the default comes back
};

TEST(IniStore, ReadsByTheSettingsFileRules) {
    const ReadCase cases[] = {
        {"[Set]\r\nA=1\r\n", "Set", "A", "1"},                      // CRLF line ends
        {"[Set]\nA=1\n", "Set", "A", "1"},                          // LF line ends
        {"[Set]\rA=1\r", "Set", "A", "1"},                          // lone CR line ends
        {"[Set]\nA=1", "Set", "A", "1"},                            // no line end after the last line
        {"\xEF\xBB\xBF[Set]\nA=1\n", "Set", "A", "1"},              // a UTF-8 byte-order mark is skipped
        {"[set]\nscrname=x\n", "SET", "ScrName", "x"},              // names match without regard to case
        {"[captions]\n\xC3\x84pfel.jpg=Apples\n", "captions", "\xC3\xA4pfel.jpg", "Apples"},  // of any letter: Ä ä
        {"[Set]\nA = 1\n", "Set", "A", nullptr},                    // blanks belong to the key: "A " is not "A"
        {"[Set]\nA= 1 \n", "Set", "A", " 1 "},                      // the value is verbatim, blanks kept
        {"[Set]\nA=b=c\n", "Set", "A", "b=c"},                      // everything after the first "="
        {"[Set]\nA=\n", "Set", "A", ""},                            // an empty value is a value
        {"[Set]\nA=first\nA=second\n", "Set", "A", "first"},        // duplicate keys: the first counts
        {"A=1\n[Set]\n", "Set", "A", nullptr},                      // lines before the first section are ignored
        {"[Set]\n;A=1\n", "Set", "A", nullptr},                     // comment lines are ignored
        {"[Set]\nstray line\nA=1\n", "Set", "A", "1"},              // a line without "=" does not disturb
        {"[Set]\nA=1\n[Other]\nA=2\n", "Other", "A", "2"},          // keys belong to the section above them
        {"[Set]\nA=1\n[Other]\n[SET]\nB=2\n", "Set", "B", "2"},     // a repeated section joins the first
        {"[Set\nA=1\n", "Set", "A", nullptr},                       // an unclosed header opens no section
        {"[Set] \nA=1\n", "Set", "A", "1"},                         // blanks after a header
        {" \t[Set]\nA=1\n", "Set", "A", "1"},                       // blanks before a header
        {"[ Set ]\nA=1\n", "Set", "A", "1"},                        // blanks inside the brackets
        {"[Set] \n A=1\n", "Set", "A", nullptr},                    // ... while a key line stays verbatim
        {" [Set] \nA= 1 \n", "Set", "A", " 1 "},                    // ... and so does its value
        {"[Set] ; main\nA=1\n", "Set", "A", "1"},                  // a comment after a header
        {"[Set]\nA=1\n[Other];x\nA=2\n", "Other", "A", "2"},       // ... keeps its keys from the section above
        {"[Set]\nA=1\n[Other];x\nB=2\n", "Set", "B", nullptr},     // ... which they never join
        {"[a]b]\nA=1\n", "a]b", "A", "1"},                          // a name runs to the last "]" of the line
        {"[Set] x\nA=1\n", "Set", "A", nullptr},                    // text after a header that is no comment
        {"", "Set", "A", nullptr},                                  // empty file
    };
    for (const auto& c : cases) {
        IniStore ini;
        ini.LoadFromText(c.text);
        std::string got = ini.ReadString(c.section, c.key, "<default>");
        EXPECT_EQ(got, c.expected ? c.expected : "<default>") << "text: " << c.text;
    }
}

struct IntegerCase {
    const char* value;
    bool parses;
    int32_t expected;
};

TEST(IniStore, ConvertsIntegersAndFallsBackToTheDefault) {
    const IntegerCase cases[] = {
        {"16", true, 16},                      // decimal
        {"-5", true, -5},                      // negative decimal
        {"+7", true, 7},                       // explicit plus sign
        {"$10", true, 16},                     // Delphi hexadecimal
        {"0x10", true, 16},                    // C hexadecimal
        {"0XfF", true, 255},                   // either case of prefix and digits
        {"$FFFFFF", true, 16777215},           // white as a colour
        {"$FFFFFFFF", true, -1},               // hexadecimal spans all 32 bits
        {"-$10", true, -16},                   // sign before the hexadecimal prefix
        {"2147483647", true, 2147483647},      // largest decimal
        {"-2147483648", true, -2147483647 - 1},  // smallest decimal
        {"2147483648", false, 0},              // one past the largest: not a number
        {"$100000000", false, 0},              // more than 32 bits of hexadecimal
        {"  12", true, 12},                    // leading blanks are skipped
        {"12 ", false, 0},                     // trailing blanks make it text
        {"abc", false, 0},                     // text
        {"", false, 0},                        // empty value
        {"$", false, 0},                       // prefix without digits
        {"0x", false, 0},                      // prefix without digits
        {"-", false, 0},                       // sign alone
        {"1.5", false, 0},                     // no fractions
        {"99999999999999999999999", false, 0}, // enormous number does not wrap
    };
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(ParseIniInteger(c.value, v), c.parses) << c.value;
        if (c.parses) {
            EXPECT_EQ(v, c.expected) << c.value;
        }
        IniStore ini;
        ini.LoadFromText(std::string("[Set]\nN=") + c.value + "\n");
        EXPECT_EQ(ini.ReadInteger("Set", "N", 3), c.parses ? c.expected : 3) << c.value;
    }
}

TEST(IniStore, BooleansAreIntegersTrueWhenNotZero) {
    IniStore ini;
    ini.LoadFromText("[Set]\nA=0\nB=1\nC=2\nD=-1\nE=\nF=yes\n");
    EXPECT_FALSE(ini.ReadBool("Set", "A", true));
    EXPECT_TRUE(ini.ReadBool("Set", "B", false));
    EXPECT_TRUE(ini.ReadBool("Set", "C", false));
    EXPECT_TRUE(ini.ReadBool("Set", "D", false));
    EXPECT_TRUE(ini.ReadBool("Set", "E", true));   // empty value gives the default
    EXPECT_FALSE(ini.ReadBool("Set", "F", false)); // text gives the default
    EXPECT_TRUE(ini.ReadBool("Set", "Missing", true));
}

TEST(IniStore, KeysComeInFileOrderAsSpelled) {
    IniStore ini;
    ini.LoadFromText("[Pictures]\nb.jpg=1\nstray\nA.JPG=2\n;c=3\nb.JPG=dup\n");
    EXPECT_EQ(ini.Keys("pictures"), (std::vector<std::string>{"b.jpg", "A.JPG", "b.JPG"}));
    EXPECT_TRUE(ini.Keys("Missing").empty());
    EXPECT_TRUE(ini.KeyExists("PICTURES", "a.jpg"));
    EXPECT_FALSE(ini.KeyExists("Pictures", "stray"));
}

TEST(IniStore, WritesInPlaceAppendsAndKeepsTheOtherLines) {
    IniStore ini;
    ini.LoadFromText(
        "; the author's comment\r\n"
        "orphan=1\r\n"
        "[set]\r\n"
        "mousemove=1\r\n"
        "stray line\r\n"
        "Author=Razud\r\n"
        "[Caption]\r\n"
        "X=10\r\n");
    ini.WriteBool("Set", "MouseMove", false);      // replaced in place, spelled as the writer spells it
    ini.WriteInteger("SET", "ImageInterval", 16);   // appended at the end of its section
    ini.WriteString("Music", "a.mp3", "");          // missing section appended after the others
    ini.WriteInteger("Caption", "Y", -5);
    EXPECT_EQ(ini.ToText(),
              "; the author's comment\r\n"
              "orphan=1\r\n"
              "[set]\r\n"
              "MouseMove=0\r\n"
              "stray line\r\n"
              "Author=Razud\r\n"
              "ImageInterval=16\r\n"
              "[Caption]\r\n"
              "X=10\r\n"
              "Y=-5\r\n"
              "[Music]\r\n"
              "a.mp3=\r\n"
              "\r\n");
}

struct EditCase {
    const char* file;
    const char* saved;  // after the writes of the test: Set/MouseMove=0 and Set/ImageInterval=16
    const char* story;
};

// Saving used to write the file anew from its keys: an author's comments, blank lines and the lines
// above the first section were gone after the first OK in the settings dialog. Now a save changes the
// lines of the keys it writes and adds lines for new ones; every other line keeps its bytes.
TEST(IniStore, ASaveChangesOnlyTheLinesOfTheKeysItWrites) {
    const EditCase cases[] = {
        {"; Sunset show by Ann\r\nVersion=3\r\n\r\n[Set]\r\nMouseMove=1\r\n; keep this\r\nImageInterval=7\r\n",
         "; Sunset show by Ann\r\nVersion=3\r\n\r\n[Set]\r\nMouseMove=0\r\n; keep this\r\nImageInterval=16\r\n",
         "the notes above the first section and inside it stay"},
        {"[Set]\r\nAuthor=Ann\r\n\r\n; the pictures\r\n[Pictures]\r\na.jpg=1\r\n",
         "[Set]\r\nAuthor=Ann\r\nMouseMove=0\r\nImageInterval=16\r\n\r\n; the pictures\r\n[Pictures]\r\na.jpg=1\r\n",
         "new keys go after the section's last key, before the blank line and the note leading on"},
        {"[Set]\nAuthor=Ann\n", "[Set]\nAuthor=Ann\nMouseMove=0\nImageInterval=16\n",
         "new lines end the way the file's lines end"},
        {"[Set]\rAuthor=Ann", "[Set]\rAuthor=Ann\rMouseMove=0\rImageInterval=16\r",
         "a last line without a line end gets one before the new lines"},
        {"[Set] ; main\r\nmousemove=1\r\n", "[Set] ; main\r\nMouseMove=0\r\nImageInterval=16\r\n",
         "a header with a comment keeps the comment and its keys"},
        {"[Set]\r\nImageInterval=1\r\n[Pictures]\r\n[SET]\r\nMouseMove=1\r\nEnd=1\r\n",
         "[Set]\r\nImageInterval=16\r\n[Pictures]\r\n[SET]\r\nMouseMove=0\r\nEnd=1\r\n",
         "a section written twice: each key in place, in whichever part it stands"},
        {"[Set]\r\nA=1\r\n[Pictures]\r\n[SET]\r\nB=2\r\n\r\n",
         "[Set]\r\nA=1\r\n[Pictures]\r\n[SET]\r\nB=2\r\nMouseMove=0\r\nImageInterval=16\r\n\r\n",
         "... and new keys at the end of its last part, where a reader meets them last"},
        {"[Set]\r\nMouseMove = 1\r\n\t \r\n;MouseMove=1\r\nmousemove=1\r\nmousemove=2\r\n",
         "[Set]\r\nMouseMove = 1\r\n\t \r\n;MouseMove=1\r\nMouseMove=0\r\nmousemove=2\r\nImageInterval=16\r\n",
         "only the line the key is read from changes: not a look-alike, a comment or a later duplicate"},
        {"[Set]\r\n", "[Set]\r\nMouseMove=0\r\nImageInterval=16\r\n", "an empty section"},
        {"", "[Set]\r\nMouseMove=0\r\nImageInterval=16\r\n\r\n", "an empty file"},
        {"; only a note", "; only a note\r\n[Set]\r\nMouseMove=0\r\nImageInterval=16\r\n\r\n",
         "a new section after a last line without a line end"},
    };
    for (const auto& c : cases) {
        IniStore ini;
        ini.LoadFromText(c.file);
        ini.WriteBool("Set", "MouseMove", false);
        ini.WriteInteger("Set", "ImageInterval", 16);
        EXPECT_EQ(ini.ToText(), c.saved) << c.story;
    }
}

TEST(IniStore, AnUntouchedFileSavesByteForByte) {
    const std::string file =
        "\xEF\xBB\xBF ; \xC3\xA9t\xC3\xA9\r\n"
        "junk before\n\n"
        "[Set]  ; main \r\n"
        "  A = 1 \r"
        "=novalue\r\n"
        "\t\r\n"
        "[Set\r\n"
        "B=2";
    IniStore ini;
    ini.LoadFromText(file);
    EXPECT_EQ(ini.ToText(), file);
    EXPECT_EQ(ini.ReadString("Set", "B", ""), "2");
}

// A header written with a blank after it used to be no header: its keys were lost to the show, and
// OK in the settings dialog saved the file without them.
TEST(IniStore, AHeaderWithBlanksKeepsItsLinesWhenSaved) {
    IniStore ini;
    ini.LoadFromText("[Set] \r\nAuthor=Ann\r\n\t[Pictures]\r\na.jpg=1\r\n");
    ini.WriteBool("Set", "MouseMove", true);
    EXPECT_EQ(ini.ToText(), "[Set] \r\nAuthor=Ann\r\nMouseMove=1\r\n\t[Pictures]\r\na.jpg=1\r\n");
    EXPECT_EQ(ini.Keys("Pictures"), std::vector<std::string>{"a.jpg"});
}

// The text's UTF-16 code units as bytes, low byte first unless bigEndian; a u'\uFEFF' in front
// becomes the file's byte-order mark.
std::string Utf16Bytes(const std::u16string& units, bool bigEndian = false) {
    std::string bytes;
    for (char16_t u : units) {
        const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

struct EncodingCase {
    std::string file;   // the bytes on disk
    std::string saved;  // the bytes written back after one key is added
    const char* story;
};

// Settings files from other tools are in the ANSI code page or, saved as "Unicode" from Notepad, in
// UTF-16 with a byte-order mark; ours and newer tools' are UTF-8. Each reads to the same text and goes
// back to disk in its own encoding. A UTF-16 file used to be read as ANSI: no section, nothing listed,
// and OK in the settings dialog overwrote it with a single section.
TEST(IniStore, ReadsEachEncodingAndWritesItBackInIt) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::u16string unicode = u"\uFEFF[Pictures]\r\ncaf\u00E9.jpg=Ch\u00E2teau \u2013 \u20AC\r\n";
    const std::u16string unicodeSaved = unicode + u"New=1\r\n";
    const EncodingCase cases[] = {
        {"[Pictures]\r\ncaf\xE9.jpg=Ch\xE2teau \x96 \x80\r\n",
         "[Pictures]\r\ncaf\xE9.jpg=Ch\xE2teau \x96 \x80\r\nNew=1\r\n", "Windows-1252 stays 1252"},
        {"[Pictures]\r\ncaf\xC3\xA9.jpg=Ch\xC3\xA2teau \xE2\x80\x93 \xE2\x82\xAC\r\n",
         "[Pictures]\r\ncaf\xC3\xA9.jpg=Ch\xC3\xA2teau \xE2\x80\x93 \xE2\x82\xAC\r\nNew=1\r\n", "UTF-8 stays UTF-8"},
        {bom + "[Pictures]\r\ncaf\xC3\xA9.jpg=Ch\xC3\xA2teau \xE2\x80\x93 \xE2\x82\xAC\r\n",
         bom + "[Pictures]\r\ncaf\xC3\xA9.jpg=Ch\xC3\xA2teau \xE2\x80\x93 \xE2\x82\xAC\r\nNew=1\r\n",
         "UTF-8 keeps its byte-order mark"},
        {bom + "[Pictures]\r\ncaf\xE9.jpg=Ch\xE2teau \x96 \x80\r\n",
         bom + "[Pictures]\r\ncaf\xE9.jpg=Ch\xE2teau \x96 \x80\r\nNew=1\r\n", "a mark before 1252 text is kept too"},
        {Utf16Bytes(unicode), Utf16Bytes(unicodeSaved), "UTF-16 little-endian stays so, with its mark"},
        {Utf16Bytes(unicode, true), Utf16Bytes(unicodeSaved, true), "UTF-16 big-endian stays so, with its mark"},
    };
    for (const auto& c : cases) {
        IniStore ini;
        ini.LoadFromText(c.file);
        EXPECT_EQ(ini.Keys("Pictures"), std::vector<std::string>{"caf\xC3\xA9.jpg"}) << c.story;
        EXPECT_EQ(ini.ReadString("Pictures", "CAF\xC3\xA9.JPG", ""), "Ch\xC3\xA2teau \xE2\x80\x93 \xE2\x82\xAC") << c.story;
        ini.WriteString("Pictures", "New", "1");
        EXPECT_EQ(ini.ToText(), c.saved) << c.story;
    }
}

struct DamagedUnicodeCase {
    std::string file;
    const char* key;       // in [Set]
    const char* expected;  // its value as read
    std::string saved;     // after Set/New=1 is written
    const char* story;
};

// A damaged UTF-16 file reads with the damage shown as U+FFFD, and a save changes nothing but the
// lines it writes: the damaged bytes stay as the author's file had them.
TEST(IniStore, DamagedUnicodeReadsClearlyAndLosesNothing) {
    const std::u16string loneHigh = u"\uFEFF[Set]\r\nA=x\xD83D!\r\n; \xDC00 note\r\nB=2\r\n";
    const std::u16string pair = u"\uFEFF[Set]\r\nA=\xD83D\xDE00\r\n";
    const std::u16string cut = u"\uFEFF[Set]\r\nB=2\r\nA=x";
    const DamagedUnicodeCase cases[] = {
        {Utf16Bytes(loneHigh), "A", "x\xEF\xBF\xBD!", Utf16Bytes(loneHigh + u"New=1\r\n"),
         "an unpaired high surrogate"},
        {Utf16Bytes(loneHigh, true), "B", "2", Utf16Bytes(loneHigh + u"New=1\r\n", true),
         "an unpaired low surrogate in a comment, big-endian"},
        {Utf16Bytes(pair), "A", "\xF0\x9F\x98\x80", Utf16Bytes(pair + u"New=1\r\n"), "a whole pair is one character"},
        {Utf16Bytes(cut) + "y", "A", "x\xEF\xBF\xBD", Utf16Bytes(cut + u"\uFFFD\r\nNew=1\r\n"),
         "an odd byte count: the half character shows, and a line after it stays in step"},
        {Utf16Bytes(cut, true) + "y", "B", "2", Utf16Bytes(cut + u"\uFFFD\r\nNew=1\r\n", true),
         "... big-endian too"},
        {"\xFF\xFE", "A", "<default>", Utf16Bytes(u"\uFEFF[Set]\r\nNew=1\r\n\r\n"), "a mark alone"},
        {std::string("\xFE\xFF\x00", 3), "A", "<default>", Utf16Bytes(u"\uFEFF\uFFFD\r\n[Set]\r\nNew=1\r\n\r\n", true),
         "a mark and half a character"},
    };
    for (const auto& c : cases) {
        IniStore ini;
        ini.LoadFromText(c.file);
        EXPECT_EQ(ini.ReadString("Set", c.key, "<default>"), c.expected) << c.story;
        EXPECT_EQ(ini.ToText(), c.file) << c.story << ": unchanged when nothing is written";
        ini.WriteString("Set", "New", "1");
        EXPECT_EQ(ini.ToText(), c.saved) << c.story;
        IniStore back;
        back.LoadFromText(ini.ToText());
        EXPECT_EQ(back.ReadString("set", "new", ""), "1") << c.story;
    }
}

TEST(IniStore, ACharacterTheCodePageLacksIsKeptByWritingUtf8) {
    IniStore ini;
    ini.LoadFromText("[Set]\r\nScrName=Caf\xE9\r\n");
    ini.WriteString("Set", "Back_Image_Filename", "C:\\Temp\\\xD0\x96.jpg");  // Cyrillic Zhe: not in 1252
    const std::string saved = ini.ToText();
    EXPECT_EQ(saved, "[Set]\r\nScrName=Caf\xC3\xA9\r\nBack_Image_Filename=C:\\Temp\\\xD0\x96.jpg\r\n");
    IniStore back;
    back.LoadFromText(saved);
    EXPECT_EQ(back.ReadString("Set", "ScrName", ""), "Caf\xC3\xA9");
}

// The file of an author's show with notes in it, in UTF-8; SectionEditCase rows are written in UTF-8 and
// each is tried in every encoding a settings file comes in.
const std::string kShow =
    "; Caf\xC3\xA9 show\r\n"
    "[Set]\r\n"
    "ImageInterval = 5 ; seconds\r\n"
    "EffectSpeed2=3\r\n"
    "\r\n"
    "[Pictures]\r\n"
    "; the beach first\r\n"
    "a.jpg=1\r\n"
    "b.jpg=1\r\n"
    "; the harbour at night\r\n"
    "caf\xC3\xA9.jpg=0\r\n"
    "\r\n"
    "[Music]\r\n"
    "song.mp3=1\r\n";

// kShow with its [Pictures] key lines replaced by these lines.
std::string ShowWithPictures(const std::string& keyLines) {
    const size_t from = kShow.find("; the beach"), to = kShow.find("\r\n[Music]");
    return kShow.substr(0, from) + keyLines + kShow.substr(to);
}

struct SectionEditCase {
    std::string before;  // UTF-8
    std::function<bool(IniStore&)> edit;  // what the edit returns: whether it found something to do
    bool found;
    std::string after;   // UTF-8
    const char* story;
};

enum class FileEncoding { Utf8, Utf8Marked, Ansi, Utf16Le, Utf16Be };

// The UTF-8 text as a file of the encoding (Windows-1252 for ANSI, a mark before UTF-16).
std::string AsFile(const std::string& text, FileEncoding encoding) {
    std::string bytes;
    switch (encoding) {
    case FileEncoding::Utf8: return text;
    case FileEncoding::Utf8Marked: return "\xEF\xBB\xBF" + text;
    case FileEncoding::Ansi: EXPECT_TRUE(EncodeText(text, TextEncoding::Ansi, Windows1252CodePage(), bytes)); return bytes;
    case FileEncoding::Utf16Le: return Utf16Bytes(u"\uFEFF" + Utf8ToUtf16(text));
    case FileEncoding::Utf16Be: return Utf16Bytes(u"\uFEFF" + Utf8ToUtf16(text), true);
    }
    return text;
}

// Removing and reordering change the lines they name and nothing else: the author's notes, blank
// lines and other sections go back to disk as they were, in the file's own encoding.
TEST(IniStore, RemovesAndReordersKeysKeepingEveryOtherLine) {
    const SectionEditCase cases[] = {
        {kShow, [](IniStore& s) { return s.DeleteKey("pictures", "B.JPG"); }, true,
         ShowWithPictures("; the beach first\r\na.jpg=1\r\n; the harbour at night\r\ncaf\xC3\xA9.jpg=0\r\n"),
         "a key goes, found without regard to case"},
        {kShow, [](IniStore& s) { return s.DeleteKey("Pictures", "CAF\xC3\x89.jpg"); }, true,
         ShowWithPictures("; the beach first\r\na.jpg=1\r\nb.jpg=1\r\n; the harbour at night\r\n"),
         "... of any letter, and the note above it stays"},
        {kShow, [](IniStore& s) { return s.DeleteKey("Pictures", "none.jpg"); }, false, kShow, "a missing key"},
        {kShow, [](IniStore& s) { return s.DeleteKey("Video", "a.jpg"); }, false, kShow, "a missing section"},
        {kShow, [](IniStore& s) { return s.DeleteKey("Set", "ImageInterval"); }, false, kShow,
         "\"ImageInterval \" is another key"},
        {"[Set]\nA=1\nB=2\na=3\n", [](IniStore& s) { return s.DeleteKey("Set", "A"); }, true, "[Set]\nB=2\n",
         "a key written twice goes whole, or the second line would read as the key"},
        {"[P]\na=1\nb=1", [](IniStore& s) { return s.DeleteKey("P", "b"); }, true, "[P]\na=1\n",
         "the last line, without a line end"},
        {kShow, [](IniStore& s) { return s.DeleteSection("PICTURES"); }, true,
         "; Caf\xC3\xA9 show\r\n[Set]\r\nImageInterval = 5 ; seconds\r\nEffectSpeed2=3\r\n\r\n"
         "; the beach first\r\n; the harbour at night\r\n[Music]\r\nsong.mp3=1\r\n",
         "a section goes with its blank lines; its notes stay"},
        {kShow,
         [](IniStore& s) {
             // The sections after the removed one are still found, for reading and writing.
             return s.DeleteSection("Set") && s.ReadString("music", "song.mp3", "") == "1" &&
                    (s.WriteString("Music", "b.mp3", "0"), s.WriteString("Pictures", "a.jpg", "0"), true);
         },
         true,
         "; Caf\xC3\xA9 show\r\n[Pictures]\r\n; the beach first\r\na.jpg=0\r\nb.jpg=1\r\n; the harbour at night\r\n"
         "caf\xC3\xA9.jpg=0\r\n\r\n[Music]\r\nsong.mp3=1\r\nb.mp3=0\r\n",
         "the first section goes; the later ones stay in reach"},
        {kShow, [](IniStore& s) { return s.DeleteSection("Video"); }, false, kShow, "a missing section"},
        {"[Set] ; main\nA=1\n[Other]\nX=1\n[SET]\n; about b\nB=2\n",
         [](IniStore& s) { return s.DeleteSection("set") && !s.SectionExists("Set") && s.Sections().size() == 1; },
         true, "[Other]\nX=1\n; about b\n", "a section written twice goes twice; a header's comment goes with it"},
        {kShow,
         [](IniStore& s) {
             return s.ReplaceSectionKeys("pictures", {{"caf\xC3\xA9.jpg", "0"}, {"a.jpg", "1"}, {"b.jpg", "1"}}).ok();
         },
         true,
         ShowWithPictures("; the beach first\r\ncaf\xC3\xA9.jpg=0\r\na.jpg=1\r\n; the harbour at night\r\nb.jpg=1\r\n"),
         "a new order: the notes keep their places between the key lines"},
        {kShow,
         [](IniStore& s) {
             return s.ReplaceSectionKeys("Pictures", {{"a.jpg", "0"}, {"b.jpg", "1"}, {"caf\xC3\xA9.jpg", "0"}}).ok();
         },
         true,
         ShowWithPictures("; the beach first\r\na.jpg=0\r\nb.jpg=1\r\n; the harbour at night\r\ncaf\xC3\xA9.jpg=0\r\n"),
         "the same order with one flag changed: that line alone"},
        {kShow, [](IniStore& s) { return s.ReplaceSectionKeys("Pictures", {{"a.jpg", "1"}, {"caf\xC3\xA9.jpg", "0"}}).ok(); },
         true, ShowWithPictures("; the beach first\r\na.jpg=1\r\ncaf\xC3\xA9.jpg=0\r\n; the harbour at night\r\n"),
         "one key fewer: the last key line goes"},
        {kShow,
         [](IniStore& s) {
             return s.ReplaceSectionKeys("Pictures",
                                         {{"d.jpg", "1"}, {"a.jpg", "1"}, {"b.jpg", "0"}, {"caf\xC3\xA9.jpg", "0"}})
                 .ok();
         },
         true,
         ShowWithPictures(
             "; the beach first\r\nd.jpg=1\r\na.jpg=1\r\n; the harbour at night\r\nb.jpg=0\r\ncaf\xC3\xA9.jpg=0\r\n"),
         "more keys than lines: the extra ones follow the last key line"},
        {kShow, [](IniStore& s) { return s.ReplaceSectionKeys("Pictures", {}).ok() && s.SectionExists("Pictures"); },
         true, ShowWithPictures("; the beach first\r\n; the harbour at night\r\n"), "no keys: the header and notes stay"},
        {kShow, [](IniStore& s) { return s.ReplaceSectionKeys("Video", {{"v.avi", "1"}}).ok(); }, true,
         kShow + "[Video]\r\nv.avi=1\r\n\r\n", "a missing section is added"},
        {kShow, [](IniStore& s) { return s.ReplaceSectionKeys("Video", {}).ok() && !s.SectionExists("Video"); }, true,
         kShow, "... but not for no keys"},
        {"[P]\na=1\nb=1\nA=dup\n", [](IniStore& s) { return s.ReplaceSectionKeys("P", {{"b", "1"}, {"a", "1"}}).ok(); },
         true, "[P]\nb=1\na=1\n", "a key's second line goes"},
        {"[P]\na=1\n[Q]\nq=1\n[p]\nb=1\n",
         [](IniStore& s) { return s.ReplaceSectionKeys("P", {{"b", "1"}, {"a", "1"}}).ok(); }, true,
         "[P]\nb=1\n[Q]\nq=1\n[p]\na=1\n", "a section written twice: its key lines in file order"},
        {"[P]\ra=1\rb=1\r", [](IniStore& s) { return s.ReplaceSectionKeys("P", {{"b", "1"}, {"a", "1"}}).ok(); }, true,
         "[P]\rb=1\ra=1\r", "lone CR line ends"},
        {"[P]\na=1\nb=1", [](IniStore& s) { return s.ReplaceSectionKeys("P", {{"b", "1"}, {"a", "1"}, {"c", "1"}}).ok(); },
         true, "[P]\nb=1\na=1\nc=1\n", "a last line without a line end gets one before a key added after it"},
        {"[P]\nA.jpg=1\n", [](IniStore& s) { return s.ReplaceSectionKeys("P", {{"a.jpg", "1"}}).ok(); }, true,
         "[P]\na.jpg=1\n", "a key is spelled as the writer spells it"},
    };
    const struct {
        FileEncoding encoding;
        const char* name;
    } encodings[] = {
        {FileEncoding::Utf8, "UTF-8"},       {FileEncoding::Utf8Marked, "UTF-8 with a mark"},
        {FileEncoding::Ansi, "Windows-1252"}, {FileEncoding::Utf16Le, "UTF-16 little-endian"},
        {FileEncoding::Utf16Be, "UTF-16 big-endian"},
    };
    for (const auto& e : encodings) {
        for (const SectionEditCase& c : cases) {
            IniStore ini;
            ini.LoadFromText(AsFile(c.before, e.encoding));
            EXPECT_EQ(c.edit(ini), c.found) << e.name << ": " << c.story;
            EXPECT_EQ(ini.ToText(), AsFile(c.after, e.encoding)) << e.name << ": " << c.story;
            IniStore back;
            back.LoadFromText(ini.ToText());
            EXPECT_EQ(back.ToText(), ini.ToText()) << e.name << ": " << c.story << ": reads back as saved";
        }
    }
}

// A line the edit does not rewrite keeps its bytes even where they are damaged: an unpaired
// surrogate stays unpaired instead of turning into the U+FFFD it reads as.
TEST(IniStore, RemovingAndReorderingLeaveDamagedLinesAsRead) {
    const std::u16string damaged = u"\uFEFF[P]\r\na=x\xD83D!\r\nb=1\r\n; \xDC00 note\r\nc=1\r\n";
    IniStore ini;
    ini.LoadFromText(Utf16Bytes(damaged));
    const std::string a = ini.ReadString("P", "a", "");
    ASSERT_TRUE(ini.ReplaceSectionKeys("P", {{"a", a}, {"c", "1"}}));
    EXPECT_EQ(ini.ToText(), Utf16Bytes(u"\uFEFF[P]\r\na=x\xD83D!\r\nc=1\r\n; \xDC00 note\r\n"));
    ASSERT_TRUE(ini.DeleteKey("P", "c"));
    EXPECT_EQ(ini.ToText(), Utf16Bytes(u"\uFEFF[P]\r\na=x\xD83D!\r\n; \xDC00 note\r\n"));
}

// Entries that would not read back as written are refused before anything changes.
TEST(IniStore, ReorderingRefusesKeysThatWouldNotReadBack) {
    using KV = IniStore::KeyValue;
    const struct {
        std::vector<KV> keys;
        const char* story;
    } cases[] = {
        {{{"a", "1"}, {"", "1"}}, "an empty name"},
        {{{"x=y", "1"}}, "\"=\" in a name: the key would be \"x\""},
        {{{";a", "1"}}, "a comment"},
        {{{" [a", "b]"}}, "a header: \" [a=b]\""},
        {{{"a\nb", "1"}}, "a line break in a name"},
        {{{"a", "1\r\n[Set]"}}, "a line break in a value"},
        {{{"a", "1"}, {"b", "1"}, {"A", "2"}}, "one key twice: the second would never be read"},
    };
    const std::string text = "[P]\na=1\nb=1\n";
    for (const auto& c : cases) {
        IniStore ini;
        ini.LoadFromText(text);
        const Status s = ini.ReplaceSectionKeys("P", c.keys);
        EXPECT_FALSE(s.ok()) << c.story;
        EXPECT_FALSE(s.error().empty()) << c.story;
        EXPECT_EQ(ini.ToText(), text) << c.story;
    }
}

TEST(IniStore, SavedTextReadsBackTheSame) {
    IniStore a;
    a.LoadFromText("\xEF\xBB\xBF[Set]\nA=1\nA=2\nB= x \n[c]\n=novalue\nk=v\n");
    IniStore b;
    b.LoadFromText(a.ToText());
    EXPECT_EQ(b.ToText(), a.ToText());
    EXPECT_EQ(b.ReadString("Set", "B", ""), " x ");
}

TEST(IniStore, EnormousValuesSurvive) {
    std::string big(1 << 20, 'x');
    IniStore ini;
    ini.LoadFromText("[Set]\nBuild_ReadmeText=" + big + "\nNext=1\n");
    EXPECT_EQ(ini.ReadString("Set", "Build_ReadmeText", "").size(), big.size());
    EXPECT_EQ(ini.ReadInteger("Set", "Next", 0), 1);
    EXPECT_EQ(ini.ReadInteger("Set", "Build_ReadmeText", 7), 7);
}

class IniStoreFile : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return dir_.file(name); }
    testing::TempFolder dir_{"velmor-ini"};
};

TEST_F(IniStoreFile, MissingFileIsAnEmptyStoreThatRemembersItsPath) {
    IniStore ini;
    ini.Open(PathOf("absent.002"));
    EXPECT_TRUE(ini.IsOpen());
    EXPECT_EQ(ini.Path(), PathOf("absent.002"));
    EXPECT_TRUE(ini.Sections().empty());
    EXPECT_EQ(ini.ReadInteger("Set", "ImageInterval", 3), 3);
}

TEST_F(IniStoreFile, AFolderInPlaceOfTheFileReadsAsEmpty) {
    std::filesystem::create_directories(dir_.path() / "folder.002");
    IniStore ini;
    ini.Open(PathOf("folder.002"));
    EXPECT_TRUE(ini.Sections().empty());
    EXPECT_FALSE(ini.Save(PathOf("folder.002")));  // cannot be written either, and says so
}

// The folder's file names, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(IniStoreFile, SaveReplacesTheFileAndLeavesNothingBeside) {
    ASSERT_TRUE(WriteWholeFile(PathOf("saver.002"), std::string(5000, 'x')));
    IniStore ini;
    ini.WriteString("Set", "A", "1");
    ASSERT_TRUE(ini.Save(PathOf("saver.002")));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(PathOf("saver.002"), bytes));
    EXPECT_EQ(bytes, "[Set]\r\nA=1\r\n\r\n");
    EXPECT_EQ(NamesIn(dir_.path()), std::vector<std::string>{"saver.002"});
}

TEST_F(IniStoreFile, AReadOnlyFileIsNeitherWrittenNorReplaced) {
    const std::string original = "[Set]\r\nAuthor=Ann\r\n";
    ASSERT_TRUE(WriteWholeFile(PathOf("saver.002"), original));
    namespace fs = std::filesystem;
    const fs::path file = dir_.path() / "saver.002";
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(file, writeBits, fs::perm_options::remove);
    IniStore ini;
    ini.Open(PathOf("saver.002"));
    ini.WriteString("Set", "MouseMove", "1");
    EXPECT_FALSE(ini.Save(PathOf("saver.002")));
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(PathOf("saver.002"), bytes));
    EXPECT_EQ(bytes, original);
    EXPECT_EQ(NamesIn(dir_.path()), std::vector<std::string>{"saver.002"});
}

#ifndef _WIN32
// Saving used to empty the file before writing it, so a write that failed on the way (a full disk,
// here a limit on file size) left a cut file and the author's settings were gone.
TEST_F(IniStoreFile, AWriteThatFailsOnTheWayLeavesTheOldFileWhole) {
    const std::string original = "[Set]\r\nAuthor=Ann\r\nImageInterval=7\r\n";
    ASSERT_TRUE(WriteWholeFile(PathOf("saver.002"), original));
    IniStore ini;
    ini.Open(PathOf("saver.002"));
    ini.WriteString("Set", "Build_ReadmeText", std::string(200000, 'r'));

    bool saved = true;
    {
        testing::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        saved = ini.Save(PathOf("saver.002"));
    }

    EXPECT_FALSE(saved);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(PathOf("saver.002"), bytes));
    EXPECT_EQ(bytes, original);
    EXPECT_EQ(NamesIn(dir_.path()), std::vector<std::string>{"saver.002"}) << "no new file is left behind";
}
#endif

TEST_F(IniStoreFile, SaveAndOpenRoundTrip) {
    IniStore ini;
    ini.WriteString("Set", "ScrName", "R\xC3\xA4zud");
    ASSERT_TRUE(ini.Save(PathOf("saver.002")));
    IniStore back;
    back.Open(PathOf("saver.002"));
    EXPECT_EQ(back.ReadString("set", "scrname", ""), "R\xC3\xA4zud");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(PathOf("saver.002"), bytes));
    EXPECT_EQ(bytes, "[Set]\r\nScrName=R\xC3\xA4zud\r\n\r\n");
}

}  // namespace
}  // namespace velmor
