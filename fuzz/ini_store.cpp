// Feeds arbitrary bytes to the settings file reader (UTF-8, ANSI, or UTF-16 after its byte-order mark),
// then checks that reads never fail, that a store nothing was written to saves the bytes it read, and
// that the saved text reads back to itself. Then removes a key, removes a section and rewrites a
// section's keys in reverse order, checking that each changes what it names and nothing else: removing
// leaves the other lines byte for byte, reordering keeps the line count and every other section.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/ini_store.h"
#include "core/text.h"

namespace {

using velmor::IniStore;

// Aborts, naming the check's line, when a property does not hold.
void Check(bool ok, int line = __builtin_LINE()) {
    if (ok) return;
    std::fprintf(stderr, "ini_store fuzz check failed at line %d\n", line);
    std::abort();
}

bool SameLayout(const velmor::TextLayout& a, const velmor::TextLayout& b) {
    return a.encoding == b.encoding && a.markBytes == b.markBytes;
}

// The file's lines as bytes, line ends included, cut in the units of the layout after its mark.
std::vector<std::string> RawLines(const std::string& bytes, const velmor::TextLayout& layout) {
    const size_t markBytes = layout.markBytes;
    const bool utf16 = layout.encoding == velmor::TextEncoding::Utf16Le || layout.encoding == velmor::TextEncoding::Utf16Be;
    const size_t unit = utf16 ? 2 : 1;
    auto at = [&](size_t i) -> unsigned {
        if (!utf16) return static_cast<unsigned char>(bytes[i]);
        const unsigned a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return layout.encoding == velmor::TextEncoding::Utf16Be ? (a << 8 | b) : (b << 8 | a);
    };
    std::vector<std::string> lines;
    size_t pos = markBytes;
    while (pos < bytes.size()) {
        size_t end = pos;
        while (end + unit <= bytes.size() && at(end) != '\r' && at(end) != '\n') end += unit;
        if (end + unit > bytes.size()) end = bytes.size();
        if (end < bytes.size()) {
            const bool cr = at(end) == '\r';
            end += unit;
            if (cr && end + unit <= bytes.size() && at(end) == '\n') end += unit;
        }
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

// Whether the line ends in a CR that no LF follows.
bool EndsInLoneCr(const std::string& line, velmor::TextEncoding encoding) {
    const size_t n = line.size();
    switch (encoding) {
        case velmor::TextEncoding::Utf16Le: return n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\0';
        case velmor::TextEncoding::Utf16Be: return n >= 2 && line[n - 2] == '\0' && line[n - 1] == '\r';
        default: return n >= 1 && line[n - 1] == '\r';
    }
}

// Whether edited is the original with whole lines left out, the byte-order mark kept; counts them.
// Both are cut as the original reads: a removal may leave a file that another reading would take
// differently (see the callers).
bool LeavesOutLines(const std::string& original, const std::string& edited, size_t& leftOut) {
    const velmor::TextLayout layout = velmor::DetectTextLayout(original);
    const std::vector<std::string> a = RawLines(original, layout), b = RawLines(edited, layout);
    if (edited.compare(0, layout.markBytes, original, 0, layout.markBytes) != 0) return false;
    size_t j = 0;
    for (size_t i = 0; i < a.size() && j < b.size(); ++i)
        if (a[i] == b[j]) ++j;
    leftOut = a.size() - b.size();
    return j == b.size();
}

using Entries = std::vector<IniStore::KeyValue>;

Entries EntriesOf(const IniStore& ini, const std::string& section) {
    Entries out;
    for (const auto& key : ini.Keys(section)) out.push_back({key, ini.ReadString(section, key, "")});
    return out;
}

// Every section but the one named, with its entries.
std::vector<Entries> OtherSections(const IniStore& ini, const std::string& except) {
    std::vector<Entries> out;
    for (const auto& s : ini.Sections())
        if (!velmor::SameText(s, except)) out.push_back(EntriesOf(ini, s));
    return out;
}

void CheckRemovalsAndReorder(const std::string& text, const IniStore& read, size_t choice) {
    const std::vector<std::string> sections = read.Sections();
    if (sections.empty()) return;
    const std::string section = sections[choice % sections.size()];
    const std::vector<std::string> keys = read.Keys(section);
    const std::vector<Entries> others = OtherSections(read, section);
    const velmor::TextLayout layout = velmor::DetectTextLayout(text);
    // A line ending in a lone CR and a blank line ending in LF join into one CR LF once the lines
    // between them go, so there the lines are not counted.
    bool loneCr = false;
    for (const std::string& line : RawLines(text, layout)) loneCr = loneCr || EndsInLoneCr(line, layout.encoding);

    if (!keys.empty()) {
        const std::string key = keys[choice % keys.size()];
        size_t lines = 0;
        for (const auto& k : keys) lines += velmor::SameText(k, key) ? 1 : 0;
        IniStore ini;
        ini.LoadFromText(text);
        Check(ini.DeleteKey(section, key));
        Check(!ini.KeyExists(section, key));
        size_t leftOut = 0;
        Check(loneCr || (LeavesOutLines(text, ini.ToText(), leftOut) && leftOut == lines));
        Check(OtherSections(ini, section) == others);
    }
    {
        IniStore ini;
        ini.LoadFromText(text);
        Check(ini.DeleteSection(section));
        Check(!ini.SectionExists(section));
        size_t leftOut = 0;
        Check(loneCr || LeavesOutLines(text, ini.ToText(), leftOut));
        Check(OtherSections(ini, section) == others);
        // Left without the lines that made it so, a file may read in another encoding (an ANSI file
        // whose only non-UTF-8 byte went, a file whose first line now starts like a byte-order mark);
        // where it does not, it reads back as the store holds it.
        if (SameLayout(velmor::DetectTextLayout(ini.ToText()), layout)) {
            IniStore again;
            again.LoadFromText(ini.ToText());
            Check(OtherSections(again, section) == others);
        }
    }
    {
        // The section's keys once each (the first line counts), reversed.
        Entries entries;
        for (const auto& k : keys) {
            bool seen = false;
            for (const auto& e : entries) seen = seen || velmor::SameText(e.key, k);
            if (!seen) entries.push_back({k, read.ReadString(section, k, "")});
        }
        const bool duplicates = entries.size() != keys.size();
        const Entries reversed(entries.rbegin(), entries.rend());
        IniStore ini;
        ini.LoadFromText(text);
        if (!ini.ReplaceSectionKeys(section, reversed).ok()) {
            Check(ini.ToText() == text);  // refused: nothing changed
            return;
        }
        Check(EntriesOf(ini, section) == reversed);
        Check(OtherSections(ini, section) == others);
        Check(loneCr || RawLines(ini.ToText(), layout).size() == RawLines(text, layout).size() - (keys.size() - entries.size()));
        if (SameLayout(velmor::DetectTextLayout(ini.ToText()), layout)) {
            IniStore again;
            again.LoadFromText(ini.ToText());
            Check(EntriesOf(again, section) == reversed);
            Check(OtherSections(again, section) == others);
        }
        // The keys as they stand rewrite nothing.
        IniStore same;
        same.LoadFromText(text);
        Check(same.ReplaceSectionKeys(section, entries).ok());
        if (!duplicates) Check(same.ToText() == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    IniStore ini;
    ini.LoadFromText(text);
    if (ini.ToText() != text) std::abort();
    for (const auto& section : ini.Sections()) {
        for (const auto& key : ini.Keys(section)) {
            (void)ini.ReadString(section, key, "");
            (void)ini.ReadInteger(section, key, 3);
            (void)ini.ReadBool(section, key, true);
        }
    }
    CheckRemovalsAndReorder(text, ini, size);
    ini.WriteInteger("Set", "MouseMove", 1);
    ini.WriteString("Caption", "FontName", "MS Sans Serif");
    std::string saved = ini.ToText();
    IniStore again;
    again.LoadFromText(saved);
    if (again.ToText() != saved) std::abort();
    if (again.ReadInteger("set", "mousemove", 0) != 1) std::abort();
    return 0;
}
