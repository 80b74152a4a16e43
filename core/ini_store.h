// IniStore: the author's settings file in INI syntax, held in memory. Section and key names match
// without regard to case; values are everything after the first "=", verbatim (no trimming).
// Writing changes memory only; Save rewrites the whole file. Reading never fails: a missing file is
// an empty store, and a missing key or an unreadable number gives the caller's default.
// In memory the text is UTF-8. A file is read as UTF-8 when it is well-formed UTF-8 (with or without
// a byte-order mark), else in the ANSI code page, and written back the way it was read, so an
// author's file keeps its encoding; only a character the code page cannot hold makes it UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/code_page.h"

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

    // The file's bytes as Save writes them: each section's [Name] line, its lines, one empty line,
    // in the encoding the file was read in (a new store writes UTF-8 without a byte-order mark).
    std::string ToText() const;
    // Writes ToText() to path; false when the file cannot be written, and then the file on disk is
    // as it was.
    bool Save(const std::string& path) const;

private:
    // A section holding the same name twice is one section: the later lines join the first.
    struct Line {
        std::string key;    // empty for a line without "=" (kept as written in text)
        std::string value;
        std::string text;   // the raw line for lines without "="
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };
    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);

    std::vector<Section> sections_;
    std::string path_;
    bool open_ = false;
    const AnsiCodePage* codePage_ = &Windows1252CodePage();
    bool byteOrderMark_ = false;  // the file began with the UTF-8 byte-order mark
    bool ansiFile_ = false;       // the file was not UTF-8: it is read and written in codePage_
};

// The process's one settings file object (user-interface thread only).
IniStore& SettingsFile();

// Converts text as the settings file does: decimal, "$"/"0x" hexadecimal; false when not a number.
bool ParseIniInteger(const std::string& text, int32_t& value);

}  // namespace velmor
