#include "picture/picture_metadata.h"

#include <cstring>
#include <string_view>

#include "core/text.h"
#include "picture/tiff_block.h"

namespace velmor {
namespace {

// A block of the file's bytes as text, for StartsWith.
std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

uint16_t BigU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t BigU32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

std::string Trimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// The length of the well-formed UTF-8 character at text[at], or 0 when none starts there.
size_t Utf8CharacterLength(std::string_view text, size_t at) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const unsigned c = s[at];
    size_t len = 0;
    uint32_t min = 0;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) len = 2, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, min = 0x10000;
    else return 0;
    if (n - at < len) return 0;
    uint32_t cp = c & (0x7Fu >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((s[at + k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[at + k] & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t len = Utf8CharacterLength(text, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// A code point that is no character (a NUL, a surrogate, beyond U+10FFFF) becomes U+FFFD.
void AppendCharacter(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0) cp = 0xFFFD;
    // One UTF-8 character from one code point: the UTF-16 encoder of core/text turns a code unit
    // pair back into it.
    std::u16string unit;
    if (cp >= 0x10000) {
        unit.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        unit.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
        unit.push_back(static_cast<char16_t>(cp));
    }
    out += Utf16ToUtf8(unit);
}

// The character a byte stands for in Windows-1252; its five unassigned cells stand for themselves.
uint32_t Windows1252Character(unsigned char c) {
    static const uint16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                       0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return c >= 0x80 && c <= 0x9F ? kHigh[c - 0x80] : c;
}

// Text that claims to be ASCII (Exif) or carries no character set (IPTC without one) is in practice
// UTF-8 from current software and the Western Windows code page from older cameras and programs:
// well-formed UTF-8 is taken as it is, anything else is read as Windows-1252.
std::string LegacyTextToUtf8(std::string_view bytes) {
    if (IsUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0) break;
        AppendCharacter(out, Windows1252Character(c));
    }
    return out;
}

// Text that is UTF-8 by its format (an XMP packet) but may hold stray bytes that a program of the
// Western code page put in: every well-formed UTF-8 character stays as it is, and only a byte that
// starts none is read as Windows-1252, so one such byte costs no other character its meaning.
std::string MostlyUtf8ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t len = Utf8CharacterLength(bytes, i);
        if (len > 0) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            AppendCharacter(out, Windows1252Character(static_cast<unsigned char>(bytes[i])));
            ++i;
        }
    }
    return out;
}

// The ASCII value of an Exif tag ends at its first NUL.
std::string ExifAscii(const uint8_t* value, size_t size) {
    const void* nul = std::memchr(value, 0, size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - value) : size;
    return Trimmed(LegacyTextToUtf8(std::string_view(reinterpret_cast<const char*>(value), length)));
}

// The XP tags hold UCS-2 in little-endian order, whatever the byte order of the TIFF around them,
// ending at a NUL character.
std::string XpText(const uint8_t* value, size_t size) {
    std::u16string wide;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(value[i] | (value[i + 1] << 8));
        if (c == 0) break;
        wide.push_back(c);
    }
    return Trimmed(Utf16ToUtf8(wide));
}

bool TwoDigits(std::string_view s, size_t at, int32_t& value) {
    if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return false;
    value = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return true;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// "YYYY:MM:DD HH:MM:SS" (the date also with dashes); an empty, zeroed or impossible value (a day the
// month does not have, such as the 30th of February) is no date.
PictureDateTime ParseExifDateTime(std::string_view s) {
    PictureDateTime t;
    int32_t century = 0, year = 0;
    const bool shaped = s.size() >= 19 && (s[4] == ':' || s[4] == '-') && s[7] == s[4] && s[10] == ' ' &&
                        s[13] == ':' && s[16] == ':';
    if (!shaped || !TwoDigits(s, 0, century) || !TwoDigits(s, 2, year) || !TwoDigits(s, 5, t.month) ||
        !TwoDigits(s, 8, t.day) || !TwoDigits(s, 11, t.hour) || !TwoDigits(s, 14, t.minute) ||
        !TwoDigits(s, 17, t.second))
        return {};
    t.year = century * 100 + year;
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 60)
        return {};
    return t;
}


constexpr uint16_t kTagImageDescription = 0x010E;
constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagDateTimeOriginal = 0x9003;
constexpr uint16_t kTagXpTitle = 0x9C9B;
constexpr uint16_t kTagXpComment = 0x9C9C;
constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

