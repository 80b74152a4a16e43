#include "core/ini_store.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>

#include "core/file_io.h"
#include "core/text.h"

namespace velmor {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without the blanks around it.
std::string TrimBlanks(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool ParseDigits(const std::string& text, size_t pos, int base, uint64_t limit, uint64_t& value) {
    if (pos >= text.size()) return false;
    uint64_t v = 0;
    for (size_t i = pos; i < text.size(); ++i) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (v > limit) return false;
    }
    value = v;
    return true;
}

}  // namespace

bool ParseIniInteger(const std::string& text, int32_t& value) {
    size_t pos = 0;
    // Blanks before the number are skipped, since hand-written settings files often put one after
    // the equals sign; a blank after it makes the value text, so nothing behind the digits is lost.
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    uint64_t magnitude = 0;
    if (pos < text.size() && text[pos] == '$') {
        // Hexadecimal spans the full 32 bits, so $FFFFFFFF is -1 (a colour written that way stays intact).
        if (!ParseDigits(text, pos + 1, 16, 0xFFFFFFFFull, magnitude)) return false;
        uint32_t bits = static_cast<uint32_t>(magnitude);
        if (negative) bits = 0u - bits;
        value = static_cast<int32_t>(bits);
        return true;
    }
    if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        if (!ParseDigits(text, pos + 2, 16, 0xFFFFFFFFull, magnitude)) return false;
        uint32_t bits = static_cast<uint32_t>(magnitude);
        if (negative) bits = 0u - bits;
        value = static_cast<int32_t>(bits);
        return true;
    }
    if (!ParseDigits(text, pos, 10, negative ? 2147483648ull : 2147483647ull, magnitude)) return false;
    value = negative ? static_cast<int32_t>(0 - static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

void IniStore::Open(const std::string& path) {
    std::string data;
    if (!ReadWholeFile(path, data)) data.clear();
    LoadFromText(data);
    path_ = path;
    open_ = true;
}

namespace {

bool IsNoteOrBlank(const std::string& text) {
    const std::string trimmed = TrimBlanks(text);
    return trimmed.empty() || trimmed[0] == ';';
}

// The section name of a header line: "[Name]", with blanks around it and inside the brackets, and
// possibly a comment after it ("[Set] ; main"). The name runs to the first "]" that only blanks or
// a comment follow, so "[a]b]" names "a]b". False for a line that is no header.
bool HeaderName(const std::string& line, std::string& name) {
    const std::string trimmed = TrimBlanks(line);
    if (trimmed.size() < 2 || trimmed[0] != '[') return false;
    for (size_t close = trimmed.find(']', 1); close != std::string::npos; close = trimmed.find(']', close + 1)) {
        size_t rest = close + 1;
        while (rest < trimmed.size() && IsBlank(trimmed[rest])) ++rest;
        if (rest == trimmed.size() || trimmed[rest] == ';') {
            name = TrimBlanks(trimmed.substr(1, close - 1));
            return true;
        }
    }
    return false;
}

}  // namespace

void IniStore::LoadFromText(const std::string& bytes) {
    blocks_.assign(1, Block{kNoSection, {}});
    sections_.clear();
    lineEnd_ = "\r\n";
    open_ = true;
    const TextLayout layout = DetectTextLayout(bytes);
    encoding_ = layout.encoding;
    mark_ = bytes.substr(0, layout.markBytes);

    // Lines are cut in the file's own units, so a UTF-16 line end is found whole and every line
    // keeps its exact bytes; a lone last byte of UTF-16 stays with the last line.
    const bool utf16 = encoding_ == TextEncoding::Utf16Le || encoding_ == TextEncoding::Utf16Be;
    const size_t unit = utf16 ? 2 : 1;
    auto unitAt = [&](size_t i) -> unsigned {
        const auto first = static_cast<unsigned char>(bytes[i]);
        if (!utf16) return first;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return encoding_ == TextEncoding::Utf16Be ? (first << 8 | second) : (second << 8 | first);
    };
    bool lineEndSeen = false;
    size_t pos = layout.markBytes;
    while (pos < bytes.size()) {
        // A line ends at CR LF, LF or a lone CR.
        size_t end = pos;
        while (end + unit <= bytes.size() && unitAt(end) != '\r' && unitAt(end) != '\n') end += unit;
        if (end + unit > bytes.size()) end = bytes.size();
        size_t next = end;
        if (next < bytes.size()) {
            const bool cr = unitAt(next) == '\r';
            next += unit;
            if (cr && next + unit <= bytes.size() && unitAt(next) == '\n') next += unit;
        }
        Line line;
        line.raw = bytes.substr(pos, next - pos);
        line.asRead = true;
        line.end = DecodeText(bytes.substr(end, next - end), encoding_, *codePage_);
        const std::string content = DecodeText(bytes.substr(pos, end - pos), encoding_, *codePage_);
        pos = next;
        if (!lineEndSeen && !line.end.empty()) {
            lineEnd_ = line.end;
            lineEndSeen = true;
        }

        std::string name;
        if (!content.empty() && content[0] != ';' && HeaderName(content, name)) {
            size_t section = FindSection(name);
            if (section == kNoSection) {
                sections_.push_back(Section{name, {}});
                section = sections_.size() - 1;
            }
            line.text = content;
            sections_[section].blocks.push_back(blocks_.size());
            blocks_.push_back(Block{section, {}});
            blocks_.back().lines.push_back(std::move(line));
            continue;
        }
        // Comments, blank lines and lines before the first section are no keys; nor is a line
        // without "=" or one that starts with it. Key lines stay verbatim, blanks and all.
        const size_t eq = content.find('=');
        if (blocks_.back().section != kNoSection && eq != std::string::npos && eq > 0 && content[0] != ';') {
            line.key = content.substr(0, eq);
            line.value = content.substr(eq + 1);
        } else {
            line.text = content;
        }
        blocks_.back().lines.push_back(std::move(line));
    }
}

size_t IniStore::FindSection(const std::string& name) const {
    for (size_t i = 0; i < sections_.size(); ++i)
        if (SameText(sections_[i].name, name)) return i;
    return kNoSection;
}

std::vector<std::string> IniStore::Sections() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& s : sections_) names.push_back(s.name);
    return names;
}

