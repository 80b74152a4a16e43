// Small text and path helpers shared by every layer. Texts are UTF-8 std::string. Names (settings
// keys, list entries, file names) are compared ignoring case as Windows compares file names;
// AsciiUpper/AsciiLower are for switches and extensions, which are ASCII. Path helpers understand
// Windows paths: "\" and "/" separate folders, "C:" ends a drive part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);
// Whether every byte is ASCII (below 0x80): such a name needs no UTF-8 flag in a ZIP entry.
bool IsAscii(std::string_view text);

// Every letter upper-cased as Windows does when it compares file names: each character of the
// Basic Multilingual Plane by its simple Unicode mapping, where that mapping leads back (Ä and ä,
// Σ and σ, Ж and ж match; ß, the dotless ı and the final ς stay themselves). Bytes that are not
// UTF-8 stay as they are, so two different damaged names never become one.
std::string UpperText(const std::string& text);
// Equal when they differ only in the case of letters (UpperText's rule).
bool SameText(const std::string& a, const std::string& b);
// Whether text contains part, ignoring the case of letters.
bool ContainsText(const std::string& text, const std::string& part);
bool StartsWithText(const std::string& text, const std::string& prefix);
// Whether text holds prefix byte for byte at offset at (list tags, file signatures); false when
// text is shorter than at + the prefix. StartsWithText is the one that ignores case.
bool StartsWith(std::string_view text, std::string_view prefix, size_t at = 0);
bool EndsWithText(const std::string& text, const std::string& suffix);

// The file name after the last "\", "/" or ":"; the whole path when it has none.
std::string ExtractFileName(const std::string& path);
// The folder part up to and including the last "\", "/" or ":"; empty when there is none.
std::string ExtractFilePath(const std::string& path);
// The extension of the file name, with its dot ("x.tar.gz" gives ".gz"); empty when there is none.
std::string ExtractFileExt(const std::string& path);
// The path with its extension replaced by ext (which carries its own dot, or is empty).
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// The folder with one trailing "\" (unchanged when it already ends in "\" or "/"; empty stays empty).
std::string IncludeTrailingBackslash(const std::string& folder);

// UTF-8 <-> UTF-16. Invalid or truncated sequences become U+FFFD; nothing throws.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace velmor