void SetIfEmpty(std::string& field, std::string value) {
    if (field.empty()) field = std::move(value);
}

// The text of an XML element's content with the five named entities and character references
// replaced; a CDATA section's text is taken as it stands, other markup inside it is dropped.
std::string XmlText(std::string_view raw) {
    static constexpr std::string_view kCdataOpen = "<![CDATA[";
    static constexpr std::string_view kCdataClose = "]]>";
    std::string out;
    for (size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (raw.substr(i, kCdataOpen.size()) == kCdataOpen) {
            const size_t textAt = i + kCdataOpen.size();
            const size_t close = raw.find(kCdataClose, textAt);
            if (close == std::string_view::npos) break;
            out.append(raw.substr(textAt, close - textAt));
            i = close + kCdataClose.size();
            continue;
        }
        if (c == '<') {
            const size_t close = raw.find('>', i);
            if (close == std::string_view::npos) break;
            i = close + 1;
            continue;
        }
        if (c != '&') {
            out.push_back(c);
            ++i;
            continue;
        }
        const size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos || semi - i > 10) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::string_view name = raw.substr(i + 1, semi - i - 1);
        if (name == "amp") out.push_back('&');
        else if (name == "lt") out.push_back('<');
        else if (name == "gt") out.push_back('>');
        else if (name == "quot") out.push_back('"');
        else if (name == "apos") out.push_back('\'');
        else if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            uint32_t cp = 0;
            bool digits = name.size() > (hex ? 2u : 1u);
            for (size_t k = hex ? 2 : 1; k < name.size() && digits; ++k) {
                const char d = name[k];
                uint32_t v = 0;
                if (d >= '0' && d <= '9') v = static_cast<uint32_t>(d - '0');
                else if (hex && d >= 'a' && d <= 'f') v = static_cast<uint32_t>(d - 'a' + 10);
                else if (hex && d >= 'A' && d <= 'F') v = static_cast<uint32_t>(d - 'A' + 10);
                else digits = false;
                cp = cp * (hex ? 16 : 10) + v;
                if (cp > 0x10FFFF) cp = 0x110000;  // stays out of range, never wraps
            }
            if (!digits) {
                out.append(raw.substr(i, semi - i + 1));
            } else {
                AppendCharacter(out, cp);
            }
        } else {
            out.append(raw.substr(i, semi - i + 1));
        }
        i = semi + 1;
    }
    return out;
}

bool EndsName(std::string_view s, size_t at) {
    return at < s.size() && (s[at] == '>' || s[at] == '/' || s[at] == ' ' || s[at] == '\t' || s[at] == '\r' ||
                             s[at] == '\n');
}

// The content of the first element `name` (between its start and end tags); empty when the element
// is missing, empty or not closed.
std::string_view ElementContent(std::string_view xml, std::string_view name) {
    const std::string open = "<" + std::string(name);
    const std::string close = "</" + std::string(name) + ">";
    for (size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
        if (!EndsName(xml, at + open.size())) continue;
        const size_t tagEnd = xml.find('>', at);
        if (tagEnd == std::string_view::npos || xml[tagEnd - 1] == '/') return {};
        const size_t end = xml.find(close, tagEnd + 1);
        if (end == std::string_view::npos) return {};
        return xml.substr(tagEnd + 1, end - tagEnd - 1);
    }
    return {};
}

// A language alternative (dc:title, dc:description): the x-default item, else the first that has
// text; content without rdf:li items is taken as the text itself.
std::string LanguageAlternative(std::string_view content) {
    const std::string_view open = "<rdf:li";
    const std::string_view close = "</rdf:li>";
    std::string first;
    bool anyItem = false;
    for (size_t at = content.find(open); at != std::string_view::npos; at = content.find(open, at + 1)) {
        if (!EndsName(content, at + open.size())) continue;
        anyItem = true;
        const size_t tagEnd = content.find('>', at);
        if (tagEnd == std::string_view::npos) break;
        if (content[tagEnd - 1] == '/') continue;
        const size_t end = content.find(close, tagEnd + 1);
        if (end == std::string_view::npos) break;
        const std::string_view attributes = content.substr(at, tagEnd - at);
        std::string text = Trimmed(XmlText(content.substr(tagEnd + 1, end - tagEnd - 1)));
        if (attributes.find("xml:lang=\"x-default\"") != std::string_view::npos ||
            attributes.find("xml:lang='x-default'") != std::string_view::npos) {
            if (!text.empty()) return text;
        }
        if (first.empty()) first = std::move(text);
    }
    if (anyItem) return first;
    return Trimmed(XmlText(content));
}