bool IniStore::SectionExists(const std::string& section) const { return FindSection(section) != kNoSection; }

bool IniStore::KeyExists(const std::string& section, const std::string& key) const {
    const size_t s = FindSection(section);
    if (s == kNoSection || key.empty()) return false;
    for (size_t b : sections_[s].blocks)
        for (const Line& l : blocks_[b].lines)
            if (SameText(l.key, key)) return true;
    return false;
}

std::vector<std::string> IniStore::Keys(const std::string& section) const {
    std::vector<std::string> keys;
    const size_t s = FindSection(section);
    if (s == kNoSection) return keys;
    for (size_t b : sections_[s].blocks)
        for (const Line& l : blocks_[b].lines)
            if (!l.key.empty()) keys.push_back(l.key);
    return keys;
}

std::string IniStore::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const size_t s = FindSection(section);
    if (s == kNoSection || key.empty()) return def;
    // With a key written twice, the first line counts.
    for (size_t b : sections_[s].blocks)
        for (const Line& l : blocks_[b].lines)
            if (SameText(l.key, key)) return l.value;
    return def;
}

int32_t IniStore::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    int32_t value = 0;
    if (!ParseIniInteger(ReadString(section, key, std::string()), value)) return def;
    return value;
}

bool IniStore::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniStore::EndLine(Line& line) const {
    if (!line.end.empty()) return;
    line.end = lineEnd_;
    // Half a UTF-16 character at the file's end would put every later character out of step: the
    // line goes out from its text as read, the U+FFFD that stood for the half character included.
    const bool utf16 = encoding_ == TextEncoding::Utf16Le || encoding_ == TextEncoding::Utf16Be;
    if (utf16 && line.raw.size() % 2 != 0) line.asRead = false;
    std::string bytes;
    // A line end is ASCII, which every encoding here holds.
    if (line.asRead && EncodeText(line.end, encoding_, *codePage_, bytes)) line.raw += bytes;
}

void IniStore::AddKeyLines(Section& section, std::vector<Line> added) {
    std::vector<Line>& lines = blocks_[section.blocks.back()].lines;
    size_t at = 1;  // after the header
    for (size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].key.empty() || !IsNoteOrBlank(lines[i].text)) at = i + 1;
    EndLine(lines[at - 1]);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
}

void IniStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    if (key.empty()) return;  // a line "=value" would not read back as a key
    size_t s = FindSection(section);
    if (s != kNoSection) {
        for (size_t b : sections_[s].blocks) {
            for (Line& l : blocks_[b].lines) {
                if (SameText(l.key, key)) {
                    l.key = key;
                    l.value = value;
                    l.asRead = false;
                    return;
                }
            }
        }
    } else {
        // A new section goes after everything else: its header, its keys, one empty line.
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
            if (it->lines.empty()) continue;
            EndLine(it->lines.back());
            break;
        }
        sections_.push_back(Section{section, {blocks_.size()}});
        s = sections_.size() - 1;
        Block block{s, {}};
        Line header;
        header.text = "[" + section + "]";
        header.end = lineEnd_;
        Line blank;
        blank.end = lineEnd_;
        block.lines.push_back(std::move(header));
        block.lines.push_back(std::move(blank));
        blocks_.push_back(std::move(block));
    }
    Line line;
    line.key = key;
    line.value = value;
    line.end = lineEnd_;
    AddKeyLines(sections_[s], {std::move(line)});
}

