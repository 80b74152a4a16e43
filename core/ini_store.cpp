#include "core/ini_store.h"

#include <cstdint>

#include "core/file_io.h"
#include "core/text.h"

namespace velmor {
namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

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

void IniStore::LoadFromText(const std::string& bytes) {
    sections_.clear();
    open_ = true;
    DecodedText decoded = DecodeTextFile(bytes, *codePage_);
    byteOrderMark_ = decoded.byteOrderMark;
    ansiFile_ = decoded.ansi;
    const std::string& text = decoded.text;
    size_t pos = 0;
    Section* current = nullptr;
    while (pos < text.size()) {
        // A line ends at CR LF, LF or a lone CR.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size()) pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        if (line.empty() || line[0] == ';') continue;
        // Blanks around a header are the author's layout, not part of the name; key lines stay verbatim.
        const std::string trimmed = TrimBlanks(line);
        if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            std::string name = TrimBlanks(trimmed.substr(1, trimmed.size() - 2));
            current = FindSection(name);
            if (!current) {
                sections_.push_back(Section{name, {}});
                current = &sections_.back();
            }
            continue;
        }
        if (!current) continue;  // lines before the first section are not part of the file's content
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            current->lines.push_back(Line{std::string(), std::string(), line});
        } else {
            current->lines.push_back(Line{line.substr(0, eq), line.substr(eq + 1), std::string()});
        }
    }
}

const IniStore::Section* IniStore::FindSection(const std::string& name) const {
    for (const auto& s : sections_)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}

IniStore::Section* IniStore::FindSection(const std::string& name) {
    for (auto& s : sections_)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}

std::vector<std::string> IniStore::Sections() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& s : sections_) names.push_back(s.name);
    return names;
}

bool IniStore::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool IniStore::KeyExists(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(section);
    if (!s || key.empty()) return false;
    for (const auto& l : s->lines)
        if (SameText(l.key, key)) return true;
    return false;
}

std::vector<std::string> IniStore::Keys(const std::string& section) const {
    std::vector<std::string> keys;
    if (const Section* s = FindSection(section)) {
        for (const auto& l : s->lines)
            if (!l.key.empty()) keys.push_back(l.key);
    }
    return keys;
}

std::string IniStore::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const Section* s = FindSection(section);
    if (!s || key.empty()) return def;
    // With a key written twice, the first line counts.
    for (const auto& l : s->lines)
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

void IniStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    if (key.empty()) return;  // a line "=value" would not read back as a key
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{section, {}});
        s = &sections_.back();
    }
    for (auto& l : s->lines) {
        if (SameText(l.key, key)) {
            l.key = key;
            l.value = value;
            return;
        }
    }
    s->lines.push_back(Line{key, value, std::string()});
}

void IniStore::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniStore::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string IniStore::ToText() const {
    std::string out;
    for (const auto& s : sections_) {
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const auto& l : s.lines) {
            if (l.key.empty()) {
                out += l.text;
            } else {
                out += l.key;
                out += '=';
                out += l.value;
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    std::string bytes = byteOrderMark_ ? kByteOrderMark : "";
    std::string ansi;
    // A character the code page lacks (a resolved path, say) is kept by writing UTF-8 instead.
    if (ansiFile_ && codePage_->FromUtf8(out, ansi)) return bytes + ansi;
    return bytes + out;
}

bool IniStore::Save(const std::string& path) const { return WriteWholeFile(path, ToText()); }

IniStore& SettingsFile() {
    static IniStore store;
    return store;
}

}  // namespace velmor