void ReadIptc(const uint8_t* data, size_t size, PictureMetadata& metadata) {
    bool utf8 = false;
    std::string_view caption;
    bool haveCaption = false;
    size_t at = 0;
    while (size - at >= 5 && data[at] == 0x1C) {
        const uint8_t record = data[at + 1];
        const uint8_t dataset = data[at + 2];
        uint64_t length = BigU16(data + at + 3);
        at += 5;
        if (length & 0x8000) {
            // An extended data set: the low bits say how many bytes the length itself takes.
            const size_t lengthBytes = length & 0x7FFF;
            if (lengthBytes == 0 || lengthBytes > 4 || size - at < lengthBytes) return;
            length = 0;
            for (size_t k = 0; k < lengthBytes; ++k) length = (length << 8) | data[at + k];
            at += lengthBytes;
        }
        if (length > size - at) return;
        const std::string_view value(reinterpret_cast<const char*>(data + at), static_cast<size_t>(length));
        if (record == 1 && dataset == 90) utf8 = value.find("\x1B%G") != std::string_view::npos;
        if (record == 2 && dataset == 120 && !haveCaption) {
            caption = value;
            haveCaption = true;
        }
        at += static_cast<size_t>(length);
    }
    if (!haveCaption) return;
    SetIfEmpty(metadata.iptcCaption, Trimmed(utf8 && IsUtf8(caption) ? std::string(caption) : LegacyTextToUtf8(caption)));
}

}  // namespace

const std::string& PictureMetadata::Title() const {
    for (const std::string* text : {&description, &xpTitle, &xpComment, &iptcCaption, &xmpTitle, &xmpDescription})
        if (!text->empty()) return *text;
    return xmpDescription;
}

void ReadExif(const uint8_t* tiff, size_t size, PictureMetadata& metadata) {
    TiffBlock block(tiff, size);
    uint32_t ifd0 = 0;
    if (!block.Open(ifd0)) return;
    uint32_t exifIfd = 0;
    // Exactly two directories are visited, IFD0 and the Exif one it points to, and no chain is
    // followed, so no offset can make the reading go round in circles.
    block.ForEachEntry(ifd0, [&](const TiffBlock::Entry& e) {
        switch (e.tag) {
            case kTagOrientation: {
                const uint32_t value = e.type == kTypeShort ? block.ValueU16(e) : e.type == kTypeLong ? block.ValueU32(e) : 0;
                if (e.count >= 1 && IsOrientation(value) && metadata.orientation == kOrientationUpright)
                    metadata.orientation = static_cast<uint8_t>(value);
                break;
            }
            case kTagImageDescription:
                if (e.type == kTypeAscii) SetIfEmpty(metadata.description, ExifAscii(e.value, e.size));
                break;
            case kTagXpTitle: SetIfEmpty(metadata.xpTitle, XpText(e.value, e.size)); break;
            case kTagXpComment: SetIfEmpty(metadata.xpComment, XpText(e.value, e.size)); break;
            case kTagExifIfd:
                if (e.count == 1 && e.type == kTypeLong) exifIfd = block.ValueU32(e);
                break;
            default: break;
        }
    });
    if (exifIfd == 0 || exifIfd == ifd0 || metadata.taken.Known()) return;
    block.ForEachEntry(exifIfd, [&](const TiffBlock::Entry& e) {
        if (e.tag == kTagDateTimeOriginal && e.type == kTypeAscii && !metadata.taken.Known())
            metadata.taken = ParseExifDateTime(std::string_view(reinterpret_cast<const char*>(e.value), e.size));
    });
}

void ReadXmp(const uint8_t* packet, size_t size, PictureMetadata& metadata) {
    std::string text = MostlyUtf8ToUtf8(std::string_view(reinterpret_cast<const char*>(packet), size));
    const std::string_view xml(text);
    SetIfEmpty(metadata.xmpTitle, LanguageAlternative(ElementContent(xml, "dc:title")));
    SetIfEmpty(metadata.xmpDescription, LanguageAlternative(ElementContent(xml, "dc:description")));
}

