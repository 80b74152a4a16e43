// Text in a Windows ANSI code page next to the UTF-8 the system holds in memory. Files that other
// programs write (an author's settings file, archive entry names) are in the ANSI code page of the
// machine that wrote them; the Win32 side asks the system for its code page, the platform-free code
// and the native tools use Windows-1252, the Western code page. Conversions never throw.
#pragma once

#include <cstddef>
#include <string>

namespace velmor {

class AnsiCodePage {
public:
    virtual ~AnsiCodePage() = default;
    // The bytes as UTF-8; every byte string has a reading.
    virtual std::string ToUtf8(const std::string& bytes) const = 0;
    // The UTF-8 text as bytes of the code page; false (bytes unspecified) when a character has no
    // form in it, so a caller never stores a "?" in place of a character.
    virtual bool FromUtf8(const std::string& text, std::string& bytes) const = 0;
};

// Windows-1252. Its five unassigned bytes (81, 8D, 8F, 90, 9D) read as the control characters of the
// same number, so every byte string reads and writes back unchanged. A process-lifetime object.
const AnsiCodePage& Windows1252CodePage();
std::string Windows1252ToUtf8(const std::string& bytes);
bool Utf8ToWindows1252(const std::string& text, std::string& bytes);

// A name or text that another program wrote, as UTF-8: kept when it is well-formed UTF-8, else read in
// the code page. Settings files, the names in them and archive entry names all take this one reading,
// so a name written by one tool finds the same name written by another.
std::string DecodeOutsideText(const std::string& bytes, const AnsiCodePage& codePage);

// How a text file's bytes spell its characters. UTF-16 is recognised by its byte-order mark only
// (what Notepad writes as "Unicode" and Windows' profile functions read); other files are UTF-8 when
// well-formed, else in the ANSI code page.
enum class TextEncoding { Utf8, Ansi, Utf16Le, Utf16Be };

// The encoding of a file's bytes and the length of the byte-order mark they begin with (0 when none;
// a UTF-8 mark may stand before ANSI text too, and is then kept with it).
struct TextLayout {
    TextEncoding encoding = TextEncoding::Utf8;
    size_t markBytes = 0;
};
TextLayout DetectTextLayout(const std::string& bytes);

// Bytes of the encoding (without a mark) as UTF-8. Never fails: in UTF-16 an unpaired surrogate and
// a lone last byte each read as U+FFFD, so damage shows and the rest is read.
std::string DecodeText(const std::string& bytes, TextEncoding encoding, const AnsiCodePage& codePage);
// UTF-8 text as bytes of the encoding; false (bytes unspecified) when the ANSI code page lacks a
// character of it.
bool EncodeText(const std::string& text, TextEncoding encoding, const AnsiCodePage& codePage, std::string& bytes);

// A text file's content as UTF-8, and how to write it back the way it was.
struct DecodedText {
    std::string text;
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
};
DecodedText DecodeTextFile(const std::string& bytes, const AnsiCodePage& codePage);

// Whether text is well-formed UTF-8: no stray continuation bytes, truncated or overlong sequences,
// surrogates or values past U+10FFFF. Plain ASCII is UTF-8.
bool IsValidUtf8(const std::string& text);
// The number of bytes of the UTF-8 character starting at text[pos] (1 for a byte that starts no
// well-formed character, 0 at the end), so a caller can step over one character at a time.
size_t Utf8CharLength(const std::string& text, size_t pos);

}  // namespace velmor
