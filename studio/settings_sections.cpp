#include "studio/settings_sections.h"

#include <algorithm>

#include "core/code_page.h"
#include "core/text.h"

namespace velmor::studio {
namespace {

const std::string kUtf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

struct TextLine {
    std::string content;
    std::string end;  // "\r\n", "\n", "\r" or "" for a last line without one
};

std::vector<TextLine> SplitLines(const std::string& text) {
    std::vector<TextLine> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        TextLine line{text.substr(pos, end - pos), ""};
        if (end < text.size()) {
            const size_t endSize = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
            line.end = text.substr(end, endSize);
            end += endSize;
        }
        pos = end;
        lines.push_back(std::move(line));
    }
    return lines;
}

// The section a header line opens, as the store reads headers; false for any other line.
bool HeaderName(const std::string& line, std::string& name) {
    if (line.empty() || line[0] == ';') return false;
    const std::string trimmed = TrimBlanks(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return false;
    name = TrimBlanks(trimmed.substr(1, trimmed.size() - 2));
    return true;
}

// A key line as the store reads one: not a comment, an "=" after at least one character.
bool IsKeyLine(const std::string& line) {
    if (line.empty() || line[0] == ';') return false;
    const size_t eq = line.find('=');
    return eq != std::string::npos && eq != 0;
}

bool SameKeys(const std::vector<IniEntry>& a, const std::vector<IniEntry>& b, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!SameText(a[i].key, b[i].key)) return false;
    return true;
}

// Rebuilds the section's key lines in the store's text. Only for text the store writes as UTF-8,
// since the new lines are UTF-8.
Status RewriteSection(IniStore& store, const std::string& section, const std::vector<IniEntry>& entries,
                      bool dropSection) {
    std::string text = store.ToText();
    const bool marked = text.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0;
    if (marked) text.erase(0, kUtf8Mark.size());
    if (!IsValidUtf8(text))
        return Error("the settings file is not stored as UTF-8, so its [" + section + "] list cannot be reordered yet");
    std::vector<TextLine> lines = SplitLines(text);
    const std::string lineEnd = lines.empty() || lines.front().end.empty() ? "\r\n" : lines.front().end;

    std::vector<size_t> slots;  // the section's key lines
    std::vector<size_t> dropped;  // with dropSection: its headers and blank lines
    size_t lastHeader = lines.size();
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (HeaderName(lines[i].content, name)) {
            inside = SameText(name, section);
            if (inside) lastHeader = i;
            if (inside && dropSection) dropped.push_back(i);
        } else if (inside && IsKeyLine(lines[i].content)) {
            slots.push_back(i);
        } else if (inside && dropSection && TrimBlanks(lines[i].content).empty()) {
            dropped.push_back(i);
        }
    }
    if (!dropSection || !entries.empty()) dropped.clear();
    if (lastHeader == lines.size()) return Error("no section [" + section + "] to rewrite");

    std::vector<TextLine> out;
    out.reserve(lines.size() + entries.size());
    size_t next = 0;  // the next entry to write
    const size_t insertAfter = slots.empty() ? lastHeader : slots.back();
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool slot = std::binary_search(slots.begin(), slots.end(), i);
        if (std::binary_search(dropped.begin(), dropped.end(), i)) {
            // The section goes.
        } else if (!slot) {
            out.push_back(lines[i]);
        } else if (next < entries.size()) {
            out.push_back({entries[next].key + "=" + entries[next].value, lines[i].end});
            ++next;
        }
        if (i == insertAfter && next < entries.size()) {
            if (out.back().end.empty()) out.back().end = lineEnd;
            for (; next < entries.size(); ++next)
                out.push_back({entries[next].key + "=" + entries[next].value, lineEnd});
        }
    }
    std::string rebuilt = marked ? kUtf8Mark : std::string();
    for (const TextLine& line : out) rebuilt += line.content + line.end;
    store.LoadFromText(rebuilt);
    return {};
}

}  // namespace

std::vector<IniEntry> SectionEntries(const IniStore& store, const std::string& section) {
    std::vector<IniEntry> entries;
    for (const std::string& key : store.Keys(section)) entries.push_back({key, store.ReadString(section, key, "")});
    return entries;
}

Status CheckWritableKey(const std::string& key) {
    if (key.empty()) return Error("an empty name cannot be a key");
    if (key.find_first_of("=\r\n") != std::string::npos) return Error("\"" + key + "\" holds \"=\" or a line break");
    if (key[0] == ';' || key[0] == '[') return Error("\"" + key + "\" would read as a comment or a section");
    return {};
}

Status CheckWritableValue(const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos) return Error("a value cannot hold a line break");
    return {};
}

Status ReplaceSectionEntries(IniStore& store, const std::string& section, const std::vector<IniEntry>& entries,
                             bool dropSection) {
    for (const IniEntry& e : entries) {
        if (Status s = CheckWritableKey(e.key); !s) return s;
        if (Status s = CheckWritableValue(e.value); !s) return s;
    }
    const std::vector<IniEntry> current = SectionEntries(store, section);
    const bool drop = dropSection && entries.empty() && store.SectionExists(section);
    if (current == entries && !drop) return {};
    // Keys that keep their places (with new ones only after them) are written one by one, so each
    // changed line alone changes.
    if (!drop && entries.size() >= current.size() && SameKeys(current, entries, current.size())) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (i >= current.size() || current[i].value != entries[i].value)
                store.WriteString(section, entries[i].key, entries[i].value);
        return {};
    }
    return RewriteSection(store, section, entries, drop);
}

size_t FirstRewrittenLine(const std::string& bytes, const IniStore& store) {
    const std::string written = store.ToText();
    if (written == bytes) return 0;
    const size_t at = static_cast<size_t>(
        std::mismatch(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), written.size())),
                      written.begin())
            .first -
        bytes.begin());
    return static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

}  // namespace velmor::studio
