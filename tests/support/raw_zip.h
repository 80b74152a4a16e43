// A ZIP archive (as bytes) of stored entries whose names are written as given, byte for byte,
// with the UTF-8 flag only where asked: the archives of tools that write names in the ANSI code
// page, or in UTF-8 without saying so. No time stamps or extra fields, so the same entries always
// give the same bytes (the unit tests' packages and the fuzz targets' fixed program files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmor {

struct RawZipEntry {
    std::string name;  // the stored bytes of the name
    std::string data;
    bool utf8Flag = false;
};

inline std::string RawZipBytes(const std::vector<RawZipEntry>& entries) {
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto crc32 = [](const std::string& data) {
        uint32_t crc = 0xFFFFFFFFu;
        for (char c : data) {
            crc ^= static_cast<unsigned char>(c);
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    std::string local, central;
    for (const RawZipEntry& e : entries) {
        const uint32_t offset = static_cast<uint32_t>(local.size()), crc = crc32(e.data);
        const uint32_t size = static_cast<uint32_t>(e.data.size()), flags = e.utf8Flag ? 0x800 : 0;
        le(local, 0x04034b50, 4); le(local, 20, 2); le(local, flags, 2); le(local, 0, 2);  // stored
        le(local, 0, 4); le(local, crc, 4); le(local, size, 4); le(local, size, 4);
        le(local, static_cast<uint32_t>(e.name.size()), 2); le(local, 0, 2);
        local += e.name + e.data;
        le(central, 0x02014b50, 4); le(central, 20, 2); le(central, 20, 2); le(central, flags, 2);
        le(central, 0, 2); le(central, 0, 4); le(central, crc, 4); le(central, size, 4); le(central, size, 4);
        le(central, static_cast<uint32_t>(e.name.size()), 2); le(central, 0, 2); le(central, 0, 2);
        le(central, 0, 2); le(central, 0, 2); le(central, 0x20, 4); le(central, offset, 4);
        central += e.name;
    }
    std::string zip = local + central;
    le(zip, 0x06054b50, 4); le(zip, 0, 2); le(zip, 0, 2);
    le(zip, static_cast<uint32_t>(entries.size()), 2); le(zip, static_cast<uint32_t>(entries.size()), 2);
    le(zip, static_cast<uint32_t>(central.size()), 4); le(zip, static_cast<uint32_t>(local.size()), 4);
    le(zip, 0, 2);
    return zip;
}

}  // namespace velmor