bool IniStore::DeleteKey(const std::string& section, const std::string& key) {
    const size_t s = FindSection(section);
    if (s == kNoSection || key.empty()) return false;
    bool removed = false;
    for (size_t b : sections_[s].blocks) {
        std::vector<Line>& lines = blocks_[b].lines;
        const auto gone = std::remove_if(lines.begin(), lines.end(), [&](const Line& l) { return SameText(l.key, key); });
        removed = removed || gone != lines.end();
        lines.erase(gone, lines.end());
    }
    return removed;
}

bool IniStore::DeleteSection(const std::string& section) {
    const size_t s = FindSection(section);
    if (s == kNoSection) return false;
    const std::vector<size_t> gone = sections_[s].blocks;
    // From the last block, so the indexes of the earlier ones hold. A section's block is never the
    // first block (that one holds the lines before any header), so there is always one above.
    for (auto b = gone.rbegin(); b != gone.rend(); ++b) {
        std::vector<Line>& above = blocks_[*b - 1].lines;
        std::vector<Line>& lines = blocks_[*b].lines;
        // A comment or a stray line reads the same under any header, so it can join the block above
        // and the file reads as before around it.
        for (size_t i = 1; i < lines.size(); ++i)
            if (lines[i].key.empty() && !TrimBlanks(lines[i].text).empty()) above.push_back(std::move(lines[i]));
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(*b));
    }
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(s));
    for (Section& section : sections_) section.blocks.clear();
    for (size_t b = 0; b < blocks_.size(); ++b) {
        size_t& owner = blocks_[b].section;
        if (owner == kNoSection) continue;
        if (owner > s) --owner;
        sections_[owner].blocks.push_back(b);
    }
    return true;
}

Status IniStore::ReplaceSectionKeys(const std::string& section, const std::vector<KeyValue>& keys) {
    std::unordered_set<std::string> seen;
    for (const KeyValue& k : keys) {
        if (Status ok = CheckIniKey(k.key); !ok) return ok;
        if (Status ok = CheckIniValue(k.value); !ok) return ok;
        // A second line of the same key would never be read: the first one counts.
        if (!seen.insert(UpperText(k.key)).second) return Error("\"" + k.key + "\" is named twice");
    }
    const size_t s = FindSection(section);
    if (s == kNoSection) {
        for (const KeyValue& k : keys) WriteString(section, k.key, k.value);
        return {};
    }
    size_t next = 0;
    for (size_t b : sections_[s].blocks) {
        std::vector<Line>& lines = blocks_[b].lines;
        std::vector<Line> kept;
        kept.reserve(lines.size());
        for (Line& l : lines) {
            if (l.key.empty()) {
                kept.push_back(std::move(l));
                continue;
            }
            if (next == keys.size()) continue;  // a key line more than there are keys
            const KeyValue& k = keys[next++];
            if (l.key != k.key || l.value != k.value) {
                l.key = k.key;
                l.value = k.value;
                l.asRead = false;
            }
            kept.push_back(std::move(l));
        }
        lines = std::move(kept);
    }
    if (next < keys.size()) {
        std::vector<Line> added;
        for (; next < keys.size(); ++next) {
            Line line;
            line.key = keys[next].key;
            line.value = keys[next].value;
            line.end = lineEnd_;
            added.push_back(std::move(line));
        }
        AddKeyLines(sections_[s], std::move(added));
    }
    return {};
}

void IniStore::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniStore::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool IniStore::Encode(TextEncoding encoding, bool keepRaw, std::string& bytes) const {
    bytes = mark_;
    std::string piece;
    for (const Block& block : blocks_) {
        for (const Line& l : block.lines) {
            if (keepRaw && l.asRead) {
                bytes += l.raw;
                continue;
            }
            const std::string text = (l.key.empty() ? l.text : l.key + "=" + l.value) + l.end;
            if (!EncodeText(text, encoding, *codePage_, piece)) return false;
            bytes += piece;
        }
    }
    return true;
}

std::string IniStore::ToText() const {
    std::string bytes;
    if (Encode(encoding_, true, bytes)) return bytes;
    // A character the ANSI code page lacks (a resolved path, say) is kept by writing the whole file
    // as UTF-8 instead: one encoding per file, or the next read would take the wrong one.
    Encode(TextEncoding::Utf8, false, bytes);
    return bytes;
}

bool IniStore::Save(const std::string& path) const { return WriteWholeFile(path, ToText()); }

Status CheckIniKey(const std::string& key) {
    if (key.empty()) return Error("an empty name cannot be a key");
    if (key.find_first_of("=\r\n") != std::string::npos) return Error("\"" + key + "\" holds \"=\" or a line break");
    // A line starting with ";" is a comment, and one whose first non-blank is "[" may read as a header.
    const std::string trimmed = TrimBlanks(key);
    if (key[0] == ';' || (!trimmed.empty() && trimmed[0] == '['))
        return Error("\"" + key + "\" would read as a comment or a section");
    return {};
}

Status CheckIniValue(const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos) return Error("a value cannot hold a line break");
    return {};
}

}  // namespace velmor
