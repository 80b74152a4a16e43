// IniStore: the author's settings file in INI syntax, held in memory as the lines of the file.
// Section and key names match without regard to case; values are everything after the first "=",
// verbatim (no trimming). Writing changes memory only; Save writes the file.
// The store edits the file the way an author would: writing a key changes that key's line only (or
// adds a line at the end of its section, or a new section at the end of the file), and every other
// line (comments, blank lines, lines before the first section, lines it does not understand) goes
// back to disk byte for byte, so an author's notes survive the settings dialog's OK.
// Reading never fails: a missing file is an empty store, and a missing key or an unreadable number
// gives the caller's default.
// In memory the text is UTF-8. A file is read as UTF-16 when it begins with a UTF-16 byte-order mark
// (either byte order), else as UTF-8 when it is well-formed UTF-8 (with or without a mark), else in the
// ANSI code page, and written back the way it was read, so an author's file keeps its encoding; only
// a character the code page cannot hold makes an ANSI file UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/result.h"

namespace velmor {

class IniStore {
public:
    IniStore() = default;

    // The code page of a file that is not UTF-8 (Windows-1252 until set); it must outlive the store.
    void SetAnsiCodePage(const AnsiCodePage& codePage) { codePage_ = &codePage; }

    // Reads the whole file; a missing or unreadable file gives an empty store. Remembers the path.
    void Open(const std::string& path);
    // Replaces the content by the given text (a file's bytes, in either encoding), as Open does.
    void LoadFromText(const std::string& bytes);
    bool IsOpen() const { return open_; }
    const std::string& Path() const { return path_; }

    // Section names in file order, spelled as in the file.
    std::vector<std::string> Sections() const;
    bool SectionExists(const std::string& section) const;
    bool KeyExists(const std::string& section, const std::string& key) const;
    // Key names of a section, in file order, spelled as in the file.
    std::vector<std::string> Keys(const std::string& section) const;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // Decimal, or hexadecimal with a "$" or "0x" prefix; anything else gives def.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Removing and reordering keep every line they do not name byte for byte, in every encoding,
    // and find sections and keys as the readers do (without regard to case, a repeated section
    // joined to the first).
    // Removes every line of the key in the section, the duplicates after the first too, so the key
    // reads as missing afterwards; false when it was not there.
    bool DeleteKey(const std::string& section, const std::string& key);
    // Removes the section's header lines, key lines and blank lines; comments and lines the store
    // does not understand are the author's and stay, joining whatever stands above them. False when
    // the section was not there.
    bool DeleteSection(const std::string& section);
    // Makes the section hold exactly these keys, in this order (a picture list sorted anew, or one
    // entry shorter). The section's key lines are the places the keys go into, in file order;
    // comments, blank lines and stray lines between them stay where they are, so a note keeps its
    // place in the section (the third line stays the third line) rather than following a key. A
    // key that lands on its own line with its value unchanged keeps the line's bytes; surplus key
    // lines (and a key's duplicates) go; extra keys follow the section's last key line, as
    // WriteString adds them. A missing section is added when there are keys to hold. An entry that
    // could not be read back as written (see CheckIniKey, CheckIniValue) or a key named twice is an
    // Error, and the store is unchanged.
    struct KeyValue {
        std::string key;
        std::string value;
        friend bool operator==(const KeyValue& a, const KeyValue& b) { return a.key == b.key && a.value == b.value; }
        friend bool operator!=(const KeyValue& a, const KeyValue& b) { return !(a == b); }
    };
    Status ReplaceSectionKeys(const std::string& section, const std::vector<KeyValue>& keys);

    // The file's bytes as Save writes them: the lines as read, with the written keys changed or
    // added, in the encoding the file was read in (a new store writes UTF-8 without a byte-order
    // mark). A new section is its [Name] line, its keys and one empty line.
    std::string ToText() const;
    // Writes ToText() to path; false when the file cannot be written, and then the file on disk is
    // as it was.
    bool Save(const std::string& path) const;

private:
    // One line of the file. A key line is the key and value; every other line is its text.
    struct Line {
        std::string key;    // empty for a line that is no key line (header, comment, blank, stray)
        std::string value;
        std::string text;   // a non-key line's content, as UTF-8
        std::string end;    // the line end ("\r\n", "\n", "\r"; "" for a last line without one)
        std::string raw;    // the line's bytes as read, line end included
        bool asRead = false;  // raw still holds the line: it goes back to disk unchanged
    };
    // A header line and the lines up to the next header; the file's first block holds the lines
    // before the first header and has no section.
    struct Block {
        size_t section;            // index into sections_, kNoSection for the lines before any header
        std::vector<Line> lines;   // for a section's block, lines[0] is its header
    };
    // A section holding the same name twice is one section: its blocks in file order, so the later
    // lines join the first ones.
    struct Section {
        std::string name;
        std::vector<size_t> blocks;  // indexes into blocks_
    };
    static constexpr size_t kNoSection = static_cast<size_t>(-1);

    size_t FindSection(const std::string& name) const;  // kNoSection when missing
    // The lines of new keys in a section: after the last line of its last block that is neither
    // blank nor a comment, so they stay with the section's keys and before the blank lines and notes
    // that lead to the next section.
    void AddKeyLines(Section& section, std::vector<Line> lines);
    // Gives the line a line end, as it needs when a line comes after the file's last one.
    void EndLine(Line& line) const;
    // The file's bytes in the encoding given; false when an ANSI code page lacks a written character.
    bool Encode(TextEncoding encoding, bool keepRaw, std::string& bytes) const;

    std::vector<Block> blocks_;
    std::vector<Section> sections_;
    std::string lineEnd_ = "\r\n";  // the file's first line end, for the lines the store adds
    std::string path_;
    bool open_ = false;
    const AnsiCodePage* codePage_ = &Windows1252CodePage();
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string mark_;  // the byte-order mark the file began with, written back before it
};

// Whether a key can be written as one line that reads back as that key; the reason when not.
Status CheckIniKey(const std::string& key);
// Whether a value can be written on its key's line; the reason when not.
Status CheckIniValue(const std::string& value);

// Converts text as the settings file does: decimal, "$"/"0x" hexadecimal; false when not a number.
bool ParseIniInteger(const std::string& text, int32_t& value);

}  // namespace velmor