void ReadPhotoshopResources(const uint8_t* block, size_t size, PictureMetadata& metadata) {
    static const char kSignature[] = "Photoshop 3.0";  // with its NUL
    if (!StartsWith(Bytes(block, size), {kSignature, sizeof kSignature})) return;
    size_t at = sizeof kSignature;
    // Each resource: "8BIM", its id, a Pascal name padded to an even length, a 32-bit size and the
    // data padded to an even length. Every step moves forward, so the walk ends.
    while (size - at >= 12 && std::memcmp(block + at, "8BIM", 4) == 0) {
        const uint16_t id = BigU16(block + at + 4);
        const size_t nameBytes = (static_cast<size_t>(block[at + 6]) + 2) & ~size_t{1};
        at += 6;
        if (size - at < nameBytes + 4) return;
        at += nameBytes;
        const uint32_t length = BigU32(block + at);
        at += 4;
        if (length > size - at) return;
        if (id == 0x0404) ReadIptc(block + at, length, metadata);
        at += length;
        if ((length & 1) && at < size) ++at;
    }
}

void ReadExifBlock(const uint8_t* block, size_t size, PictureMetadata& metadata) {
    const auto tiffAt = [&](size_t at) {
        return StartsWith(Bytes(block, size), {"II*\0", 4}, at) || StartsWith(Bytes(block, size), {"MM\0*", 4}, at);
    };
    if (tiffAt(0)) {
        ReadExif(block, size, metadata);
    } else if (size >= 6 && StartsWith(Bytes(block, size), {"Exif\0", 5})) {
        ReadExif(block + 6, size - 6, metadata);
    } else if (size >= 4) {
        // HEIF: the offset of the TIFF header from the end of the offset field.
        const uint32_t offset = BigU32(block);
        if (offset <= size - 4 && tiffAt(4 + static_cast<size_t>(offset))) ReadExif(block + 4 + offset, size - 4 - offset, metadata);
    }
}

void ReadJpegSegment(int marker, const uint8_t* payload, size_t size, PictureMetadata& metadata) {
    static const char kExif[] = "Exif";  // and a NUL, then a pad byte
    static const char kXmp[] = "http://ns.adobe.com/xap/1.0/";  // with its NUL
    if (marker == 0xE1 && StartsWith(Bytes(payload, size), {kExif, sizeof kExif}) && size >= 6) {
        ReadExif(payload + 6, size - 6, metadata);
    } else if (marker == 0xE1 && StartsWith(Bytes(payload, size), {kXmp, sizeof kXmp})) {
        ReadXmp(payload + sizeof kXmp, size - sizeof kXmp, metadata);
    } else if (marker == 0xED) {
        ReadPhotoshopResources(payload, size, metadata);
    }
}

void ReadPngMetadata(const uint8_t* file, size_t size, PictureMetadata& metadata) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(file, kSignature, 8) != 0) return;
    static const char kXmpKeyword[] = "XML:com.adobe.xmp";  // with its NUL
    size_t at = 8;
    // Length, type, data, CRC: every chunk moves the walk at least 12 bytes on.
    while (size - at >= 12) {
        const uint32_t length = BigU32(file + at);
        if (length > size - at - 12) return;
        const uint8_t* type = file + at + 4;
        const uint8_t* data = file + at + 8;
        if (std::memcmp(type, "IEND", 4) == 0) return;
        if (std::memcmp(type, "eXIf", 4) == 0) {
            ReadExifBlock(data, length, metadata);
        } else if (std::memcmp(type, "iTXt", 4) == 0 && StartsWith(Bytes(data, length), {kXmpKeyword, sizeof kXmpKeyword})) {
            // Keyword, compression flag and method, language tag, translated keyword, text.
            size_t p = sizeof kXmpKeyword;
            if (length - p >= 2 && data[p] == 0) {
                p += 2;
                for (int field = 0; field < 2 && p < length; ++field) {
                    const void* nul = std::memchr(data + p, 0, length - p);
                    p = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) + 1 : length + 1;
                }
                if (p <= length) ReadXmp(data + p, length - p, metadata);
            }
        }
        at += 12 + static_cast<size_t>(length);
    }
}

}  // namespace velmor
